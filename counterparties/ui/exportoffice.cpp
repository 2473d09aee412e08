/*
 * Runs one export as soon as the window opens and reports how it ended. setUp builds the progress
 * bar and starts the worker thread, which posts its progress and finally done() to the window's
 * thread. Cancel, closing and tearDown all stop it through the atomic m_stop, and m_thread stays
 * non-null until the worker has been joined.
 */
#include "counterparties/ui/exportoffice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "counterparties/exportofficefile.h"
#include "platform/messagebox.h"

using namespace Qt::Literals::StringLiterals;

ExportOffice::ExportOffice(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setPresentation(Presentation::TopLevel);
    setKeepsPlace(false);
    setHelpTopic(u"SaveDB.htm"_s);
    m_fileName = call.params.value(0);
    // Blanks around the number are ignored, so " 17 " gives 17; a missing or unreadable parameter
    // gives 0.
    m_number = qint32(call.params.value(1).trimmed().toLongLong());
}

ExportOffice::~ExportOffice()
{
    // The worker uses this object and m_stop, so it must end before the members do.
    tearDown();
}

bool ExportOffice::setUp()
{
    setCaption(u"Сохранение данных программы ..."_s);
    auto *layout = new QVBoxLayout(this);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"THERMOMETER"_s);
    m_progress->setRange(0, 0);
    m_progress->setMinimumWidth(m_progress->fontMetrics().horizontalAdvance(QString(40, u'x')));
    layout->addWidget(m_progress);
    auto *buttons = new QHBoxLayout;
    m_cancel = new QPushButton(u"Отменить"_s, this);
    m_cancel->setObjectName(u"CANCEL"_s);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // Cancel only asks: the window stays until the worker returns and done() runs. The button is
    // disabled because a second press would add nothing.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_stop = true;
        m_cancel->setEnabled(false);
    });
    setCursor(Qt::BusyCursor);

    ExportOfficeFile::Options options;
    options.number = m_number;
    options.cancel = &m_stop;
    options.progress = [this](qint64 doneCount, qint64 total) {
        QMetaObject::invokeMethod(
            this,
            [this, doneCount, total] {
                // Progress in thousandths, so that any count fits the bar.
                m_progress->setRange(0, 1000);
                // The product is formed in 64 bits before the division: 250 of 2000 gives 125. A
                // total of 0 shows a full bar and avoids dividing by zero.
                m_progress->setValue(total > 0 ? int(doneCount * 1000 / total) : 1000);
            },
            Qt::QueuedConnection);
    };
    const QString fileName = m_fileName;
    m_thread = QThread::create([this, fileName, options] {
        const ExportOfficeFile::Outcome outcome = ExportOfficeFile::write(fileName, options);
        const bool written = outcome.written;
        const QList<MessageRequest> boxes = outcome.boxes;
        // Queued, because done() waits for this very thread and touches widgets.
        QMetaObject::invokeMethod(this, [this, written, boxes] { done(written, boxes); }, Qt::QueuedConnection);
    });
    m_thread->start();
    return true;
}

void ExportOffice::done(bool written, const QList<MessageRequest> &boxes)
{
    if (m_thread) {
        // The thread may still be returning from its job when this call arrives, and a running
        // QThread must not be deleted.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    unsetCursor();
    m_progress->setRange(0, 1000);
    m_progress->setValue(1000);
    for (const MessageRequest &box : boxes)
        showMessageBox(box);
    // Unlike the spreadsheet window, this one answers Cancelled whenever the file was not written.
    finish(written ? Response::Completed : Response::Cancelled);
}

bool ExportOffice::confirmClose()
{
    if (!m_thread)
        return true;
    // Closing stops the export; the window goes when the worker has ended.
    m_stop = true;
    return closeAllFlag();
}

void ExportOffice::tearDown()
{
    if (m_thread) {
        // Raised before the wait, so that the worker can leave early.
        m_stop = true;
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}
