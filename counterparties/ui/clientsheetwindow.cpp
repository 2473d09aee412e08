/*
 * Writes a counterparty spreadsheet, or adds its rows to the database, without blocking the
 * window. OK leads through runOperation to startExport or startImport, which copy what they need
 * from the widgets and hand a job to startWorker. The job runs on its own thread and ends by
 * queuing workerDone back to the window's thread, where messages are shown and the window
 * finishes. A non-null m_thread means that work is in progress; m_stop is the atomic flag through
 * which the window asks the worker to give up. The worker uses this object, so the thread has to
 * be joined before the object goes.
 */
#include "counterparties/ui/clientsheetwindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QVBoxLayout>

#include "counterparties/clientsheetexport.h"
#include "platform/filehelpers.h"
#include "platform/libreofficerunner.h"
#include "platform/messagebox.h"
#include "core/ui/okcancelrow.h"
#include "platform/ui/programicon.h"
#include "platform/ui/shellopen.h"

using namespace Qt::Literals::StringLiterals;

namespace {

MessageRequest errorBox(const QString &text, const QString &caption = u"Ошибка"_s)
{
    MessageRequest box;
    box.caption = caption;
    box.text = text;
    return box;
}

// What the user reads when the template or the export could not be written.
MessageRequest exportFailure(const Error &error, const QString &fileName)
{
    // Failure::None means that the error did not come from LibreOffice; only then is the general
    // text with the file name built below. Other LibreOffice failures bring their own text.
    switch (LibreOfficeRunner::failureOf(error)) {
    case LibreOfficeRunner::Failure::NotInstalled:
        return errorBox(u"Для записи файлов XLS и DBF нужен LibreOffice, а он не установлен.|"
                        "Укажите файл с расширением XLSX или ODS."_s);
    case LibreOfficeRunner::Failure::None:
        break;
    default:
        return errorBox(error.text);
    }
    // The ErrorText argument is preferred as the reason; an error without one still shows its own
    // text.
    const QString why = error.argValue(u"ErrorText"_s).isEmpty() ? error.text : error.argValue(u"ErrorText"_s);
    return errorBox(u"Не удалось записать файл:| "_s + fileName + u"|"_s + why);
}

} // namespace

// The body reads m_face because the face parameter has already been moved from. The default opener
// is ShellOpen until setOpener replaces it.
ClientSheetWindow::ClientSheetWindow(const ProcedureCall &call, Face face, QWidget *parent)
    : WindowProcedure(call, parent), m_face(std::move(face)), m_opener([](const QString &file) { ShellOpen(file); })
{
    setGuard(Guard::OneWindow);
    setPresentation(Presentation::TopLevel);
    setKeepsPlace(false);
    setHighlightsFocus(true);
    if (!m_face.helpTopic.isEmpty())
        setHelpTopic(m_face.helpTopic);
}

// The worker holds this and a pointer to m_stop, so it must be joined before the members are
// destroyed. A second call of tearDown finds m_thread null and does nothing.
ClientSheetWindow::~ClientSheetWindow()
{
    tearDown();
}

bool ClientSheetWindow::setUp()
{
    setCaption(u"Выгрузка / загрузка контрагентов"_s);
    setWindowIcon(ProgramIcon::named(m_face.windowIcon));
    auto *layout = new QVBoxLayout(this);

    auto *prompt = new QLabel(m_face.prompt, this);
    layout->addWidget(prompt);
    auto *fileRow = new QHBoxLayout;
    m_file = new QLineEdit(this);
    m_file->setObjectName(u"LOC:EXNAME"_s);
    m_file->setMaxLength(250);
    m_file->setToolTip(u"Имя файла с данными"_s);
    m_file->setText(QDir(DocumentsFolder()).filePath(m_face.defaultFile));
    // Wide enough for a usual path in the documents folder.
    m_file->setMinimumWidth(m_file->fontMetrics().horizontalAdvance(QString(50, u'x')));
    prompt->setBuddy(m_file);
    m_lookup = new QPushButton(ProgramIcon::named(u"Openfold.ico"_s), QString(), this);
    m_lookup->setObjectName(u"LOOKUPFILE"_s);
    m_lookup->setToolTip(u"Выбор файла для операции"_s);
    m_view = new QPushButton(ProgramIcon::named(u"z_view.ico"_s), QString(), this);
    m_view->setObjectName(u"VIEWFILE"_s);
    m_view->setToolTip(m_face.viewTip);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_lookup);
    fileRow->addWidget(m_view);
    layout->addLayout(fileRow);

    auto *box = new QGroupBox(u" Выполнить операцию "_s, this);
    box->setObjectName(u"LOC:OPER"_s);
    auto *boxLayout = new QVBoxLayout(box);
    m_operation = new QButtonGroup(this);
    const QString texts[] = {
        u"Создать шаблон загрузки (заголовок таблицы %1)"_s.arg(m_face.formatName),
        u"Выгрузить весь справочник из БД в файл %1"_s.arg(m_face.formatName),
        u"Добавить записи о контрагентах в БД из файла %1"_s.arg(m_face.formatName),
    };
    // Button ids are i + 1 and must match enum Operation, so the order of texts matters: i = 2
    // gets id 3, which is Import.
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(texts[i], box);
        m_operation->addButton(radio, i + 1);
        boxLayout->addWidget(radio);
    }
    m_operation->button(Template)->setChecked(true);
    m_duplicates = new QCheckBox(u"Не загружать дублирование наименований"_s, box);
    m_duplicates->setObjectName(u"LOC:FCHECK"_s);
    m_duplicates->setChecked(true);
    // Template is the initial choice, and the duplicates option applies to an import alone.
    // setChecked does not emit idClicked, so the starting state is set by hand.
    m_duplicates->setEnabled(false);
    boxLayout->addWidget(m_duplicates);
    layout->addWidget(box);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"LOC:INDICATOR"_s);
    m_progress->setTextVisible(false);
    m_progress->hide();
    layout->addWidget(m_progress);

    const OkCancelRow row = addOkCancelRow(layout, this);
    m_ok = row.ok;
    m_cancel = row.cancel;

    connect(m_operation, &QButtonGroup::idClicked, this, [this](int) { operationChanged(); });
    connect(m_lookup, &QPushButton::clicked, this, &ClientSheetWindow::lookupFile);
    connect(m_view, &QPushButton::clicked, this, &ClientSheetWindow::viewFile);
    connect(m_ok, &QPushButton::clicked, this, &ClientSheetWindow::runOperation);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // While a worker runs, this button only raises the flag; the window stays until
        // workerDone. That is why setBusy leaves m_cancel enabled.
        if (m_thread) {
            // "Нет" during the import stops it: the write is rolled back.
            m_stop = true;
            return;
        }
        finish(Response::Cancelled);
    });
    m_file->setFocus();
    return true;
}

QRadioButton *ClientSheetWindow::operationButton(int operation) const
{
    return qobject_cast<QRadioButton *>(m_operation->button(operation));
}

QString ClientSheetWindow::fileName() const
{
    return m_file->text().trimmed();
}

void ClientSheetWindow::operationChanged()
{
    m_duplicates->setEnabled(m_operation->checkedId() == Import);
}

void ClientSheetWindow::lookupFile()
{
    // A preset m_chosen takes the place of the dialog.
    QString chosen = m_chosen;
    if (chosen.isEmpty()) {
        QString mask = m_face.preferredMask;
        const QString start = fileName();
        // An import needs a file that exists, the other operations name one to be written. The
        // save dialog does not ask before an existing name is taken.
        if (m_operation->checkedId() == Import)
            chosen = QFileDialog::getOpenFileName(this, u"Укажите имя файла"_s, start, m_face.fileMasks, &mask);
        else
            chosen = QFileDialog::getSaveFileName(this, u"Укажите имя файла"_s, start, m_face.fileMasks, &mask,
                                                  QFileDialog::DontConfirmOverwrite);
    }
    // An empty choice keeps the name there was.
    if (!chosen.isEmpty())
        m_file->setText(QDir::toNativeSeparators(chosen));
}

void ClientSheetWindow::viewFile()
{
    const QString name = fileName();
    // A folder or a missing path is refused here, before the opener is called.
    if (name.isEmpty() || !QFileInfo(name).isFile()) {
        showMessageBox(errorBox(u"Отсутствует файл для просмотра !"_s));
        return;
    }
    m_opener(name);
}

void ClientSheetWindow::runOperation()
{
    // A second start would overwrite m_thread and lose track of the running worker.
    if (m_thread)
        return;
    switch (m_operation->checkedId()) {
    case Template:
        startExport(false);
        return;
    case ExportAll:
        startExport(true);
        return;
    case Import: {
        MessageRequest question;
        question.caption = u"Предупреждение"_s;
        question.text = u"Выполнение операций по изменению содержания БД|может привести к нарушениям в работе программы !||"
                        "Рекомендуем отменить выполнение операции и создать|резервную копию БД или выполнить выгрузку данных.||"
                        "Выполнить загрузку информации из файла ?"_s;
        question.icon = MessageIcon::Question;
        question.buttons = MessageButtons::YesNo;
        question.defaultButton = MessageAnswer::No;
        // Answering No also closes the window, as cancelled, and leaves the database untouched.
        if (showMessageBox(question) == MessageAnswer::Yes)
            startImport();
        else
            finish(Response::Cancelled);
        return;
    }
    default:
        return;
    }
}

void ClientSheetWindow::startExport(bool withRecords)
{
    const QString name = fileName();
    const ClientSheetFile::Format fallback = m_face.fallback;
    // A range of 0 to 0 makes the bar show movement without a percentage.
    m_progress->setRange(0, 0);
    // The lambda captures copies because widgets may be read only on the window's thread.
    startWorker([this, name, withRecords, fallback] {
        const Result<void> written = ClientSheetExport::write(name, withRecords, fallback, &m_stop);
        QList<MessageRequest> boxes;
        // A write that fails after a stop request gets no error box, since the user asked for it.
        if (!written && !m_stop)
            boxes.append(exportFailure(written.error(), name));
        const QString openAfter = written ? name : QString();
        // The call is queued so that workerDone runs on the window's thread. Run directly, it
        // would make the worker wait for itself.
        QMetaObject::invokeMethod(this, [this, boxes, openAfter] { workerDone(boxes, openAfter); }, Qt::QueuedConnection);
    });
}

void ClientSheetWindow::startImport()
{
    ClientImportOptions options;
    options.skipDuplicates = m_duplicates->isChecked();
    options.lockTimeoutSeconds = m_lockTimeout;
    // The import polls the member itself, not a copy, so a later press of Cancel reaches it.
    options.cancel = &m_stop;
    options.openFailedText = m_face.openFailedText;
    // Progress is posted to the window's thread, as the bar must not be touched from the worker.
    // With a total of 0 the range becomes 0 to 1, because 0 to 0 would bring back the busy look.
    options.progress = [this](int done, int total) {
        QMetaObject::invokeMethod(
            this,
            [this, done, total] {
                m_progress->setRange(0, qMax(1, total));
                m_progress->setValue(done);
            },
            Qt::QueuedConnection);
    };
    const QString name = fileName();
    m_progress->setRange(0, 0);
    startWorker([this, name, options] {
        ClientImportResult result = ClientSheetImport::importFile(name, options);
        // The notice about the interruption comes after the boxes that the import itself returned.
        if (result.outcome == ClientImportResult::Outcome::Cancelled)
            result.boxes.append(errorBox(u"Загрузка прервана: записи в справочник не добавлены."_s, u"Сообщение"_s));
        const QList<MessageRequest> boxes = result.boxes;
        QMetaObject::invokeMethod(this, [this, boxes] { workerDone(boxes, {}); }, Qt::QueuedConnection);
    });
}

void ClientSheetWindow::startWorker(std::function<void()> work)
{
    // The flag is cleared before the thread starts; a true left from earlier work would stop the
    // new job at once.
    m_stop = false;
    setBusy(true);
    // The thread has no parent: workerDone or tearDown deletes it, whichever comes first.
    m_thread = QThread::create(std::move(work));
    m_thread->start();
}

void ClientSheetWindow::setBusy(bool busy)
{
    m_progress->setVisible(busy);
    m_file->setEnabled(!busy);
    m_lookup->setEnabled(!busy);
    m_view->setEnabled(!busy);
    m_ok->setEnabled(!busy);
    for (QAbstractButton *b : m_operation->buttons())
        b->setEnabled(!busy);
    // The duplicates box comes back only if Import is still selected, the same rule as in
    // operationChanged.
    m_duplicates->setEnabled(!busy && m_operation->checkedId() == Import);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void ClientSheetWindow::workerDone(const QList<MessageRequest> &boxes, const QString &openAfter)
{
    if (m_thread) {
        // The queued call can arrive while the thread is still returning from its job, and
        // deleting a running QThread aborts the program. The null test covers a call that comes
        // after tearDown.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_progress->setRange(0, 1);
    m_progress->setValue(1);
    setBusy(false);
    for (const MessageRequest &box : boxes)
        showMessageBox(box);
    if (!openAfter.isEmpty())
        m_opener(openAfter);
    emit workFinished();
    // The response is Completed even after a failed write or a stopped import; the boxes alone
    // tell the user what happened.
    finish(Response::Completed);
}

bool ClientSheetWindow::confirmClose()
{
    // With a worker running the answer is closeAllFlag(), so an ordinary close is put off until
    // workerDone. If the window does go at once, tearDown waits for the worker.
    if (!m_thread)
        return true;
    // The window closes when the work ends; an import stops at once.
    m_stop = true;
    return closeAllFlag();
}

void ClientSheetWindow::tearDown()
{
    if (m_thread) {
        // The flag goes up before the wait, otherwise the wait would last for the whole job. It
        // still blocks this thread until the worker notices the flag.
        m_stop = true;
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}
