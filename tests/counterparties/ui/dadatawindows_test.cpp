#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QRadioButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "core/clients.h"
#include "core/datadictionary.h"
#include "core/ui/cp1251inputguard.h"
#include "core/tablemanagers.h"
#include "core/ui/coreprocedures.h"
#include "core/ui/coreresourcesregistration.h"
#include "core/ui/listprocedures.h"
#include "counterparties/dadataclient.h"
#include "counterparties/ui/browse_dadata.h"
#include "counterparties/ui/counterpartiesprocedures.h"
#include "counterparties/ui/form_client.h"
#include "counterparties/ui/form_dadata.h"
#include "platform/fieldtext.h"
#include "platform/httpclient.h"
#include "platform/ui/launcher.h"
#include "platform/ui/listview.h"
#include "support/cannedhttpsserver.h"
#include "support/openwindow.h"
#include "support/scriptedmessagebox.h"
#include "support/waitfor.h"
#include "support/windowreset.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray PartyPath = "/suggestions/api/4_1/rs/suggest/party";
const QByteArray VersionPath = "/api/v2/version";
const QString Key = u"0123456789abcdef0123456789abcdef01234567"_s;

QJsonObject suggestion(int i, const QString &type = u"LEGAL"_s, const QJsonValue &liquidation = QJsonValue())
{
    return QJsonObject{
        {u"unrestricted_value"_s, u"ООО \"КОМПАНИЯ %1\""_s.arg(i, 2, 10, QChar(u'0'))},
        {u"data"_s,
         QJsonObject{{u"inn"_s, u"77070838%1"_s.arg(i, 2, 10, QChar(u'0'))},
                     {u"kpp"_s, u"773601001"_s},
                     {u"type"_s, type},
                     {u"address"_s, QJsonObject{{u"unrestricted_value"_s, u"г Москва, ул Вавилова, д %1"_s.arg(i)}}},
                     {u"state"_s, QJsonObject{{u"status"_s, u"ACTIVE"_s}, {u"actuality_date"_s, 1594339200000.0},
                                              {u"liquidation_date"_s, liquidation}}}}}};
}

CannedAnswer answerOf(const QJsonArray &list, int status = 200)
{
    CannedAnswer a;
    a.status = status;
    a.body = QJsonDocument(QJsonObject{{u"suggestions"_s, list}}).toJson(QJsonDocument::Compact);
    a.contentType = "application/json";
    return a;
}

CannedAnswer version()
{
    CannedAnswer a;
    a.body = R"({"suggestions":{"resources":{"ЕГРЮЛ":"13.01.2017"}}})";
    a.contentType = "application/json";
    return a;
}

class DaDataWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // No keyring here: the window must ask for the key, and no test may
        // reach a keyring of the machine.
        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + m_dir.filePath(u"no-bus"_s)).toUtf8());
        DataDictionary::setDataFolder(m_dir.path());
        registerCoreWindowResources();
        registerCoreProcedures();
        registerListProcedures();
        registerCounterpartiesProcedures();
        m_boxes.answerDefaultWhenEmpty();
    }
    void TearDown() override
    {
        deleteAllWindows();
        DataDictionary::setDataFolder({});
        HttpClient::caFileSetting().remove();
        DaDataClient::mainAddress().remove();
        DaDataClient::suggestionsAddress().remove();
    }

    void serve(const QMap<QByteArray, CannedAnswer> &routes)
    {
        QString error;
        ASSERT_TRUE(m_server.start(routes, &error)) << error.toStdString();
        HttpClient::caFileSetting().setValue(m_server.caFile());
        DaDataClient::mainAddress().setValue(m_server.baseUrl());
        DaDataClient::suggestionsAddress().setValue(m_server.baseUrl());
    }

    // Answers the masked entry the window opens for the key.
    static bool typeKey(Browse_DaData *w, const QString &key)
    {
        QDialog *dialog = nullptr;
        if (!waitFor([&] { return (dialog = w->findChild<QDialog *>(u"DaDataKeyDialog"_s)) && dialog->isVisible(); }))
            return false;
        auto *entry = dialog->findChild<QLineEdit *>(u"KEY"_s);
        EXPECT_EQ(entry->echoMode(), QLineEdit::Password);
        entry->setText(key);
        dialog->accept();
        return true;
    }

    // A new counterparty's card.
    static Form_Client *newCard()
    {
        ProcedureCall call;
        call.name = u"Form_Client"_s;
        call.request = Request::Insert;
        call.payload = TableRow<Clients>{};
        return static_cast<Form_Client *>(Launcher::instance().call(call));
    }

    // "Найти" on the card with the key given: the search, once its query
    // has run (null when it did not open).
    static Browse_DaData *searchFrom(Form_Client *form)
    {
        form->lookUpCompany();
        auto *search = openWindowOf<Browse_DaData>();
        if (!search)
            return nullptr;
        search->keyEntered(Key);
        search->query();
        return finished(search) ? search : nullptr;
    }

    static bool finished(Browse_DaData *w)
    {
        return waitFor([w] { return !w->isRequestRunning(); });
    }

    QTemporaryDir m_dir;
    TableManagers m_tables;
    CannedHttpsServer m_server;
    ScriptedMessageBox m_boxes;
};

TEST_F(DaDataWindowsTest, FindOnANewCounterpartyPicksTheCompanyAndSavesIt)
{
    serve({{PartyPath, answerOf({suggestion(7, u"INDIVIDUAL"_s)})}, {VersionPath, version()}});
    Form_Client *form = newCard();
    ASSERT_NE(form, nullptr);
    form->lineField(u"INN"_s)->setText(u" 7707083807 "_s);
    form->button(u"EGRUL"_s)->click();

    auto *search = openWindowOf<Browse_DaData>();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isPickMode());
    EXPECT_FALSE(form->isEnabled());
    EXPECT_EQ(search->queryField()->text(), u"7707083807"_s);
    ASSERT_NE(search->button(u"SELECT"_s), nullptr);
    EXPECT_FALSE(search->button(u"SELECT"_s)->isEnabled());

    search->button(u"CALC"_s)->click();
    EXPECT_FALSE(search->button(u"CALC"_s)->isEnabled());
    ASSERT_TRUE(typeKey(search, u" "_s + Key + u" "_s));
    ASSERT_TRUE(finished(search));
    // The keyring could not keep the key: the user is told so.
    ASSERT_GE(m_boxes.count(), 1);
    EXPECT_TRUE(m_boxes.requests().first().text.startsWith(u"Ключ доступа не сохранён"_s));
    EXPECT_FALSE(m_boxes.requests().first().text.contains(Key));
    ASSERT_EQ(search->rows().rows().size(), 1);
    EXPECT_EQ(search->infoLabel()->text(), u"Актуальность: 13.01.2017 г., Всего найдено: 1"_s);
    EXPECT_EQ(search->addressField()->text(), u"г Москва, ул Вавилова, д 7"_s);

    const QList<RecordedRequest> requests = m_server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].header("Authorization"), "Token " + Key.toUtf8());
    EXPECT_EQ(requests[0].body, R"({"query":"7707083807","count":20,"status":["ACTIVE"]})");

    search->button(u"SELECT"_s)->click();
    ASSERT_TRUE(waitFor([] { return !openWindowOf<Browse_DaData>(); }));
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(form->nameField()->toPlainText(), u"ООО \"КОМПАНИЯ 07\""_s);
    EXPECT_EQ(form->lineField(u"INN"_s)->text(), u"7707083807"_s);
    EXPECT_EQ(form->lineField(u"KPP"_s)->text(), u"773601001"_s);
    EXPECT_EQ(form->lineField(u"ADRESS"_s)->text(), u"г Москва, ул Вавилова, д 7"_s);
    EXPECT_TRUE(form->checkField(u"FIZIK"_s)->isChecked());
    EXPECT_FALSE(form->checkField(u"BLACKLIS"_s)->isChecked());

    form->save();
    auto clients = m_tables.table<Clients>();
    ASSERT_TRUE(clients.ok());
    std::vector<Clients> saved;
    (void)clients.value()->forEach(KeyRead<Clients>{.key = Clients::BY_NAME}, [&](const TableRow<Clients> &r) {
        saved.push_back(r.rec);
        return true;
    });
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(FieldText::clip(saved[0].PAY_1), u"ООО \"КОМПАНИЯ 07\""_s);
    EXPECT_EQ(FieldText::clip(saved[0].INN), u"7707083807"_s);
    EXPECT_EQ(FieldText::clip(saved[0].KPP), u"773601001"_s);
    EXPECT_EQ(FieldText::clip(saved[0].ADRESS), u"г Москва, ул Вавилова, д 7"_s);
}

TEST_F(DaDataWindowsTest, ALiquidatedPickBlacklistsAndNoPickChangesNothing)
{
    serve({{PartyPath, answerOf({suggestion(1, u"LEGAL"_s, 1600000000000.0)})}, {VersionPath, version()}});
    for (const bool pick : {true, false}) {
        SCOPED_TRACE(pick);
        Form_Client *form = newCard();
        ASSERT_NE(form, nullptr);
        form->nameField()->setPlainText(u"Старое имя"_s);
        form->checkField(u"FIZIK"_s)->setChecked(true);
        form->lineField(u"INN"_s)->setText(u"7707083801"_s);
        Browse_DaData *search = searchFrom(form);
        ASSERT_NE(search, nullptr);
        ASSERT_EQ(search->rows().rows().size(), 1);
        if (pick)
            search->pickCurrent();
        else
            search->close();
        ASSERT_TRUE(waitFor([] { return !openWindowOf<Browse_DaData>(); }));
        EXPECT_EQ(form->checkField(u"BLACKLIS"_s)->isChecked(), pick);
        EXPECT_EQ(form->checkField(u"FIZIK"_s)->isChecked(), !pick);
        EXPECT_EQ(form->nameField()->toPlainText(), pick ? u"ООО \"КОМПАНИЯ 01\""_s : u"Старое имя"_s);
        delete form;
    }
}

TEST_F(DaDataWindowsTest, LookUpFromTheMenuShowsACardAndAsksForTheKeyAgainAfterARefusal)
{
    QJsonArray twenty;
    for (int i = 20; i >= 1; --i)
        twenty.append(suggestion(i, i == 3 ? u"INDIVIDUAL"_s : u"LEGAL"_s));
    serve({{PartyPath, answerOf(twenty)}, {VersionPath, version()}});
    ASSERT_NE(Launcher::instance().start(u"Menu_DaData"_s), nullptr);
    auto *search = openWindowOf<Browse_DaData>();
    ASSERT_NE(search, nullptr);
    EXPECT_FALSE(search->isPickMode());
    EXPECT_EQ(search->button(u"SELECT"_s), nullptr);
    EXPECT_EQ(search->windowTitle(), u"Запрос выписки из ЕГРЮЛ"_s);
    EXPECT_EQ(search->regionField()->count(), 91);

    // A blank query is never sent.
    search->query();
    EXPECT_FALSE(search->isRequestRunning());
    EXPECT_EQ(m_server.requests().size(), 0);

    search->queryField()->setText(u"компания"_s);
    search->regionField()->setCurrentIndex(5);
    search->statusField()->setCurrentIndex(4);
    search->formButton(0)->click();
    search->keyEntered(Key);
    search->query();
    ASSERT_TRUE(finished(search));
    ASSERT_EQ(search->rows().rows().size(), 20);
    EXPECT_EQ(search->infoLabel()->text(), u"Актуальность: 13.01.2017 г., Показано: 20 (Уточните запрос !)"_s);
    EXPECT_EQ(search->list()->model()->displayText(0, 0).trimmed(), u"ООО \"КОМПАНИЯ 01\""_s);
    EXPECT_EQ(m_server.requests().at(0).body,
              R"({"query":"компания","count":20,"type":"LEGAL","status":["BANKRUPT"],"locations":[{"kladr_id":"05"}]})");

    search->list()->setCurrentRow(2);
    search->viewCurrent();
    auto *card = openWindowOf<Form_DaData>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->tabs()->tabText(0), u" Индивидуальный предприниматель "_s);
    EXPECT_EQ(card->infoLabel()->text(), u"Данные актуальны на 10.07.2020 г."_s);
    EXPECT_EQ(card->field(u"DAINN"_s)->text(), u"7707083803"_s);
    EXPECT_TRUE(card->field(u"DAINN"_s)->isReadOnly());
    card->close();
    ASSERT_TRUE(waitFor([] { return !openWindowOf<Form_DaData>(); }));

    // The service refuses the key: the next query asks for one again.
    QByteArray refusal = R"({"family":"CLIENT_ERROR","reason":"Forbidden","message":"Bad token )" + Key.toUtf8() + "\"}";
    CannedAnswer forbidden;
    forbidden.status = 403;
    forbidden.body = refusal;
    forbidden.contentType = "application/json";
    serve({{PartyPath, forbidden}, {VersionPath, version()}});
    m_boxes.clear();
    search->query();
    ASSERT_TRUE(finished(search));
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_TRUE(m_boxes.last().text.contains(u"*** ВАШ КЛЮЧ ДОСТУПА В СЕРВИС ***"_s));
    EXPECT_FALSE(m_boxes.last().text.contains(Key, Qt::CaseInsensitive));
    EXPECT_EQ(m_boxes.last().caption, u"Интеграция DaData «Данные контрагентов»"_s);
    EXPECT_EQ(search->infoLabel()->text(), u"Нет данных по запросу"_s);
    EXPECT_FALSE(search->button(u"EXCEL"_s)->isEnabled());

    search->query();
    ASSERT_TRUE(typeKey(search, u"fedcba9876543210fedcba9876543210fedcba98"_s));
    ASSERT_TRUE(finished(search));
    EXPECT_EQ(m_server.requests().last().header("Authorization"), "Token fedcba9876543210fedcba9876543210fedcba98");
}

TEST_F(DaDataWindowsTest, APickedTextCp1251CannotHoldIsRefusedAtSave)
{
    QJsonObject company = suggestion(2);
    QJsonObject data = company.value(u"data"_s).toObject();
    data.insert(u"address"_s, QJsonObject{{u"unrestricted_value"_s, u"г Москва, ул ǅ 5"_s}});
    company.insert(u"data"_s, data);
    serve({{PartyPath, answerOf({company})}, {VersionPath, version()}});
    Form_Client *form = newCard();
    ASSERT_NE(form, nullptr);
    form->lineField(u"INN"_s)->setText(u"7707083802"_s);
    Browse_DaData *search = searchFrom(form);
    ASSERT_NE(search, nullptr);
    search->pickCurrent();
    ASSERT_TRUE(waitFor([] { return !openWindowOf<Browse_DaData>(); }));
    EXPECT_EQ(form->lineField(u"ADRESS"_s)->text(), u"г Москва, ул ǅ 5"_s);

    m_boxes.clear();
    form->save();
    EXPECT_EQ(m_boxes.last().text, Cp1251InputGuard::refusalText(u"ǅ"_s));
    EXPECT_NE(openWindowOf<Form_Client>(), nullptr);
    int saved = 0;
    (void)m_tables.table<Clients>().value()->forEach(KeyRead<Clients>{.key = Clients::BY_NAME},
                                                     [&](const TableRow<Clients> &) { return ++saved, true; });
    EXPECT_EQ(saved, 0);
}

TEST_F(DaDataWindowsTest, TheMessageBoxCopiesItsTextWithLineBreaks)
{
    QApplication::clipboard()->setText(u"before"_s);
    m_boxes.answer(1).answer(2);
    DaDataMessage(u" Место:   a|Текст:    b "_s);
    EXPECT_EQ(QApplication::clipboard()->text(), u"before"_s);
    DaDataMessage(u" Место:   a|Текст:    b "_s);
    EXPECT_EQ(QApplication::clipboard()->text(), u"Место:   a\r\nТекст:    b"_s);
    const MessageRequest box = m_boxes.last();
    EXPECT_EQ(box.caption, u"Интеграция DaData «Данные контрагентов»"_s);
    EXPECT_EQ(box.customButtons, u"&1. Закрыть|&2. Копировать"_s);
    EXPECT_EQ(box.icon, MessageIcon::Information);
    EXPECT_TRUE(box.fixedPitch);
}

TEST_F(DaDataWindowsTest, EscCancelsARunningRequest)
{
    CannedAnswer stall = answerOf({suggestion(1)});
    stall.delaySeconds = 30;
    serve({{PartyPath, stall}, {VersionPath, version()}});
    auto *search = static_cast<Browse_DaData *>(Launcher::instance().start(u"Menu_DaData"_s));
    ASSERT_NE(search, nullptr);
    search->queryField()->setText(u"сбер"_s);
    search->keyEntered(Key);
    // The keyring cannot keep it here, and says so.
    ASSERT_TRUE(waitFor([&] { return m_boxes.count() == 1; }));
    m_boxes.clear();
    search->query();
    ASSERT_TRUE(search->isRequestRunning());
    EXPECT_FALSE(search->button(u"CALC"_s)->isEnabled());
    ASSERT_TRUE(waitFor([&] { return m_server.requests().size() == 1; }));
    search->close();  // Esc: the request ends, the window stays
    ASSERT_TRUE(waitFor([&] { return !search->isRequestRunning(); }, 5000));
    EXPECT_NE(openWindowOf<Browse_DaData>(), nullptr);
    EXPECT_TRUE(search->button(u"CALC"_s)->isEnabled());
    EXPECT_EQ(search->infoLabel()->text(), u"Нет данных по запросу"_s);
    EXPECT_EQ(m_boxes.count(), 0);
}

} // namespace
