/*
 * Runs the two mail windows, the plain message and the report by mail, against a local SMTP server
 * and checks their message boxes, the mail that arrives and the settings left behind. The base
 * fixture sets up the server, the account and scripted message boxes; the derived one adds a
 * request with three saved report pages. Sending is asynchronous, so tests call accept() and then
 * wait until the window is idle or has deleted itself. A window that closes means success, while a
 * failed send leaves it open with its entries.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/reportexporters.h"
#include "output/mailaccount.h"
#include "output/mailmessage.h"
#include "output/mailreport.h"
#include "output/ui/askmailreport.h"
#include "output/ui/mailsending.h"
#include "output/ui/outputprocedures.h"
#include "output/ui/sendemail.h"
#include "platform/filehelpers.h"
#include "platform/pagefile.h"
#include "platform/settings.h"
#include "platform/ui/contentfit.h"
#include "platform/ui/fontscaling.h"
#include "platform/ui/launcher.h"
#include "platform/ui/windowprocedure.h"
#include "platform/ui/windowregistry.h"
#include "support/scriptedmessagebox.h"
#include "support/smtptestserver.h"
#include "support/waitfor.h"
#include "support/windowreset.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Support = u"support@publisher.example.ru"_s;
const QString Subject = u"Вопрос по программе Orlam «Кирлепа»"_s;

// The account points at a plain test server without a login, so no
// password is asked and no keyring is needed.
class MailWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetWindows();
        registerOutputProcedures();
        QString error;
        ASSERT_TRUE(m_server.start(SmtpTestServer::Mode::Plain, {}, {}, &error)) << error.toStdString();
        MailSettings::host().setValue(u"127.0.0.1"_s);
        // The port is known once the server has started, so the account settings have to follow
        // the start.
        MailSettings::port().setValue(m_server.port());
        MailSettings::tls().setValue(0);
        MailSettings::login().setValue(u"robot@service.example.ru"_s);
        // Boxes that no test scripted are answered with their default button, so none of them
        // waits for a user.
        m_boxes.answerDefaultWhenEmpty();
    }
    void TearDown() override
    {
        // Windows close before the settings are removed, so nothing they might store on closing is
        // left for the next test.
        closeAllWindows();
        // This list holds the text settings. The port and TLS settings have another value type,
        // which is why they are removed separately.
        for (const auto &s : {MailSettings::host(), MailSettings::login(), MailSettings::reservedSenders(),
                              MailSettings::rememberedSender()})
            s.remove();
        MailSettings::port().remove();
        MailSettings::tls().remove();
        for (const char *key : {"_FormatSEMail_", "_FormatSEFDate_", "_FormatSEIEmbed_"})
            Setting<QString>{QString::fromLatin1(key), {}}.remove();
        // The message body is remembered per report title, so its key is built from the title that
        // the report tests use.
        Setting<QString>{MailReportModel::bodyKey(u"Отчёт по платежам"_s), {}}.remove();
    }

    SendEMail *openMailWindow()
    {
        ProcedureCall c;
        c.name = u"SendEMail"_s;
        c.params = {Support, Subject, QString()};
        return qobject_cast<SendEMail *>(Launcher::instance().call(std::move(c)));
    }

    // No login is sent in these tests: the account's own login stays the
    // sender of last resort, but the connection logs in with nobody.
    static void noLogin() { MailSettings::login().setValue(QString()); }

    // Lists the folders in which attachments are prepared. Tests expect an empty list after a
    // send, whether it succeeded or failed.
    static QStringList mailFolders()
    {
        return QDir(GetTempFolder()).entryList({u"mail-*"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    SmtpTestServer m_server;
    ScriptedMessageBox m_boxes;
};

TEST_F(MailWindowsTest, TheMailWindowChecksInOrder)
{
    // Two addresses in one string, separated by a semicolon. The second is also the account's
    // login and is the one that the second case below enters.
    MailSettings::reservedSenders().setValue(u"support@publisher.example.ru; robot@service.example.ru"_s);
    SendEMail *w = openMailWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->toField()->text(), Support);
    EXPECT_EQ(w->subjectField()->text(), Subject);
    // No remembered sender and no firm: the account's login.
    EXPECT_EQ(w->fromField()->text(), u"robot@service.example.ru"_s);

    // Each row is correct in the fields checked before the one it spoils, so exactly one box can
    // appear. The second row differs from the reserved address in letter case and outer spaces and
    // must still match; the last text is only white space and counts as empty.
    const struct
    {
        QString from, to, text;
        QString box, caption, button;
    } cases[] = {
        {u"user@@firm"_s, Support, u"Вопрос"_s, u"Указан некорректный адрес e-mail отправителя !"_s,
         u"Сообщение не отправлено"_s, u"Исправить"_s},
        {u" ROBOT@Service.Example.RU "_s, Support, u"Вопрос"_s,
         u"Укажите в поле ОТ КОГО свой реальный почтовый адрес - иначе Вы не сможете получить ответ !"_s,
         u"Сообщение"_s, u"&1. Закрыть"_s},
        {u"user@firm.example.ru"_s, u"support@publisher.ru1"_s, u"Вопрос"_s, u"Указан некорректный адрес e-mail получателя !"_s,
         u"Сообщение не отправлено"_s, u"Исправить"_s},
        {u"user@firm.example.ru"_s, Support, u"  \n  "_s, u"Вы забыли ввести сообщение !"_s,
         u"Сообщение не отправлено"_s, u"Исправить"_s},
    };
    // Runs parallel to cases: entry i is the field that must have the focus after row i is
    // refused. Keep both in the same order.
    QWidget *const focusOf[] = {w->fromField(), w->fromField(), w->toField(), w->textField()};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.box.toStdString());
        w->fromField()->setText(c.from);
        w->toField()->setText(c.to);
        w->textField()->setPlainText(c.text);
        // Moves the focus away from the fields, so the check below proves that accept() set it.
        w->okButton()->setFocus();
        // Starts the count again, so that one box per row can be required.
        m_boxes.clear();
        w->accept();
        ASSERT_EQ(m_boxes.count(), 1);
        EXPECT_EQ(m_boxes.last().text, c.box);
        EXPECT_EQ(m_boxes.last().caption, c.caption);
        EXPECT_EQ(m_boxes.last().customButtons, c.button);
        EXPECT_EQ(m_boxes.last().icon, MessageIcon::Information);
        EXPECT_EQ(w->focusWidget(), focusOf[i]);
        EXPECT_FALSE(w->sending());
    }
    EXPECT_TRUE(m_server.received().isEmpty());
}

TEST_F(MailWindowsTest, TheMailWindowSendsWithTheDateLineAndClosesOrKeepsItsEntries)
{
    noLogin();
    // The window deletes itself after a successful send, and the QPointer turning null is the sign
    // the test waits for.
    QPointer<SendEMail> w = openMailWindow();
    ASSERT_NE(w, nullptr);
    w->fromField()->setText(u"user@firm.example.ru"_s);
    // The test server turns this recipient down, which produces the failure needed for the first
    // half.
    w->toField()->setText(u"refused@publisher.example.ru"_s);
    // The file does not exist. The send goes ahead all the same, and the mail that arrives later
    // must have no attachment.
    w->fileField()->setText(QDir::temp().filePath(u"gone-before-sending.pdf"_s));
    w->textField()->setPlainText(u"Как настроить почту?"_s);
    w->accept();
    ASSERT_TRUE(waitFor([&]() { return !w->sending(); }));
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(m_boxes.last().caption, u"Проблема при отправке почты ..."_s);
    EXPECT_TRUE(m_boxes.last().text.startsWith(u"Ошибка при отправке на E-Mail: refused@publisher.example.ru: "_s));
    EXPECT_EQ(w->toField()->text(), u"refused@publisher.example.ru"_s);
    EXPECT_EQ(w->textField()->toPlainText(), u"Как настроить почту?"_s);
    EXPECT_TRUE(w->isEnabled());

    // Only the recipient is changed, so the second attempt sends the text that survived the
    // failure.
    w->toField()->setText(Support);
    w->accept();
    ASSERT_TRUE(waitFor([&]() { return w.isNull(); }));
    const QList<ReceivedMail> mails = m_server.received();
    // The refused attempt does not count as received, so there is one mail after two sends.
    ASSERT_EQ(mails.size(), 1);
    EXPECT_FALSE(mails[0].message.contains("attachment;"));
    const QString text = SmtpTestServer::leafText(m_server.structure(mails[0].message), u"text/plain"_s);
    // The typed text comes first with its line end as CRLF, and the date line is added after it.
    EXPECT_TRUE(text.startsWith(u"Как настроить почту?\r\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Дата и время отправки сообщения: "_s)) << text.toStdString();
}

TEST_F(MailWindowsTest, TheMailWindowsFileDialogCancelledKeepsTheField)
{
    SendEMail *w = openMailWindow();
    ASSERT_NE(w, nullptr);
    w->fileField()->setText(u"/tmp/a.txt"_s);
    // An empty name stands for a cancelled dialog.
    w->fileChosen({});
    EXPECT_EQ(w->fileField()->text(), u"/tmp/a.txt"_s);
    w->fileChosen(u"/tmp/b.txt"_s);
    EXPECT_EQ(w->fileField()->text(), u"/tmp/b.txt"_s);
}

TEST_F(MailWindowsTest, WithoutAKeyringThePasswordIsAskedAndNoCancelsTheSend)
{
    // No session bus here: the keyring cannot answer.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QWidget window;
    window.show();
    MailParams p;
    p.HOST = u"127.0.0.1"_s;
    p.PORT = m_server.port();
    p.SSL = 2;
    // A user is named but no password is given, so the send has to look for one and then ask.
    p.USER = u"robot@service.example.ru"_s;
    p.POSTTO = Support;
    bool done = false;
    MailSendResult result;
    sendMailFrom(&window, p, {}, [&](const MailSendResult &r) {
        result = r;
        done = true;
    });
    QString label;
    ASSERT_TRUE(waitFor([&]() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QInputDialog *>(w); d && d->isVisible()) {
                // Copied while the dialog is up, because it may be gone by the time the wait ends.
                label = d->labelText();
                EXPECT_EQ(d->textEchoMode(), QLineEdit::Password);
                // Declining the question ends the send as cancelled, which is reported apart from
                // success, and nothing reaches the server.
                d->reject();
            }
        return done;
    }));
    EXPECT_TRUE(label.startsWith(u"Системное хранилище паролей недоступно."_s)) << label.toStdString();
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(m_server.received().isEmpty());
}

// Extends the account fixture with a report of three pages. The dialog is created directly and not
// through the launcher, so its end is counted by the callback passed to it.
class MailReportTest : public MailWindowsTest
{
protected:
    void SetUp() override
    {
        // The override replaces the base version, so the server and the account have to be set up
        // by this explicit call.
        MailWindowsTest::SetUp();
        ASSERT_TRUE(m_pages.isValid());
        for (int i = 1; i <= 3; ++i) {
            // The names page1 to page3 come back later as parts of the attachment names.
            const QString name = m_pages.filePath(u"page%1.mvpg"_s.arg(i));
            ASSERT_TRUE(PageFile::save(ReportPage(), name).ok());
            m_request.pages.append(name);
        }
        m_request.eset.NAMEREPORT = u"Отчёт по платежам"_s;
        m_request.eset.ESETTO = u"buh@firm.example.ru"_s;
        m_request.eset.USER = 0;
    }
    void TearDown() override
    {
        // A test registers an exporter that refers to one of its local variables. The reset drops
        // it before another test could call it.
        ReportExporters::instance().reset();
        MailWindowsTest::TearDown();
    }

    AskMailReport *open()
    {
        auto *dialog = new AskMailReport(m_request, [this](const ExportOutcome &) { ++m_finished; });
        // Deletion on close is what makes the QPointers in the tests turn null.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return dialog;
    }

    QTemporaryDir m_pages;
    ExportRequest m_request;
    int m_finished = 0;
};

TEST_F(MailReportTest, OpensWithItsDefaultsAndTheFormatsInOrder)
{
    QPointer<AskMailReport> d = open();
    EXPECT_EQ(d->windowTitle(), u"Отправить отчет по e-mail ?"_s);
    EXPECT_EQ(d->sheetsLabel()->text(), u"Листы: 3"_s);
    EXPECT_EQ(d->toField()->text(), u"buh@firm.example.ru"_s);
    EXPECT_EQ(d->subjectField()->text(), u"Отчёт по платежам"_s);
    // Nothing is stored yet, so format 2 is the preset choice.
    EXPECT_TRUE(d->formatButton(2)->isChecked());
    EXPECT_FALSE(d->dateBox()->isChecked());
    EXPECT_FALSE(d->embedBox()->isChecked());
    // The embed box is shown for format 1 and hidden for 2 and 12, so the clicks below check it in
    // both directions.
    EXPECT_FALSE(d->embedBox()->isVisible());
    d->formatButton(1)->click();
    EXPECT_TRUE(d->embedBox()->isVisible());
    d->formatButton(12)->click();
    EXPECT_FALSE(d->embedBox()->isVisible());
    for (QPushButton *pick : d->pickButtons())
        EXPECT_FALSE(pick->isEnabled());
    // Also makes sure that the loop above did not pass on an empty list.
    ASSERT_EQ(d->pickButtons().size(), 5);

    QList<int> order;
    for (const MailReportFormat &f : MailReportModel::formats())
        order.append(f.value);
    // The display order is not numeric. The numbers are the values that get stored, so moving a
    // format must not renumber it.
    EXPECT_EQ(order, (QList<int>{12, 1, 2, 3, 4, 6, 8, 7, 5, 10, 9, 11}));
    d->close();
    EXPECT_TRUE(waitFor([&]() { return d.isNull(); }));
    // Closing without sending must also report to the caller, and exactly once.
    EXPECT_EQ(m_finished, 1);
}

TEST_F(MailReportTest, PagePicturesGoOutNumberedAndAFailureKeepsTheSettings)
{
    noLogin();
    QPointer<AskMailReport> d = open();
    d->formatButton(1)->click();
    d->fromField()->setText(u"user@firm.example.ru"_s);
    d->toField()->setText(u"refused@firm.example.ru"_s);
    d->textField()->setPlainText(u"Отчёт во вложении"_s);
    d->accept();
    // Waits for the box as well as for the end of the work, because the next check reads the last
    // box.
    ASSERT_TRUE(waitFor([&]() { return !d->busy() && m_boxes.count() > 0; }));
    EXPECT_EQ(m_boxes.last().caption, u"Проблема при отправке почты ..."_s);
    EXPECT_FALSE(d.isNull());
    // The format and the sender are remembered after a successful send only; the second half finds
    // both stored.
    EXPECT_FALSE(Setting<QString>(u"_FormatSEMail_"_s, {}).exists());
    EXPECT_FALSE(MailSettings::rememberedSender().exists());
    EXPECT_EQ(mailFolders(), QStringList());

    d->toField()->setText(u"buh@firm.example.ru"_s);
    d->accept();
    ASSERT_TRUE(waitFor([&]() { return d.isNull(); }));
    const QList<ReceivedMail> mails = m_server.received();
    ASSERT_EQ(mails.size(), 1);
    // Each picture is named by a four-digit running number and the page file's base name, so the
    // second page becomes 0002_page2.png.
    for (const char *name : {"0001_page1.png", "0002_page2.png", "0003_page3.png"})
        EXPECT_TRUE(mails[0].message.contains(name)) << name;
    EXPECT_EQ(Setting<int>(u"_FormatSEMail_"_s, 0).value(), 1);
    EXPECT_EQ(MailSettings::rememberedSender().value(), u"user@firm.example.ru"_s);
    EXPECT_EQ(Setting<QString>(MailReportModel::bodyKey(u"Отчёт по платежам"_s), {}).value(), u"Отчёт во вложении"_s);
    EXPECT_EQ(mailFolders(), QStringList());
}

TEST_F(MailReportTest, RefusedAddressesAndNoAttachmentSaySo)
{
    QPointer<AskMailReport> d = open();
    // The first sender has a space in it. The second recipient contains a line break, after which
    // the rest would start a header line of its own. Both are quoted back in the box exactly as
    // typed.
    const struct
    {
        QString from, to, box;
    } cases[] = {
        {u"a b@c.ru"_s, u"buh@firm.example.ru"_s, u"Ошибка в E-Mail отправителя: a b@c.ru"_s},
        {u"user@firm.example.ru"_s, u"buh@firm\nBcc: x@y.ru"_s, u"Ошибка в E-Mail получателя: buh@firm\nBcc: x@y.ru"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        d->fromField()->setText(c.from);
        d->toField()->setText(c.to);
        m_boxes.clear();
        d->accept();
        ASSERT_EQ(m_boxes.count(), 1);
        EXPECT_EQ(m_boxes.last().text, c.box);
        // The refusal happens inside accept(), so no waiting is needed before this check.
        EXPECT_FALSE(d->busy());
    }
    // Format 2 without a registered printer exporter: no file to send.
    ReportExporters::instance().reset();
    // Both addresses are valid now, so the send gets as far as collecting the attachments.
    d->fromField()->setText(u"user@firm.example.ru"_s);
    d->toField()->setText(u"buh@firm.example.ru"_s);
    d->formatButton(2)->click();
    m_boxes.clear();
    d->accept();
    ASSERT_TRUE(waitFor([&]() { return !d->busy(); }));
    EXPECT_EQ(m_boxes.last().text, u"Нет файлов с отчетом к отправке !"_s);
    EXPECT_EQ(m_boxes.last().caption, u"Сообщение не отправлено"_s);
    EXPECT_TRUE(m_server.received().isEmpty());
    EXPECT_EQ(mailFolders(), QStringList());
}

TEST_F(MailReportTest, TheBuiltInPdfIsNamedAfterTheTitleAndExportsAfterTheSubject)
{
    noLogin();
    // Keeps a copy of the request that the exporter below receives, for the checks after the loop.
    ExportRequest asked;
    ReportExporters::instance().registerExporter(
        QString::fromLatin1(ExporterName::ExportViaWord), [&asked](const ExportRequest &r, ExportDone done) {
            asked = r;
            // The target comes without an extension. The exporter adds its own and returns the
            // full name, which is the file that gets attached.
            QFile file(r.target + u".docx"_s);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("PK docx");
            file.close();
            // Reports completion before returning, so the dialog has to cope with an exporter that
            // finishes at once.
            done(ExportOutcome{0, file.fileName()});
        });
    // Format 12 names its file after the report title and ignores the subject. Format 5 uses the
    // subject, where the slash cannot be part of a file name and becomes an underscore.
    const struct
    {
        int format;
        QString subject, attachment;
    } cases[] = {
        {12, u"Тема письма"_s, u"Отчёт по платежам.pdf"_s},
        {5, u"Платежи / март"_s, u"Платежи _ март.docx"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        QPointer<AskMailReport> d = open();
        d->fromField()->setText(u"user@firm.example.ru"_s);
        d->subjectField()->setText(c.subject);
        d->formatButton(c.format)->click();
        // Mails add up over the passes, so each one is measured against the count before it.
        const qsizetype before = m_server.received().size();
        d->accept();
        ASSERT_TRUE(waitFor([&]() { return d.isNull(); })) << m_boxes.last().text.toStdString();
        const QList<ReceivedMail> mails = m_server.received();
        ASSERT_EQ(mails.size(), before + 1);
        // The name has Cyrillic letters, so the raw message holds it as an encoded word and not as
        // plain text.
        EXPECT_TRUE(mails.last().message.contains(encodedWord(c.attachment, "UTF-8")));
        EXPECT_EQ(mailFolders(), QStringList());
    }
    EXPECT_EQ(asked.kind, 1);
    // The export must cover all pages and leave the result unopened, as it is meant for the mail.
    EXPECT_EQ(asked.pageChoice, PageChoice::All);
    EXPECT_EQ(asked.openMode, OpenMode::Keep);
    EXPECT_EQ(asked.pages, m_request.pages);
}

TEST_F(MailReportTest, ShowsEveryValueWholeAtEveryScale)
{
    (void)AnyFontClass::baseFont();
    for (int scale : {8, 11, 16}) {
        SCOPED_TRACE(scale);
        // The scale is set before the dialog is created, so the dialog is laid out with it from
        // the start.
        AnyFontClass::setProgramScale(scale);
        AnyFontClass::setAppFont(scale, true);
        QPointer<AskMailReport> d = open();
        // Format 1 also brings up the embed box, so its text is measured too.
        d->formatButton(1)->click();
        // Lets the pending layout work finish; widths read earlier might not be the final ones.
        QApplication::processEvents();
        for (const ContentFit::Cut &cut : ContentFit::cutWidgets(d))
            ADD_FAILURE() << cut.widget.toStdString() << " is " << cut.width << " px wide, needs " << cut.needed;
        d->reject();
        QApplication::processEvents();
    }
    // Scale and font belong to the whole application and would otherwise carry over into later
    // tests.
    AnyFontClass::setProgramScale(AnyFontClass::BaseScale);
    AnyFontClass::setAppFont(AnyFontClass::BaseScale, true);
}

} // namespace
