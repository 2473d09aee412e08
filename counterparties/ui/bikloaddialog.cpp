/*
 * Keeps the load off the GUI thread. start() creates the worker, which watches the atomic m_cancel
 * and posts its progress and result back as queued calls. workerDone() then ends the thread, hides
 * the window, shows the boxes and emits the signal, in that order.
 */
#include "counterparties/ui/bikloaddialog.h"

#include <QMetaObject>
#include <QThread>

#include "platform/messagebox.h"

using namespace Qt::Literals::StringLiterals;

BikLoadDialog::BikLoadDialog(Source source, const QString &fileName, QWidget *parent)
    : QProgressDialog(parent), m_source(source), m_fileName(fileName)
{
    setWindowTitle(u"Загрузка справочника БИК ..."_s);
    setLabelText(u"Загрузка справочника БИК ..."_s);
    setCancelButtonText(u"Отменить"_s);
    setRange(0, 100);
    // Reaching 100 percent must not close or reset the window, since the worker may still be busy;
    // workerDone() hides it.
    setAutoClose(false);
    setAutoReset(false);
    setWindowModality(Qt::WindowModal);
    connect(this, &QProgressDialog::canceled, this, [this] { m_cancel = true; });
    // Not shown until start(), however long it waits.
    reset();
}

BikLoadDialog::~BikLoadDialog()
{
    // The worker holds this object and a pointer to m_cancel, so it has to end before the members
    // go.
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

void BikLoadDialog::start()
{
    if (m_thread)
        return;
    m_cancel = false;
    BikLoadOptions options = m_options;
    options.cancel = &m_cancel;
    // Called on the worker: the value goes to the window by a queued call,
    // which is dropped if the window is gone.
    options.progress = [this](int percent) {
        QMetaObject::invokeMethod(this, [this, percent] { setValue(percent); }, Qt::QueuedConnection);
    };
    const Source source = m_source;
    const QString fileName = m_fileName;
    m_thread = QThread::create([this, options, source, fileName] {
        BikLoadResult result = source == Source::Web ? BikDirectoryLoad::loadFromWeb(options)
                                                     : BikDirectoryLoad::loadFromFile(fileName, options);
        QMetaObject::invokeMethod(this, [this, result] { workerDone(result); }, Qt::QueuedConnection);
    });
    setMinimumDuration(0);
    setValue(0);
    show();
    m_thread->start();
}

void BikLoadDialog::workerDone(const BikLoadResult &result)
{
    if (m_thread) {
        // The result is posted from inside the thread function, so the thread may still be running
        // here, and a running QThread must not be deleted.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    hide();
    for (const MessageRequest &box : result.boxes)
        showMessageBox(box);
    emit loadFinished(result);
}
