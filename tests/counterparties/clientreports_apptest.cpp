/*
 * Runs the counterparty reports from start to printer and compares the text that reaches the
 * pages. PrintedPages stands in for the printer: it registers itself as the exporter, loads the
 * page files it is handed and keeps their text runs in drawing order. The fixture gives each test
 * its own data folder and tables, which the tests fill before they build a report. The requisites
 * check first scans the tables with a stubbed status service, then prints its findings.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/bikcode.h"
#include "core/brwmem.h"
#include "core/clients.h"
#include "core/datadictionary.h"
#include "core/reportexporters.h"
#include "core/tablemanagers.h"
#include "counterparties/clientcardreport.h"
#include "counterparties/clientregisterreport.h"
#include "counterparties/clienttestreport.h"
#include "counterparties/clienttestscan.h"
#include "platform/pagefile.h"
#include "platform/protectedfile.h"
#include "support/scriptedmessagebox.h"

using namespace Qt::StringLiterals;

namespace {

// The numbers fit together under the bank key rule. The BIK tail 123 put before the account,
// weighted 7, 1, 3 in turn, sums to 150, and a sum ending in 0 is valid. Changing one of them
// alone breaks the requisites test.
const QString kBik = u"049805123"_s;
const QString kAccount = u"40702810600000001234"_s;
const QString kCorr = u"30101810300000000123"_s;

Clients client(const QString &name, const QString &inn = u"5001007329"_s)
{
    Clients c;
    c.PAY_1 = name;
    c.INN = inn;
    c.KPP = u"500101001"_s;
    c.BANK1 = u"ПАО Банк"_s;
    c.BIK1 = kBik;
    c.COUNT1 = kAccount;
    c.COUNT2 = kCorr;
    c.ADRESS = u"г. Москва"_s;
    return c;
}

// The pages the printer gets: the text runs of each page in drawing order.
class PrintedPages
{
public:
    // The exporter list is shared by the whole process, so it is reset first, and a newer
    // PrintedPages takes over from an older one that is still alive. The lambda holds this, so the
    // object must stay where it is until the destructor resets the list.
    PrintedPages()
    {
        ReportExporters::instance().reset();
        ReportExporters::instance().registerExporter(
            QString::fromLatin1(ExporterName::PrintPages), [this](const ExportRequest &r, ExportDone done) {
                for (const QString &file : r.pages) {
                    QStringList texts;
                    QList<TextRun> runs;
                    // A page file that fails to load still adds an empty list, so the number of
                    // pages stays right and the text comparison shows the failure.
                    const Result<ReportPage> page = PageFile::load(file);
                    if (page)
                        for (const PageItem &item : page->items())
                            if (const auto *run = std::get_if<TextRun>(&item)) {
                                texts.append(run->text);
                                runs.append(*run);
                            }
                    pages.append(texts);
                    pageRuns.append(runs);
                }
                done(ExportOutcome{});
            });
    }
    ~PrintedPages() { ReportExporters::instance().reset(); }

    // Runs the report to its end and sends it to the printer.
    bool print(ReportEngine &engine)
    {
        // The output mode has to be set before start(). A false result covers both a report that
        // refuses to start and one that ends in a state other than Completed.
        engine.eset().SKIPPREVIEW = ReportOutputMode::Printer;
        if (!engine.start())
            return false;
        engine.runToEnd();
        return engine.response() == ReportEngine::Completed;
    }

    // Both lists share the page index: pages has the bare texts for comparing, pageRuns the full
    // runs for layout checks.
    QList<QStringList> pages;
    QList<QList<TextRun>> pageRuns;
};

const QStringList kRegisterHeader = {u"Наименование"_s, u"Наименование банка"_s, u"Счета"_s, u"БИК"_s,
                                     u"Адрес"_s,        u"Коды учета"_s,         u"Банковские реквизиты"_s};
// The digits are written out and not taken from kAccount and kCorr, so a change to those must be
// repeated here.
const QString kAccounts = u"р/с: 40702810600000001234\nк/c: 30101810300000000123"_s;

class ClientReportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        m_tables = std::make_unique<TableManagers>();
    }
    void TearDown() override
    {
        // The tables go first, so that they no longer use the files when closeAll() runs. The
        // shared table is dropped by name because it does not belong to m_tables and its rows
        // could carry over into the next test. The temporary directory is removed last, when the
        // fixture is destroyed.
        m_tables.reset();
        ProtectedFile::closeAll();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
        DataDictionary::setDataFolder({});
    }
    Table<Clients> *clients()
    {
        auto t = m_tables->table<Clients>();
        EXPECT_TRUE(t.ok());
        return t.ok() ? t.value() : nullptr;
    }
    qint32 add(Clients c)
    {
        auto id = clients()->insert(c);
        EXPECT_TRUE(id.ok()) << id.error().text.toStdString();
        // NOMER is read from the local copy after insert has filled it in; the card report finds
        // its record by this number.
        return c.NOMER;
    }
    // Three counterparties, added out of name order.
    void addThree()
    {
        // Each record serves a different selection: Бета is in group 2 and black-listed, Альфа has
        // no group, and Гамма is in group 2 with a second BIK, which prints on its own line under
        // the first.
        Clients beta = client(u"Бета"_s, u"7707083893"_s);
        beta.BLACKLIS = 1;
        beta.CVID = 2;
        beta.KPP = u"773601001"_s;
        add(beta);
        add(client(u"Альфа"_s));
        Clients gamma = client(u"Гамма"_s);
        gamma.CVID = 2;
        gamma.BIK2 = u"044525225"_s;
        add(gamma);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TableManagers> m_tables;
};

QStringList registerRow(const QString &name, const QString &inn = u"5001007329"_s,
                        const QString &kpp = u"500101001"_s, const QString &biks = kBik)
{
    return {name, u"ПАО Банк"_s, kAccounts, biks, u"г. Москва"_s, u"ИНН: "_s + inn + u"\nКПП: "_s + kpp};
}

TEST_F(ClientReportsTest, RegisterPrintsTheChosenPartInNameOrder)
{
    addThree();
    struct Case
    {
        const char *name;
        QString tab;
        QString group;
        QList<QStringList> rows;
    };
    // Tab and group arrive as text, with trailing blanks in the first case and without them in the
    // others; both must work. Tab 6 takes all three records, tab 5 the black-listed one, and tab 2
    // with group 0 those without a group, here Альфа alone.
    const QList<Case> cases = {
        {"all",
         u"6         "_s,
         u"0         "_s,
         {registerRow(u"Альфа"_s), registerRow(u"Бета"_s, u"7707083893"_s, u"773601001"_s),
          registerRow(u"Гамма"_s, u"5001007329"_s, u"500101001"_s, kBik + u"\n044525225"_s)}},
        {"black list", u"5"_s, u"0"_s, {registerRow(u"Бета"_s, u"7707083893"_s, u"773601001"_s)}},
        {"no group", u"2"_s, u"0"_s, {registerRow(u"Альфа"_s)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrintedPages printed;
        ClientRegisterReport report(clients(), c.tab, c.group);
        ASSERT_TRUE(printed.print(report));
        ASSERT_EQ(printed.pages.size(), 1);
        // The whole page is compared, from title and captions through the rows to the page number,
        // so an extra or misplaced text fails as surely as a missing one.
        QStringList expected = QStringList{u"Реестр контрагентов"_s} + kRegisterHeader;
        for (const QStringList &row : c.rows)
            expected += row;
        expected += u"Страница 1"_s;
        EXPECT_EQ(printed.pages[0], expected);
    }
}

TEST_F(ClientReportsTest, RegisterBreaksPagesAndRepeatsTheHeader)
{
    QStringList names;
    for (int i = 1; i <= 60; ++i) {
        // The number is padded to two digits, because the register sorts by name and an unpadded
        // 10 would come before 2. This keeps name order equal to the order of insertion.
        Clients c = client(u"Контрагент %1"_s.arg(i, 2, 10, QChar(u'0')));
        if (i == 2)
            c.ADRESS = QString(u"улица Длинная, дом 1, "_s).repeated(12).trimmed();
        names.append(c.PAY_1);
        add(c);
    }
    PrintedPages printed;
    ClientRegisterReport report(clients(), u"6"_s, u"0"_s);
    ASSERT_TRUE(printed.print(report));
    ASSERT_GE(printed.pages.size(), 2);

    // Names are collected across all pages, so a row lost or printed twice at a page break makes
    // this list differ from names.
    QStringList seen;
    for (qsizetype p = 0; p < printed.pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const QStringList &texts = printed.pages[p];
        // The heading on the first page only; the column header on each.
        const QStringList header = p == 0 ? QStringList{u"Реестр контрагентов"_s} + kRegisterHeader : kRegisterHeader;
        EXPECT_EQ(texts.mid(0, header.size()), header);
        EXPECT_EQ(texts.last(), u"Страница %1"_s.arg(p + 1));
        for (const QString &t : texts)
            if (t.startsWith(u"Контрагент "_s))
                seen.append(t);
    }
    EXPECT_EQ(seen, names);

    // The long address wraps and its row grows to hold it.
    const QList<TextRun> &first = printed.pageRuns[0];
    const auto address = std::find_if(first.begin(), first.end(),
                                      [](const TextRun &r) { return r.text.startsWith(u"улица Длинная"_s); });
    ASSERT_NE(address, first.end());
    EXPECT_TRUE(address->wordWrap);
    EXPECT_GT(address->box.height(), ClientTableReport::MinRowHeight + 2);
}

TEST_F(ClientReportsTest, EmptyPartGivesMessage28AndNoOutput)
{
    add(client(u"Альфа"_s));
    ScriptedMessageBox boxes;
    // The answer is queued before printing, since the message appears while the report starts.
    // Альфа is not black-listed, so tab 5 selects nothing.
    boxes.answer(MessageAnswer::Ok);
    PrintedPages printed;
    ClientRegisterReport report(clients(), u"5"_s, u"0"_s);
    EXPECT_FALSE(printed.print(report));
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, u"Нет записей доступных процессу."_s);
    EXPECT_TRUE(printed.pages.isEmpty());
}

TEST_F(ClientReportsTest, CardOfACounterpartyAndOfAnOwnFirm)
{
    Clients firm = client(u"ООО \"Своя фирма\""_s);
    firm.HOME = 1;
    firm.PHONE_1 = u"+7 495 000-00-01"_s;
    firm.P_REM_1 = u"бухгалтерия"_s;
    firm.PHONE_2 = u"+7 495 000-00-02"_s;
    firm.P_REM_2 = u"факс"_s;
    firm.BIK2 = u"044525225"_s;
    const qint32 own = add(firm);
    const qint32 other = add(client(u"Альфа"_s));

    PrintedPages printed;
    ClientCardReport card(clients(), own);
    ASSERT_TRUE(printed.print(card));
    ASSERT_EQ(printed.pages.size(), 1);
    // HOME set to 1 changes the title from "Карточка контрагента" to "Карточка предприятия". The
    // second BIK follows the correspondent account without a caption of its own.
    EXPECT_EQ(printed.pages[0],
              (QStringList{u"Карточка предприятия"_s, u"ООО \"Своя фирма\""_s, u"ИНН"_s, u"5001007329"_s, u"КПП"_s,
                           u"500101001"_s, u"Банк"_s, u"ПАО Банк"_s, u"БИК"_s, kBik, u"Расчетный счет"_s, kAccount,
                           u"Корреспондентский счет"_s, kCorr, u"044525225"_s, u"Адрес"_s, u"г. Москва"_s,
                           u" Телефоны и факс "_s, u"+7 495 000-00-01"_s, u"бухгалтерия"_s, u"+7 495 000-00-02"_s,
                           u"факс"_s}));

    PrintedPages second;
    ClientCardReport otherCard(clients(), other);
    ASSERT_TRUE(second.print(otherCard));
    ASSERT_EQ(second.pages.size(), 1);
    EXPECT_EQ(second.pages[0].mid(0, 2), (QStringList{u"Карточка контрагента"_s, u"Альфа"_s}));

    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::Ok);
    PrintedPages none;
    // No record has this number, so the card ends with the same message as an empty register.
    ClientCardReport missing(clients(), 999);
    EXPECT_FALSE(none.print(missing));
    EXPECT_EQ(boxes.last().text, u"Нет записей доступных процессу."_s);
}

TEST_F(ClientReportsTest, RequisitesTestPrintsTheFailingOnesWithTheirReasons)
{
    // The scan reports one error per record. Бета shares the INN of Альфа too, but is reported for
    // its account key: the last digit 5 in place of 4 raises the sum from 150 to 151. Альфа, the
    // first holder of the INN, is not reported as a duplicate.
    add(client(u"Альфа"_s));
    Clients wrongKey = client(u"Бета"_s);
    wrongKey.COUNT1 = u"40702810600000001235"_s;
    add(wrongKey);
    add(client(u"Вега"_s));                 // the INN of Альфа again
    add(client(u"Гамма"_s, u"7707083893"_s)); // the service does not know it
    Clients unknownBank = client(u"Дельта"_s, u"7736050003"_s);
    unknownBank.KPP = u"773601001"_s;
    add(unknownBank);

    ClientTestOptions options;
    options.checkDuplicates = true;
    options.checkFns = true;
    int asked = 0;
    // A non-zero result makes a finding, and its message becomes the error text. The bar in the
    // message is printed as a line break.
    auto fns = [&](quint8, DayNumber, const QString &, const QString &inn, const QString &) {
        ++asked;
        FnsStatusResult r;
        r.result = inn == u"7707083893"_s ? 1 : 0;
        r.message = r.result ? u"Налогоплательщик ЮЛ зарегистрирован в ЕГРН| (в запросе не была указана дата)"_s
                             : u"действует"_s;
        return r;
    };

    // Without banks in the directory the bank is not looked up.
    auto outcome = ClientTestScan::run(*m_tables, u"6"_s, u"0"_s, options, fns);
    ASSERT_TRUE(outcome.ok());
    // The count covers the records gone through, not those found correct. The service is asked for
    // three of the five, as Бета and Вега already fail the local checks.
    EXPECT_EQ(outcome->passed, 5);
    EXPECT_FALSE(outcome->bikDirectoryFilled);
    EXPECT_EQ(asked, 3);
    ASSERT_EQ(outcome->findings.size(), 3);

    ClientTestReport report(outcome->findings);
    report.setHeading(u"Реестр контрагентов с ошибками в реквизитах на 16.03.2026 (с проверкой на сайте ФНС России)"_s);
    PrintedPages printed;
    ASSERT_TRUE(printed.print(report));
    EXPECT_EQ(report.printedCount(), 3);
    ASSERT_EQ(printed.pages.size(), 1);
    const QString identity = u"ИНН 5001007329 КПП 500101001 \n"_s;
    EXPECT_EQ(printed.pages[0],
              (QStringList{report.heading(), u"Наименование"_s, u"Наименование банка"_s, u"Счета"_s, u"БИК"_s,
                           u"Ошибка"_s, u"Банковские реквизиты"_s,
                           identity + u"Бета"_s, u"ПАО Банк"_s, u"р/с: 40702810600000001235\nк/c: 30101810300000000123"_s,
                           kBik, u"Ошибка контрольной суммы в расчетном счете"_s,
                           identity + u"Вега"_s, u"ПАО Банк"_s, kAccounts, kBik,
                           u"Дублирование поля ИНН в списке контрагентов"_s,
                           u"ИНН 7707083893 КПП 500101001 \nГамма"_s, u"ПАО Банк"_s, kAccounts, kBik,
                           u"Налогоплательщик ЮЛ зарегистрирован в ЕГРН\n (в запросе не была указана дата)"_s,
                           u"Страница 1"_s}));

    // With banks in the directory a BIK it does not hold is an error too.
    BIKCode bank;
    // This BIK differs from kBik, which all five records use. The directory is now no longer
    // empty, so the bank lookup takes effect and the findings rise from 3 to 5, with Альфа now
    // first among them.
    bank.NEWNUM = u"044525225"_s;
    bank.NAMEP = u"Другой банк"_s;
    ASSERT_TRUE(m_tables->table<BIKCode>().value()->insert(bank).ok());
    auto withBanks = ClientTestScan::run(*m_tables, u"6"_s, u"0"_s, ClientTestOptions{}, fns);
    ASSERT_TRUE(withBanks.ok());
    EXPECT_TRUE(withBanks->bikDirectoryFilled);
    EXPECT_EQ(withBanks->findings.size(), 5);
    EXPECT_EQ(withBanks->findings[0].error, u"Неизвестный банк\n(см. справочник БИК)"_s);
}

} // namespace
