#include "core/ui/startupdatacheck.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/backgroundjob.h"
#include "core/datafilecheck.h"
#include "platform/errormanager.h"

namespace {

void startCheck()
{
    BackgroundJob::run<Result<void>>([] { return checkPaymentsFile(); },
                                     [](Result<void> checked) {
                                         if (!checked)
                                             ErrorManager::instance().throwError(checked.error());
                                     });
}

// Starts the check after the first paint of the watched window, once.
class FirstPaintWatcher final : public QObject
{
public:
    explicit FirstPaintWatcher(QWidget *frame) : QObject(frame)
    {
        frame->installEventFilter(this);
        // Should no paint come (a window never shown), the check runs anyway.
        QTimer::singleShot(5000, this, [this] { fire(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, [this] { fire(); });
        return QObject::eventFilter(watched, event);
    }

private:
    void fire()
    {
        if (m_fired)
            return;
        m_fired = true;
        parent()->removeEventFilter(this);
        startCheck();
        deleteLater();
    }

    bool m_fired = false;
};

} // namespace

void checkDataFileAfterFirstPaint(QWidget *frame)
{
    new FirstPaintWatcher(frame);
}
