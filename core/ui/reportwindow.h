#pragma once

#include <chrono>
#include <memory>

#include "core/reportengine.h"
#include "core/reportoutputsettings.h"
#include "core/setup.h"
#include "platform/daynumber.h"
#include "platform/ui/windowprocedure.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The window of a report procedure: it asks for the output first, then runs
// the report's engine with a progress bar and "Отменить", shows the pages
// in the preview or sends them to the chosen output, and closes when all is
// done. A report derives from it and makes its engine:
//
//   class Report_Example final : public ReportWindow {
//   protected:
//       QString reportTitle() const override { return u"Пример"_s; }
//       std::unique_ptr<ReportEngine> createEngine() override { ... }
//   };
//
// A report whose window holds options starts paused (setPausedStart): after
// the output dialog the window shows its options and the button "Создать";
// the engine is made and the report opened only when it is pressed, and the
// button then pauses ("Пауза") and resumes ("Продолжить") the reading.
class ReportWindow : public WindowProcedure
{
    Q_OBJECT

public:
    enum class RunState {
        AskingOutput,   // the output dialog is open
        Ready,          // paused start: waiting for "Создать"
        Running,
        Paused,
        Output,         // the records are read; preview or output
        OpenFailed,     // no record; the window stays until it is closed
    };

    explicit ReportWindow(const ProcedureCall &call, QWidget *parent = nullptr);
    ~ReportWindow() override;

    ReportEngine *engine() const { return m_engine.get(); }
    ReportOutputSettings &eset() { return m_eset; }
    DayNumber periodStart() const { return m_periodStart; }
    DayNumber periodEnd() const { return m_periodEnd; }

    RunState runState() const { return m_state; }
    bool isPaused() const { return m_paused; }
    // Hidden while the window waits for its deferred showing.
    bool isDeferred() const { return m_deferred; }
    // The first button of a paused start ("Создать", "Пауза", "Продолжить");
    // null for the others.
    QPushButton *pauseButton() const { return m_pause; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The report's name line, the progress line and the bar.
    QLabel *textLabel() const { return m_text; }
    QLabel *progressLabel() const { return m_label; }
    QProgressBar *progressBar() const { return m_bar; }

protected:
    virtual QString reportTitle() const = 0;
    // Made after the output dialog's OK (with a paused start, when
    // "Создать" is pressed, so it can read the options); its ESET is then
    // the dialog's.
    virtual std::unique_ptr<ReportEngine> createEngine() = 0;
    virtual bool withPeriod() const { return false; }
    // The current setting variant (copies, line thickness, office suite);
    // by default loaded through this window's resources.
    virtual SetUp settingVariant() const;
    // The window's caption until the output is known.
    virtual QString progressCaption() const;
    // The window's text line; by default the report's title.
    virtual QString progressText() const { return reportTitle(); }
    // The options of a paused start, laid out above the buttons; they are
    // disabled once the report starts.
    virtual void addOptions(QVBoxLayout *layout) { Q_UNUSED(layout); }
    // The report starts (after the output dialog's OK, or at "Создать"):
    // by default the engine is made and the report opened. A report that
    // gathers its records first overrides it and calls
    // ReportWindow::beginReport() when they are ready.
    virtual void beginReport();
    // The pause button was pressed during the run: by default the engine's
    // reading stops or goes on.
    virtual void pauseChanged(bool paused);

    void setPeriod(DayNumber start, DayNumber end)
    {
        m_periodStart = start;
        m_periodEnd = end;
    }
    // The window stays hidden for the first `delay` of the run, so a short
    // report does not flash it. Set before the window opens.
    void setDeferWindow(std::chrono::milliseconds delay) { m_deferWindow = delay; }
    // Starts paused (see above); implies setKeepVisible. Set before the
    // window opens.
    void setPausedStart(bool on);
    // The window is not hidden while its preview shows, and stays open
    // (until it is closed) when the report has no record.
    void setKeepVisible(bool on) { m_keepVisible = on; }
    bool pausedStart() const { return m_pausedStart; }
    // The report found no record: message 28 has been shown. The window
    // closes, or, keeping visible, waits to be closed.
    void reportOpenFailed();

    bool setUp() override;
    void tearDown() override;

private:
    void askOutput();
    void outputChosen();
    void pressPause();
    void startEngine(std::unique_ptr<ReportEngine> engine);
    void showProgress(qint64 read, qint64 expected);
    void showWindow(bool visible);
    void cancelPressed();

    ReportOutputSettings m_eset;
    std::unique_ptr<ReportEngine> m_engine;
    DayNumber m_periodStart = 0;
    DayNumber m_periodEnd = 0;
    RunState m_state = RunState::AskingOutput;
    std::chrono::milliseconds m_deferWindow{0};
    bool m_pausedStart = false;
    bool m_keepVisible = false;
    bool m_paused = false;
    bool m_deferred = false;
    QLabel *m_text = nullptr;
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    QWidget *m_options = nullptr;
    QPushButton *m_pause = nullptr;
    QPushButton *m_cancel = nullptr;
};
