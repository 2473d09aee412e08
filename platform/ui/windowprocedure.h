#pragma once

#include <any>
#include <memory>

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "platform/ui/fontscaling.h"
#include "platform/ui/procedurecall.h"
#include "platform/ui/windowresources.h"

class FocusHighlightClass;
class QMdiSubWindow;

// The base of every window procedure (list, form, dialog, report). It runs
// the opening steps in a fixed order — procedure name in the error manager,
// one-window guard or registry, request hand-over, the window's own set-up,
// font scaling (when the program scale is not 100 %), the window shown, its
// saved place (windows that keep one), help topic (F1), focus highlighter
// (forms and dialogs that ask for it) —
// and the closing steps in mirror order.
class WindowProcedure : public QWidget
{
    Q_OBJECT

public:
    enum class Guard { OneWindow, Register };
    enum class Presentation { MdiChild, TopLevel };

    explicit WindowProcedure(const ProcedureCall &call, QWidget *parent = nullptr);
    ~WindowProcedure() override;

    const QString &procedureName() const { return m_call.name; }
    int windowNumber() const { return m_windowNumber; }
    int request() const { return m_request; }
    int vcrRequest() const { return m_vcrRequest; }
    const QStringList &params() const { return m_call.params; }
    QString param(int index) const { return m_call.params.value(index); }
    const std::any &payload() const { return m_call.payload; }
    std::any &payload() { return m_call.payload; }
    bool isOpened() const { return m_opened; }
    Presentation presentation() const { return m_presentation; }
    const QString &helpTopic() const { return m_helpTopic; }
    bool keepsPlace() const { return m_keepsPlace; }
    bool highlightsFocus() const { return m_highlightsFocus; }
    FocusHighlightClass *focusHighlighter() const { return m_highlighter; }
    const AnyFontClass &fontScaling() const { return m_fontScaling; }
    // The widget whose place is saved: the hosting sub-window inside the
    // frame, else the window itself.
    QWidget *placeWidget();

    WindowResources *resources();
    template <class T>
    T *resourcesAs() { return dynamic_cast<T *>(resources()); }

    // Runs the opening steps. False when the window must not open (the guard
    // refused it or its own set-up failed); the launcher then deletes it.
    bool open();

    // Ends the procedure with an answer for its caller and closes the window.
    void finish(int response, std::any value = {});
    int response() const { return m_result.response; }

    // Starts a form or picker that answers this window; this window stays
    // disabled until the called one has closed and `done` has run.
    WindowProcedure *callProcedure(const QString &name, int request, std::any payload,
                                   Completion done, const QStringList &params = {});

    // Set when the program is asked to close: windows then close without
    // their question about unsaved changes.
    static bool closeAllFlag();
    static void setCloseAllFlag(bool on);

    static void setResourcesFactory(WindowResourcesFactory factory);

    // The sub-window that hosts this window inside the frame, if any.
    QMdiSubWindow *subWindow() const;
    // The window that waits for this one's answer, if any.
    WindowProcedure *caller() const { return m_call.caller.data(); }
    WindowProcedure *opener() const { return m_call.opener.data(); }

Q_SIGNALS:
    void procedureFinished(int response);

protected:
    // The window's own set-up: controls, tables, list layouts. False ends it.
    virtual bool setUp() = 0;
    // Before the window goes: save layouts, close tables.
    virtual void tearDown() {}
    // The question about unsaved changes; skipped while closeAllFlag() is set.
    virtual bool confirmClose() { return true; }
    // Notification 518: come forward.
    virtual void bringForward();
    // Notification 1041: the screen width changed.
    virtual void screenChanged();
    virtual void notified(int code, int sender);

    void setGuard(Guard guard) { m_guard = guard; }
    void setPresentation(Presentation p) { m_presentation = p; }
    void setKeepsPlace(bool keeps) { m_keepsPlace = keeps; }
    void setHelpTopic(const QString &topic) { m_helpTopic = topic; }
    // Forms and dialogs that take typed input highlight their focused entry
    // field (the program's focus highlighter); lists and viewers do not.
    // Set before the window opens.
    void setHighlightsFocus(bool on) { m_highlightsFocus = on; }
    // The caption is set on the hosting sub-window too.
    void setCaption(const QString &caption);

    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // `saving`: the window is being closed (not destroyed), so its place and
    // layouts can still be read.
    void runClosingSteps(bool saving);
    void scaleFonts();
    // Makes this window the active one and gives the focus back to the field
    // that had it last, else to `focus` (its field when it called).
    void comeForward(QWidget *focus);
    void handBackFocus();

    ProcedureCall m_call;
    int m_windowNumber = 0;
    int m_request = 0;
    int m_vcrRequest = 0;
    Guard m_guard = Guard::OneWindow;
    Presentation m_presentation = Presentation::MdiChild;
    bool m_keepsPlace = false;
    bool m_highlightsFocus = false;
    bool m_nameRegistered = false;
    bool m_opened = false;
    bool m_closed = false;
    bool m_finishing = false;
    QString m_helpTopic;
    ProcedureResult m_result;
    std::unique_ptr<WindowResources> m_resources;
    AnyFontClass m_fontScaling;
    FocusHighlightClass *m_highlighter = nullptr;
    // The opener's focused field when this window opened (disabling the
    // caller takes its focus away).
    QPointer<QWidget> m_openerFocus;
};
