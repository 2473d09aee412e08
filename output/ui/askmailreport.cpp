/*
 * Collects the mail's fields, turns the report into attachments in a temporary folder and sends
 * them. accept() moves the fields into the model and checks the addresses, makeAttachments()
 * produces the files in one of three ways, and send() passes them to sendMailFrom. m_busy is set
 * from accept() until endAttempt(), so one attempt runs at a time and the dialog can't be
 * dismissed during it. After a failed or cancelled attempt the dialog stays open for another try.
 * The completion callback runs from the destructor, whichever way the dialog ended.
 */
#include "output/ui/askmailreport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "core/backgroundjob.h"
#include "core/ui/okcancelrow.h"
#include "output/exportbuiltinpdf.h"
#include "output/exportfilehelpers.h"
#include "output/ui/mailsending.h"
#include "platform/messagebox.h"
#include "platform/ui/contentfit.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Counted in QString's 16-bit units, so a character outside the basic plane takes two.
constexpr int TextCapacity = 4096;

// A file made elsewhere moves into the send's own folder (copied when the
// two are on different file systems).
QString moveInto(const QString &file, const QString &folder)
{
    // The file keeps its own name: /tmp/r.pdf moved into /tmp/m becomes /tmp/m/r.pdf.
    const QString target = folder + u"/"_s + QFileInfo(file).fileName();
    if (QFile::rename(file, target))
        return target;
    const bool copied = QFile::copy(file, target);
    // The source is removed even when the copy failed, so no report is left behind. The empty
    // result tells the caller that there is nothing to attach.
    QFile::remove(file);
    return copied ? target : QString();
}

} // namespace

AskMailReport::AskMailReport(const ExportRequest &request, ExportDone done, QWidget *parent)
    : QDialog(parent), m_model(request.eset, int(request.pages.size())), m_request(request), m_done(std::move(done))
{
    setObjectName(u"AskMailReport"_s);
    setWindowTitle(u"Отправить отчет по e-mail ?"_s);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);

    // Makes one list button per address, subject and text row and collects it in m_picks. Whether
    // the buttons are enabled is asked of the model once, here.
    auto pick = [this]() {
        auto *b = new QPushButton(u"Выбрать из списка"_s, this);
        b->setEnabled(m_model.picksEnabled());
        // The list hook offers nothing yet: the field stays as it is.
        m_picks.append(b);
        return b;
    };
    auto line = [this](const QString &name, const QString &value) {
        auto *edit = new QLineEdit(value, this);
        edit->setObjectName(name);
        // A value from the model longer than 255 characters is cut here as well, not just typed
        // text.
        edit->setMaxLength(255);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(u'x') * 40);
        return edit;
    };
    m_from = line(u"LOC:FROM"_s, m_model.from);
    m_to = line(u"LOC:TO"_s, m_model.to);
    m_copy = line(u"LOC:COPY"_s, m_model.copy);
    m_subject = line(u"LOC:SUBJECT"_s, m_model.subject);
    // The counter places the rows: the three address lines take 0 to 2, the check boxes 3, the
    // subject 4 and the text 5. A row inserted in between moves the later ones by itself.
    int row = 0;
    for (const auto &[label, edit] : {std::pair{u"От кого"_s, m_from}, std::pair{u"Кому"_s, m_to},
                                      std::pair{u"Копия"_s, m_copy}}) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(pick(), row, 2);
        ++row;
    }
    auto *flags = new QHBoxLayout;
    m_receipt = new QCheckBox(u"Уведомление"_s, this);
    m_receipt->setChecked(m_model.readReceipt);
    m_date = new QCheckBox(u"Дата и время"_s, this);
    m_date->setChecked(m_model.withDate);
    m_sheets = new QLabel(m_model.sheetsText(), this);
    m_sheets->setObjectName(u"STCOUNT"_s);
    flags->addWidget(m_receipt);
    flags->addWidget(m_date);
    flags->addStretch(1);
    flags->addWidget(m_sheets);
    grid->addLayout(flags, row++, 1, 1, 2);
    grid->addWidget(new QLabel(u"Тема"_s, this), row, 0);
    grid->addWidget(m_subject, row, 1);
    grid->addWidget(pick(), row++, 2);
    m_text = new QPlainTextEdit(m_model.text, this);
    m_text->setObjectName(u"LOC:TEXTBODY"_s);
    m_text->setMinimumHeight(m_text->fontMetrics().lineSpacing() * 5);
    grid->addWidget(new QLabel(u"Текст"_s, this), row, 0, Qt::AlignTop);
    grid->addWidget(m_text, row, 1);
    grid->addWidget(pick(), row++, 2, Qt::AlignTop);
    // QPlainTextEdit has no length limit of its own, so longer text is cut after the change.
    // setPlainText() raises textChanged again, but the nested call ends there: 5000 characters
    // become 4096, which is no longer above the limit.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this]() {
        const QString t = m_text->toPlainText();
        if (t.size() > TextCapacity)
            m_text->setPlainText(t.left(TextCapacity));
    });

    auto *formatBox = new QGroupBox(u"Формат"_s, this);
    auto *formatLayout = new QHBoxLayout(formatBox);
    m_formats = new QButtonGroup(this);
    QGroupBox *group = nullptr;
    QVBoxLayout *groupLayout = nullptr;
    // A new box starts whenever the group title differs from the previous format's. Formats of one
    // group must therefore stand next to each other in the list, or the title would appear on two
    // boxes.
    for (const MailReportFormat &f : MailReportModel::formats()) {
        if (!group || group->title() != f.group) {
            group = new QGroupBox(f.group, formatBox);
            groupLayout = new QVBoxLayout(group);
            formatLayout->addWidget(group);
        }
        auto *radio = new QRadioButton(f.label, group);
        radio->setObjectName(u"FORMAT"_s + QString::number(f.value));
        m_formats->addButton(radio, f.value);
        groupLayout->addWidget(radio);
    }
    // The children include the box's layout too, which the cast filters out. The static_cast holds
    // because each group box above was given a QVBoxLayout. The stretch pushes shorter groups to
    // the top.
    for (QObject *child : formatBox->children())
        if (auto *box = qobject_cast<QGroupBox *>(child))
            static_cast<QVBoxLayout *>(box->layout())->addStretch(1);
    layout->addWidget(formatBox);
    // If the remembered format has no button, none is checked and takeFields() later reads -1.
    if (QAbstractButton *chosen = m_formats->button(m_model.fileFormat))
        chosen->setChecked(true);
    m_embed = new QCheckBox(u"Вставить графику в текст письма"_s, this);
    m_embed->setObjectName(u"LOC:IEMBED"_s);
    m_embed->setChecked(m_model.embed);
    layout->addWidget(m_embed);
    // The format is the one field kept current in the model while the dialog is open, because
    // embedOffered() is asked again after each click. The others wait for takeFields().
    connect(m_formats, &QButtonGroup::idClicked, this, [this](int value) {
        m_model.fileFormat = value;
        showEmbed();
    });

    const OkCancelRow buttons = addOkCancelRow(layout, this);
    connect(buttons.ok, &QPushButton::clicked, this, &AskMailReport::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &AskMailReport::reject);
    showEmbed();
    ContentFit::fit(this);
}

// Neither accept() nor reject() calls the callback; closing deletes the dialog and the report
// happens here. That also covers a dialog destroyed along with its parent.
AskMailReport::~AskMailReport()
{
    if (m_done)
        m_done(ExportOutcome{});
}

void AskMailReport::start(const ExportRequest &request, ExportDone done)
{
    // A request window that is missing or not a widget gives a dialog without a parent, which
    // WA_DeleteOnClose still frees.
    QWidget *parent = qobject_cast<QWidget *>(request.window.data());
    auto *dialog = new AskMailReport(request, std::move(done), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->open();
}

QRadioButton *AskMailReport::formatButton(int value) const
{
    return qobject_cast<QRadioButton *>(m_formats->button(value));
}

// Hiding the box doesn't clear its tick, so the choice survives a switch to another format and
// back.
void AskMailReport::showEmbed()
{
    m_embed->setVisible(m_model.embedOffered());
}

void AskMailReport::takeFields()
{
    m_model.from = m_from->text();
    m_model.to = m_to->text();
    m_model.copy = m_copy->text();
    m_model.subject = m_subject->text();
    m_model.text = m_text->toPlainText();
    m_model.readReceipt = m_receipt->isChecked();
    m_model.withDate = m_date->isChecked();
    m_model.embed = m_embed->isChecked();
    m_model.fileFormat = m_formats->checkedId();
}

void AskMailReport::reject()
{
    // Escape and the window's close button arrive here too, so this also holds the dialog open
    // while files are being made or sent.
    if (m_busy)
        return;
    QDialog::reject();
}

void AskMailReport::accept()
{
    if (m_busy)
        return;
    // The model must have the current fields before the check, since addressError() looks at the
    // model and not at the widgets.
    takeFields();
    if (const QString error = m_model.addressError(); !error.isEmpty()) {
        showMessage(error);
        return;
    }
    // A new folder for each attempt keeps files of an earlier try out of this mail. endAttempt()
    // lets go of it.
    m_folder = makeMailAttachmentFolder();
    if (!m_folder) {
        showMessage(u"Не удалось создать временную папку для вложений"_s);
        return;
    }
    // Set after the checks that can return early, because from here on endAttempt() is what
    // releases the dialog again.
    m_busy = true;
    setEnabled(false);
    makeAttachments();
}

void AskMailReport::makeAttachments()
{
    // The path is copied and the dialog is watched through a QPointer, since the dialog may be
    // destroyed before a background job or exporter reports back. `self` is then null.
    const QString folder = m_folder->path();
    QPointer<AskMailReport> self(this);
    const int value = m_model.fileFormat;
    const MailReportFormat *format = MailReportModel::format(value);
    // The empty list goes through send(), which ends the attempt in the usual way, so its no-files
    // message follows this one.
    if (!format) {
        showMessage(u"Ошибочный номер формата файла: "_s + QString::number(value));
        send({});
        return;
    }
    if (value == 1) {
        // The pages are captured as a copy for the worker, while the messages and send() run in
        // the second lambda. Missing pictures are named one by one, and whatever was written is
        // still sent.
        BackgroundJob::run<PagePictures>([pages = m_request.pages, folder]() { return writePagePictures(pages, folder); },
                                         [self](PagePictures made) {
                                             if (!self)
                                                 return;
                                             for (const QString &missing : std::as_const(made.missing))
                                                 showMessage(u"Не найден файл: "_s + missing);
                                             if (!made.error.isEmpty())
                                                 showMessage(made.error);
                                             self->send(made.files);
                                         });
        return;
    }
    // The built-in PDF is made outside the attachment folder and therefore moved into it
    // afterwards. A failed export shows its error even when the dialog is gone.
    if (value == 12) {
        BackgroundJob::run<Result<QString>>(
            [pages = m_request.pages, title = m_model.title()]() { return ExportBuiltinPDF(pages, true, title); },
            [self, folder](Result<QString> made) {
                if (!made) {
                    showMessage(made.error().text);
                    if (self)
                        self->send({});
                    return;
                }
                const QString moved = moveInto(*made, folder);
                // An empty path means the move failed and becomes an empty list, so send() reports
                // that there is nothing to attach. Without a dialog nobody would send the file, so
                // it is removed.
                if (self)
                    self->send(moved.isEmpty() ? QStringList() : QStringList{moved});
                else
                    QFile::remove(moved);
            });
        return;
    }
    // The remaining formats use a registered exporter. The changes are made in a copy, so another
    // attempt starts again from the unchanged m_request.
    ExportRequest request = m_request;
    request.kind = format->kind;
    // The attachment is named after the subject, cut to 255 characters and then passed through
    // SafeFileNameComponent, because a subject may hold characters that a file name can't.
    request.target = folder + u"/"_s + SafeFileNameComponent(m_model.subject.left(255));
    request.pageChoice = PageChoice::All;
    request.openMode = OpenMode::Keep;
    request.window = this;
    request.progress.reset();
    ReportExporters::instance().run(format->exporter, request, [self](const ExportOutcome &outcome) {
        if (!self)
            return;
        const QString file = outcome.outName.trimmed();
        // The reported name counts only if a file really exists there. Otherwise the list is empty
        // and send() ends the attempt.
        self->send(!file.isEmpty() && QFileInfo(file).isFile() ? QStringList{file} : QStringList());
    });
}

void AskMailReport::send(const QStringList &files)
{
    if (files.isEmpty()) {
        showMessage(u"Нет файлов с отчетом к отправке !"_s, u"Сообщение не отправлено"_s);
        endAttempt();
        return;
    }
    QPointer<AskMailReport> self(this);
    // The dialog was disabled while the files were made. It is enabled again for sending, but
    // m_busy stays set, so OK and Cancel have no effect until the result arrives.
    setEnabled(true);
    sendMailFrom(this, m_model.mailParams(), files, [self](const MailSendResult &result) {
        if (!self)
            return;
        // The attempt ends before the result is looked at, so the dialog is already usable when an
        // error message appears. A cancelled send shows no message.
        self->endAttempt();
        if (result.ok) {
            self->m_model.storeRemembered();
            // The base class is called directly, because this class's own accept() would start
            // another send.
            self->QDialog::accept();
        } else if (!result.cancelled) {
            showMessage(result.text, u"Проблема при отправке почты ..."_s);
        }
    });
}

// Shared end of an attempt, reached with no files and after sending alike. In the first case the
// dialog is still disabled, so it has to be enabled here as well.
void AskMailReport::endAttempt()
{
    // The attachments go, sent or not.
    m_folder.reset();
    m_busy = false;
    setEnabled(true);
}
