#pragma once

#include <functional>

#include <QTime>

#include "platform/ui/windowprocedure.h"

class QLabel;
class QTimer;

// "Info", the welcome window the frame opens once at start: a greeting by
// the hour as its caption, the program's version and the maker's site. It
// closes by itself after 7 seconds, when it loses the focus, on the frame's
// first command (513) or on its link. Its ordinary closes are counted in
// `_FlagUpdate_`; every twelfth starts the quiet update check
// ("AskUpdate" with "0" and the build date).
//
// Text parameter: the build date as a day number.
class Info final : public WindowProcedure
{
    Q_OBJECT

public:
    using Clock = std::function<QTime()>;
    static constexpr int CloseAfterMs = 7000;

    explicit Info(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Info() override;

    // The time of day the caption follows; the computer's clock when none.
    static void setClock(Clock clock);

    QLabel *linkLabel() const { return m_link; }
    QTimer *closeTimer() const { return m_timer; }
    // Presses the link, as a click on it does.
    void openLink();

protected:
    bool setUp() override;
    void notified(int code, int sender) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void closeLater();

    QLabel *m_link = nullptr;
    QTimer *m_timer = nullptr;
    bool m_ownClose = false;
    bool m_notCounted = false;
    bool m_counted = false;
};
