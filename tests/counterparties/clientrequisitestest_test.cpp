/*
 * Checks how counterparties are picked for a list tab and how their INN and bank details are
 * tested, using records built in memory. A ClientRequisitesTest object keeps the INNs it has met
 * between calls of check(), so the order of the records decides which one is reported, and clear()
 * empties that memory. The status service is passed in as a callback, so a fake can answer for it
 * and log what was asked.
 */
#include "counterparties/clientrequisitestest.h"

#include <QDate>

#include <gtest/gtest.h>

#include "core/clients.h"
#include "counterparties/filterclient.h"

using namespace Qt::StringLiterals;

namespace {

// The account key is computed over the last three BIK digits followed by the account. With weights
// 7, 1, 3 repeated over 123 and 40702810600000001234, the last digits of the products add up to
// 60, a multiple of 10, so this pair passes. Changing one of the two alone can turn the passing
// cases into bank errors.
const QString kBik = u"049805123"_s;
const QString kAccount = u"40702810600000001234"_s;
const QString kCorr = u"30101810300000000123"_s;
const QString kStateTwo = u"Налогоплательщик ЮЛ зарегистрирован в ЕГРН| (в запросе не была указана дата)"_s;

// The record passes the bank check, so a test can spoil one field and get one error. Calls without
// the inn argument share one INN, which the duplicate tests rely on.
Clients valid(qint32 number, const QString &name, const QString &inn = u"5001007329"_s)
{
    Clients c;
    c.NOMER = number;
    c.PAY_1 = name;
    c.INN = inn;
    c.KPP = u"500101001"_s;
    c.BIK1 = kBik;
    c.COUNT1 = kAccount;
    c.COUNT2 = kCorr;
    return c;
}

TEST(FilterClient, SelectsTheListsTabAndGroup)
{
    // The two records are opposites: this one has a name and group 3, the other has no name, no
    // group and both flags set. A tab that applied the wrong condition would pick the wrong one.
    Clients named = valid(1, u"ООО Альфа"_s);
    named.CVID = 3;
    Clients blank;
    blank.HOME = 1;
    blank.BLACKLIS = 1;
    struct Case
    {
        const char *name;
        QString par1;
        QString par2;
        bool named;
        bool blank;
    };
    // Padding blanks are accepted in both parameters, so "1         " is tab 1. Group 0 matches
    // records whose CVID is 0; it does not mean all groups.
    const Case cases[] = {
        {"1 with a name", u"1         "_s, {}, true, false},
        {"2 group 3", u"2"_s, u"3         "_s, true, false},
        {"2 group 0: no group", u"2"_s, u"0"_s, false, true},
        {"3 own firms", u"3"_s, {}, false, true},
        {"4 not black-listed", u"4"_s, {}, true, false},
        {"5 black-listed", u"5"_s, {}, false, true},
        {"6 all", u"6"_s, {}, true, true},
        {"7 nothing", u"7"_s, {}, false, false},
        {"not a number", u"x"_s, {}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FilterClient(named, c.par1, c.par2), c.named);
        EXPECT_EQ(FilterClient(blank, c.par1, c.par2), c.blank);
    }
}

struct Checked
{
    int result;
    QString error;
};

std::vector<Checked> checkAll(ClientRequisitesTest &test, const std::vector<Clients> &clients)
{
    std::vector<Checked> out;
    for (const Clients &c : clients) {
        // The text starts non-empty, so a passing check has to clear it for the comparison with an
        // empty string to hold.
        QString error = u"left over"_s;
        const int r = test.check(c, &error);
        out.push_back({r, error});
    }
    return out;
}

TEST(ClientRequisitesTest, RepeatedInnFlagsEveryLaterCounterparty)
{
    ClientTestOptions options;
    options.checkDuplicates = true;
    ClientRequisitesTest test(options);
    const auto results = checkAll(test, {valid(1, u"А"_s), valid(2, u"Б"_s), valid(3, u"В"_s),
                                         valid(4, u"Г"_s, u"7707083893"_s)});
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].result, 0);
    EXPECT_EQ(results[0].error, QString());
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[size_t(i)].result, 1);
        EXPECT_EQ(results[size_t(i)].error, u"Дублирование поля ИНН в списке контрагентов"_s);
    }
    EXPECT_EQ(results[3].result, 0);

    // Without the option the same INNs pass; clear() starts a new run.
    ClientRequisitesTest plain(ClientTestOptions{});
    EXPECT_EQ(checkAll(plain, {valid(1, u"А"_s), valid(2, u"Б"_s)})[1].result, 0);
    test.clear();
    EXPECT_EQ(checkAll(test, {valid(1, u"А"_s)})[0].result, 0);
}

// The second record repeats the first INN and also has a bad account, yet the bank error is the
// one reported. The third is still a duplicate although both earlier holders of its INN failed, so
// failing does not keep an INN from being remembered.
TEST(ClientRequisitesTest, BankErrorWinsOverRepeatedInnAndSkipsTheService)
{
    ClientTestOptions options;
    options.checkDuplicates = true;
    options.checkFns = true;
    options.fnsDate = DayNumbers::fromDate(QDate(2026, 3, 16));
    std::vector<QString> asked;
    ClientRequisitesTest test(options, {},
                              [&](quint8 fizik, DayNumber date, const QString &name, const QString &inn,
                                  const QString &kpp) {
                                  EXPECT_EQ(fizik, 0);
                                  EXPECT_EQ(date, options.fnsDate);
                                  EXPECT_EQ(kpp, u"500101001"_s);
                                  asked.push_back(name + u"/"_s + inn);
                                  FnsStatusResult r;
                                  r.result = name == u"Дельта"_s ? 0 : 1;
                                  r.message = name == u"Дельта"_s ? u"действует"_s : kStateTwo;
                                  return r;
                              });
    Clients wrongKey = valid(2, u"Бета"_s);
    // The last digit has weight 1 in the key, so 5 instead of 4 makes the sum 61, no longer a
    // multiple of 10.
    wrongKey.COUNT1 = u"40702810600000001235"_s;
    // The fake compares and logs exact strings, so name, INN and KPP must arrive there without
    // their outer blanks.
    Clients untrimmed = valid(4, u"  Дельта  "_s, u"7707083893  "_s);
    untrimmed.KPP = u"500101001 "_s;
    const auto results = checkAll(test, {valid(1, u"Альфа"_s), wrongKey, valid(3, u"Гамма"_s), untrimmed});
    EXPECT_EQ(results[0].result, 1);
    EXPECT_EQ(results[0].error, kStateTwo);
    EXPECT_EQ(results[1].result, 1);
    EXPECT_EQ(results[1].error, u"Ошибка контрольной суммы в расчетном счете"_s);
    EXPECT_EQ(results[2].result, 1);
    EXPECT_EQ(results[2].error, u"Дублирование поля ИНН в списке контрагентов"_s);
    EXPECT_EQ(results[3].result, 0);
    // Only the counterparties that passed the earlier checks were asked.
    EXPECT_EQ(asked, (std::vector<QString>{u"Альфа/5001007329"_s, u"Дельта/7707083893"_s}));
}

TEST(ClientRequisitesTest, TitleAndClosingTexts)
{
    ClientTestOptions options;
    // Two different dates show which one the title uses: the working date without the service
    // check, the date of the service request with it.
    const DayNumber work = DayNumbers::fromDate(QDate(2026, 3, 5));
    EXPECT_EQ(ClientRequisitesTest::title(options, work),
              u"Реестр контрагентов с ошибками в реквизитах на 05.03.2026 (без проверки на сайте ФНС России)"_s);
    options.checkFns = true;
    options.fnsDate = DayNumbers::fromDate(QDate(2026, 4, 1));
    EXPECT_EQ(ClientRequisitesTest::title(options, work),
              u"Реестр контрагентов с ошибками в реквизитах на 01.04.2026 (с проверкой на сайте ФНС России)"_s);
    EXPECT_EQ(ClientRequisitesTest::nothingFoundText(true), u"Ошибки в реквизитах контрагентов отсутствуют !"_s);
    EXPECT_EQ(ClientRequisitesTest::nothingFoundText(false),
              u"Ошибки в реквизитах контрагентов не найдены -| рекомендуем загрузить справочник БИК и повторить проверку !"_s);
    EXPECT_EQ(ClientRequisitesTest::clientName(valid(1, u"ООО Альфа"_s)),
              u"ИНН 5001007329 КПП 500101001 \nООО Альфа"_s);
}

} // namespace
