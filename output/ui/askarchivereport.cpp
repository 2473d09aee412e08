/*
 * Asks for a format, name, remark and password, then exports the report and puts the resulting
 * file into the archive. accept() copies the fields, closes the dialog and calls ArchiveReport,
 * which picks an exporter, waits for its callback and passes the file on to archiveFile. The
 * password is hashed off the GUI thread and the archive entry is added back on it. The completion
 * callback is handed along this chain and gets an empty outcome on success, failure and cancel
 * alike.
 */
#include "output/ui/askarchivereport.h"

#include <memory>

#include <QButtonGroup>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/backgroundjob.h"
#include "core/tablemanagers.h"
#include "output/archiveformats.h"
#include "output/exportbuiltinpdf.h"
#include "output/reportarchive.h"
#include "platform/messagebox.h"
#include "platform/ui/contentfit.h"
#include "platform/ui/programicon.h"

using namespace Qt::StringLiterals;

namespace {

// Hashes the password off the GUI thread, then archives the file on it.
void archiveFile(const QString &file, const ArchiveFormats::Format &format, int pages, const QString &name,
                 const QString &remark, const QString &password, ExportDone done)
{
    // Both lambdas capture copies, because this function returns before the hash is ready and the
    // caller's variables are gone by then.
    BackgroundJob::run<QString>(
        [password] { return ReportArchive::hashPassword(password); },
        [=](QString hash) {
            TableManagers tables;
            const ReportArchive::AddOutcome outcome = ReportArchive::addToArchive(
                tables, {.kind = format.archiveKind,
                         .file = file,
                         .pages = pages,
                         .reportName = name,
                         .remark = remark,
                         .passwordHash = hash});
            // A message from addToArchive doesn't end the chain: the format is still remembered
            // and done still runs.
            if (!outcome.message.isEmpty())
                showMessage(outcome.message);
            ArchiveFormats::remember(format.value);
            if (done)
                done(ExportOutcome{});
        });
}

} // namespace

void ArchiveReport(const ExportRequest &request, int value, const QString &name, const QString &remark,
                   const QString &password, ExportDone done)
{
    const std::optional<ArchiveFormats::Format> format = ArchiveFormats::byValue(value);
    if (!format) {
        MessageRequest box;
        box.caption = ArchiveFormats::unknownFormatCaption();
        box.text = ArchiveFormats::unknownFormatMessage();
        showMessageBox(box);
        if (done)
            done(ExportOutcome{});
        return;
    }
    const int pages = int(request.pages.size());
    // Both export branches below end in this lambda, which can run after ArchiveReport has
    // returned, so it holds everything by value. An empty name or a file that isn't there counts
    // as nothing exported: archiving is skipped and done runs at once.
    auto exported = [=](const QString &outName) {
        const QString file = outName.trimmed();
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            if (done)
                done(ExportOutcome{});
            return;
        }
        archiveFile(file, *format, pages, name, remark, password, done);
    };
    // An empty exporter name selects the built-in PDF, which is called directly instead of being
    // looked up in ReportExporters.
    if (format->exporter.isEmpty()) {
        MakeBuiltinPDF(request, exported);
        return;
    }
    // The settings change in a copy. The page choice is forced to All so that the file agrees with
    // the `pages` count taken above, and with the target cleared the file's name is read back from
    // outcome.outName.
    ExportRequest r = request;
    r.kind = format->exportKind;
    r.target.clear();
    r.pageChoice = PageChoice::All;
    r.openMode = OpenMode::Keep;
    ReportExporters::instance().run(format->exporter, r,
                                    [exported](const ExportOutcome &outcome) { exported(outcome.outName); });
}

AskArchiveReport::AskArchiveReport(const ExportRequest &request, ExportDone done, QWidget *parent)
    : QDialog(parent), m_request(request), m_done(std::move(done))
{
    setWindowTitle(u"Добавить отчет в архив ?"_s);
    auto *layout = new QVBoxLayout(this);

    auto *groups = new QHBoxLayout;
    m_formats = new QButtonGroup(this);
    const QList<QString> &captions = ArchiveFormats::groupCaptions();
    QList<QVBoxLayout *> boxes;
    // The boxes are collected in caption order because f.group is used below as a zero-based index
    // into them. Each group number must therefore be smaller than the number of captions.
    for (const QString &caption : captions) {
        auto *box = new QGroupBox(caption, this);
        auto *v = new QVBoxLayout(box);
        boxes.append(v);
        groups->addWidget(box);
    }
    for (const ArchiveFormats::Format &f : ArchiveFormats::all()) {
        auto *radio = new QRadioButton(f.label, this);
        radio->setObjectName(u"LOC:VFORMAT:%1"_s.arg(f.value));
        // The format's value serves as the button id, so checkedId() gives a value that
        // ArchiveFormats::byValue can look up directly.
        m_formats->addButton(radio, f.value);
        boxes[f.group]->addWidget(radio);
    }
    for (QVBoxLayout *v : boxes)
        v->addStretch(1);
    layout->addLayout(groups);

    auto *fields = new QFormLayout;
    const int chars = fontMetrics().averageCharWidth();
    m_name = new QLineEdit(request.title, this);
    m_name->setObjectName(u"LOC:REPORTNAME"_s);
    // setMaxLength also cuts text already in the field, so a longer report title is shortened here
    // to the archive's width.
    m_name->setMaxLength(ReportArchive::NameWidth);
    m_name->setMinimumWidth(chars * 60);
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(u"LOC:REMARK"_s);
    m_remark->setMaxLength(ReportArchive::RemarkWidth);
    m_password = new QLineEdit(this);
    m_password->setObjectName(u"LOC:PAROL"_s);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(ReportArchive::PasswordWidth);
    fields->addRow(u"Наименование"_s, m_name);
    fields->addRow(u"Примечание"_s, m_remark);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_password);
    passwordRow->addStretch(1);
    fields->addRow(u"Пароль"_s, passwordRow);
    layout->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(ProgramIcon::named(u"Ok.ico"_s), u"Да"_s, this);
    m_ok->setObjectName(u"OK"_s);
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(ProgramIcon::named(u"Cancel.ico"_s), u"Нет"_s, this);
    cancel->setObjectName(u"CANCEL"_s);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &AskArchiveReport::accept);
    connect(cancel, &QPushButton::clicked, this, &AskArchiveReport::reject);

    // A remembered value without a button leaves every radio button unchecked. format() then
    // returns -1, and ArchiveReport answers with its unknown-format message.
    if (QAbstractButton *b = m_formats->button(ArchiveFormats::remembered()))
        b->setChecked(true);
    m_name->setFocus();
    ContentFit::fit(this);
}

// Covers a dialog destroyed without an answer, for example together with its parent. accept() and
// reject() empty m_done first, so the callback doesn't run twice.
AskArchiveReport::~AskArchiveReport()
{
    if (m_done)
        m_done(ExportOutcome{});
}

void AskArchiveReport::start(const ExportRequest &request, ExportDone done)
{
    // The cast gives null when the request has no window or its window isn't a widget. With no
    // parent to own it, the dialog still frees itself through WA_DeleteOnClose.
    QWidget *parent = qobject_cast<QWidget *>(request.window.data());
    auto *dialog = new AskArchiveReport(request, std::move(done), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->open();
}

QRadioButton *AskArchiveReport::formatButton(int value) const
{
    return qobject_cast<QRadioButton *>(m_formats->button(value));
}

int AskArchiveReport::format() const
{
    return m_formats->checkedId();
}

void AskArchiveReport::accept()
{
    // Everything the export needs is copied out first, since closing the dialog leads to its
    // deletion while the work goes on.
    const ExportRequest request = m_request;
    const int value = format();
    const QString name = m_name->text();
    const QString remark = m_remark->text();
    const QString password = m_password->text();
    m_password->clear();
    // Moving the callback out hands the duty to report over to ArchiveReport. The explicit nullptr
    // is needed because a moved-from callable isn't guaranteed to test as empty.
    ExportDone done = std::move(m_done);
    m_done = nullptr;
    QDialog::accept();
    ArchiveReport(request, value, name, remark, password, std::move(done));
}

// The dialog closes before done runs, so the callback doesn't find it still open over the preview.
void AskArchiveReport::reject()
{
    QDialog::reject();
    if (m_done) {
        ExportDone done = std::move(m_done);
        m_done = nullptr;
        done(ExportOutcome{});
    }
}
