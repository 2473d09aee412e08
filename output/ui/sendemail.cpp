/*
 * Lets the user compose one mail with an optional attachment and keeps the window open until the
 * send succeeds or the user cancels. The constructor takes starting values from the call, setUp()
 * completes them with the default account and builds the fields, and accept() checks the fields
 * and passes a copy of the parameters to sendMailFrom(). While m_sending is set, the window
 * refuses another send, Cancel and closing; the answer callback clears it.
 */
#include "output/ui/sendemail.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/loadcurrentsetup.h"
#include "core/setup.h"
#include "core/tablemanagers.h"
#include "core/ui/okcancelrow.h"
#include "output/mailaccount.h"
#include "output/mailwindowcheck.h"
#include "output/ui/mailsending.h"
#include "platform/messagebox.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int TextCapacity = 32000;

// The window's boxes carry the information icon and one named button.
void tell(const QString &text, const QString &caption, const QString &button)
{
    askButtons(text, caption, button, 1, MessageIcon::Information);
}

} // namespace

SendEMail::SendEMail(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setKeepsPlace(true);
    setHighlightsFocus(true);
    setHelpTopic(u"SendEMail.htm"_s);
    // A MailParams payload replaces the first two text parameters; the message text is taken from
    // param(2) in either case.
    if (const auto *given = std::any_cast<MailParams>(&payload())) {
        m_params = *given;
    } else {
        m_params.POSTTO = param(0);
        m_params.SUBJECT = param(1);
    }
}

bool SendEMail::setUp()
{
    setCaption(u"Отправить сообщение (e-mail) ?"_s);
    {
        // The account is completed before the fields are built, because they take their first
        // values from m_params. The block ends the table managers' life before the window is laid
        // out.
        TableManagers tables;
        SetUp setUp;
        LoadCurrentSetup(tables, setUp);
        DefaultMailAccount(m_params, setUp.PAY_OUT_DEFAULT);
    }

    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    tabs->addTab(page, u"Сообщение"_s);
    layout->addWidget(tabs, 1);
    auto *grid = new QGridLayout(page);
    auto line = [page](const QString &name, const QString &value, int capacity) {
        auto *edit = new QLineEdit(value.left(capacity), page);
        edit->setObjectName(name);
        edit->setMaxLength(capacity);
        return edit;
    };
    m_from = line(u"LOC:FROM"_s, m_params.FROM, 120);
    m_to = line(u"LOC:TO"_s, m_params.POSTTO, 120);
    m_copy = line(u"LOC:COPY"_s, m_params.COPYTO, 120);
    m_subject = line(u"LOC:TEMA"_s, m_params.SUBJECT, 120);
    m_file = line(u"LOC:FILE"_s, m_params.FILENAME, 255);
    m_subject->setMinimumWidth(m_subject->fontMetrics().horizontalAdvance(u'x') * 50);
    m_loadFile = new QPushButton(ProgramIcon::named(u"openfold.ico"_s), QString(), page);
    m_loadFile->setObjectName(u"LOADFILE"_s);
    m_loadFile->setToolTip(u"Загрузка карточки из файла"_s);
    m_text = new QPlainTextEdit(param(2).trimmed().left(TextCapacity), page);
    m_text->setObjectName(u"LOC:TEXT"_s);
    // Cuts typed or pasted text back to the limit. setPlainText() emits textChanged again: 32005
    // characters become 32000, and the second pass finds nothing above the limit, so the recursion
    // stops.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this]() {
        if (m_text->toPlainText().size() > TextCapacity)
            m_text->setPlainText(m_text->toPlainText().left(TextCapacity));
    });

    const struct
    {
        QString label;
        QLineEdit *edit;
    } rows[] = {{u"От кого"_s, m_from}, {u"Кому"_s, m_to}, {u"Копия"_s, m_copy}, {u"Тема"_s, m_subject},
                {u"Файл"_s, m_file}};
    int row = 0;
    for (const auto &r : rows) {
        auto *label = new QLabel(r.label, page);
        label->setBuddy(r.edit);
        grid->addWidget(label, row, 0);
        // The file field spans one column and leaves column 2 to the open button; the other fields
        // span both.
        grid->addWidget(r.edit, row, 1, 1, r.edit == m_file ? 1 : 2);
        ++row;
    }
    // After the five fields row is 5, so the button lands in row 4 beside the file field. The text
    // label then takes row 5 and the text row 6, the one that stretches.
    grid->addWidget(m_loadFile, row - 1, 2);
    auto *textLabel = new QLabel(u"Текст сообщения"_s, page);
    textLabel->setBuddy(m_text);
    grid->addWidget(textLabel, row++, 0, 1, 3);
    grid->addWidget(m_text, row, 0, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    const OkCancelRow buttons = addOkCancelRow(layout, this, u"Выполнить операцию"_s, u"Отменить операцию"_s);
    m_ok = buttons.ok;
    connect(m_ok, &QPushButton::clicked, this, &SendEMail::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, [this]() {
        if (!m_sending)
            finish(Response::Cancelled);
    });
    connect(m_loadFile, &QPushButton::clicked, this, &SendEMail::chooseFile);
    m_from->setFocus();
    return true;
}

// Keeps the window, and with it the receiver of the answer, until the running send is over.
bool SendEMail::confirmClose()
{
    return !m_sending;
}

void SendEMail::accept()
{
    if (m_sending)
        return;
    const QString from = m_from->text();
    const QString to = m_to->text();
    const QString text = m_text->toPlainText();
    if (const std::optional<MailWindowRefusal> refusal = checkMailWindow(from, to, text)) {
        tell(refusal->text, refusal->caption, refusal->button);
        QWidget *field = refusal->field == MailWindowRefusal::From ? static_cast<QWidget *>(m_from)
            : refusal->field == MailWindowRefusal::To              ? static_cast<QWidget *>(m_to)
                                                                   : static_cast<QWidget *>(m_text);
        field->setFocus();
        return;
    }
    MailFileList files;
    const QString file = m_file->text().trimmed();
    // Only an existing file is attached; with another path the mail goes without attachment.
    if (!file.isEmpty() && QFileInfo(file).isFile())
        files.append(file);
    // Works on a copy: settings without a field here carry over, and m_params stays as it was, so
    // a retry after a failure starts from the same account and the current fields.
    MailParams params = m_params;
    params.FROM = from;
    params.POSTTO = to;
    params.COPYTO = m_copy->text();
    params.SUBJECT = m_subject->text();
    params.FDATE = 1;
    params.BODY = text;
    m_sending = true;
    QPointer<SendEMail> self(this);
    sendMailFrom(this, params, files, [self](const MailSendResult &result) {
        if (!self)
            return;
        // Cleared before finish(), since confirmClose() refuses while it is set.
        self->m_sending = false;
        if (result.ok) {
            self->finish(Response::Completed);
            return;
        }
        // A cancelled send needs no message; after a failure the window stays open with its fields
        // for another try.
        if (!result.cancelled)
            tell(result.text.trimmed(), u"Проблема при отправке почты ..."_s, u"&1. Закрыть"_s);
    });
}

void SendEMail::chooseFile()
{
    auto *dialog = new QFileDialog(this, u"Укажите имя файла ..."_s, m_file->text().trimmed(),
                                   u"Все файлы (*.*)"_s);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QPointer<SendEMail> self(this);
    connect(dialog, &QFileDialog::fileSelected, this, [self](const QString &f) {
        if (self)
            self->fileChosen(f);
    });
    // A cancelled choice arrives as an empty name: the field keeps its text and only gets the
    // focus back.
    connect(dialog, &QFileDialog::rejected, this, [self]() {
        if (self)
            self->fileChosen({});
    });
    dialog->open();
}

void SendEMail::fileChosen(const QString &fileName)
{
    if (!fileName.isEmpty())
        m_file->setText(fileName);
    m_file->setFocus();
}
