/*
 * Checks the validation and text layout of a counterparty's tax and bank details, mostly through
 * tables of named cases. The single-field checks come first, then CheckBankRequisites, which joins
 * them in a fixed order and stops at the first finding, and last CheckRequisites, which turns a
 * finding into a question. A check returns 0 for no finding or 1 with a message, and clears the
 * message when it finds nothing. The account checks need a BIK to compute the key, so an account
 * without one is reported by the check of the whole record and not by them.
 */
#include "counterparties/clientrequisites.h"
#include "counterparties/requisitesvalidator.h"
#include "counterparties/vatpayercheck.h"

#include <QSet>

#include <gtest/gtest.h>

#include "core/clients.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One row for a single-field check. A row with result 0 leaves the message empty, which runChecks
// takes as a demand that the check clears it.
struct Case
{
    const char *name;
    QString a;
    QString b;    // the BIK for accounts; unused for INN and KPP
    quint8 fizik;
    int result;
    QString message;
};

// Runs each row twice, once with a message and once with a null pointer, since callers may want
// the result alone. The message starts out as "left over", so a check that returns 0 without
// clearing it fails. The check is a plain function pointer: the lambdas passed in must capture
// nothing.
void runChecks(const std::vector<Case> &cases, int (*check)(const Case &, QString *))
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString message = u"left over"_s;
        EXPECT_EQ(check(c, &message), c.result);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(check(c, nullptr), c.result);
    }
}

TEST(RequisitesValidator, Inn)
{
    // The last digit of a 10-digit INN is a weighted sum modulo 11, then modulo 10. For 7707083893
    // the weights 2, 4, 10, 3, 5, 9, 4, 6, 8 give 267, and 267 % 11 = 3, the last digit; ending in
    // 4 is the error of the 10th position. A 12-digit INN has two such digits, and the 11th is
    // reported first. Length is tested before content: a lower-case f is not removed as a prefix,
    // so 11 characters remain and the length is reported, not the letter.
    const std::vector<Case> cases = {
        {"empty", u""_s, {}, 0, 0, {}},
        {"blanks only", u"   "_s, {}, 1, 0, {}},
        {"organisation valid", u"7707083893"_s, {}, 0, 0, {}},
        {"organisation valid with blanks", u"  7707083893 "_s, {}, 0, 0, {}},
        {"organisation control digit", u"7707083894"_s, {}, 0, 1, u"Ошибка в 10-ом разряде ИНН организации"_s},
        {"worked example organisation", u"5001007329"_s, {}, 0, 0, {}},
        {"person valid", u"760307073214"_s, {}, 1, 0, {}},
        {"person 11th digit", u"760307073224"_s, {}, 1, 1, u"Ошибка в 11-ом разряде ИНН физического лица"_s},
        {"person 12th digit", u"760307073215"_s, {}, 1, 1, u"Ошибка в 12-ом разряде ИНН физического лица"_s},
        {"worked example person", u"500100732185"_s, {}, 1, 0, {}},
        {"person flag other than 1", u"760307073214"_s, {}, 7, 0, {}},
        {"too short", u"770708389"_s, {}, 0, 1, u"Ошибка в длине ИНН"_s},
        {"too long", u"77070838931234"_s, {}, 0, 1, u"Ошибка в длине ИНН"_s},
        {"letters", u"77070838A3"_s, {}, 0, 1, u"ИНН должен быть цифровым"_s},
        {"F prefix organisation", u"F7707083893"_s, {}, 0, 0, {}},
        {"F prefix person", u"F760307073214"_s, {}, 1, 0, {}},
        {"lower-case f prefix", u"f7707083893"_s, {}, 0, 1, u"Ошибка в длине ИНН"_s},
        {"Cyrillic prefix", u"Ф7707083893"_s, {}, 0, 1, u"Ошибка в длине ИНН"_s},
        {"F prefix then a letter", u"F77070838A3"_s, {}, 0, 1, u"ИНН должен быть цифровым"_s},
        {"11 digits", u"77070838931"_s, {}, 0, 1, u"Ошибка в длине ИНН"_s},
        {"organisation INN for a person", u"7707083893"_s, {}, 1, 1, u"ИНН не соответствует физическому лицу"_s},
        {"F organisation INN for a person", u"F7707083893"_s, {}, 1, 1,
         u"ИНН не соответствует физическому лицу"_s},
        {"person INN for an organisation", u"760307073214"_s, {}, 0, 1,
         u"ИНН не соответствует юридическому лицу"_s},
        // Kind is checked before the control digits.
        {"wrong kind and wrong digit", u"7707083894"_s, {}, 1, 1, u"ИНН не соответствует физическому лицу"_s},
        {"single tax payment recipient", u"7727406020"_s, {}, 0, 0, {}},
        {"only the first 20 characters count", u"7707083893          X"_s, {}, 0, 0, {}},
    };
    // The b field plays no part here; the kind of person comes from fizik, where any non-zero
    // value, such as 7, means a person.
    runChecks(cases, [](const Case &c, QString *m) { return CheckINN(c.a, c.fizik, m); });
}

TEST(RequisitesValidator, Kpp)
{
    // A single 0 stands for "no KPP" and is accepted for a person; for an organisation it has its
    // own message instead of the length error that 312 gets. Other values need nine characters for
    // either kind, so ten digits fail for a person too. Position 4 and position 7 mark the edges
    // of the part where letters are allowed.
    const std::vector<Case> cases = {
        {"empty", u""_s, {}, 0, 0, {}},
        {"digits", u"770801001"_s, {}, 0, 0, {}},
        {"blanks around", u" 770801001  "_s, {}, 0, 0, {}},
        // The tax service issues KPPs with capital Latin letters in positions 5 and 6.
        {"letters in 5 and 6", u"7708AB001"_s, {}, 0, 0, {}},
        {"digit and letter in 5 and 6", u"77080Z001"_s, {}, 0, 0, {}},
        {"letter in position 4", u"770A01001"_s, {}, 0, 1, u"КПП должен состоять из цифр"_s},
        {"letter in position 7", u"770801A01"_s, {}, 0, 1, u"КПП должен состоять из цифр"_s},
        {"lower-case letters", u"7708ab001"_s, {}, 0, 1, u"КПП должен состоять из цифр"_s},
        {"Cyrillic letters", u"7708АВ001"_s, {}, 0, 1, u"КПП должен состоять из цифр"_s},
        {"zero for a person", u"0"_s, {}, 1, 0, {}},
        {"zero for an organisation", u"0"_s, {}, 0, 1, u"Не правильный КПП для ЮЛ"_s},
        {"eight digits", u"12345678"_s, {}, 0, 1, u"Ошибка в длине КПП"_s},
        {"ten digits", u"1234567890"_s, {}, 1, 1, u"Ошибка в длине КПП"_s},
        {"short KPP of the sample counterparty", u"312"_s, {}, 0, 1, u"Ошибка в длине КПП"_s},
    };
    runChecks(cases, [](const Case &c, QString *m) { return CheckKPP(c.a, c.fizik, m); });
}

TEST(RequisitesValidator, SettlementAccount)
{
    // The key is taken over the last three BIK digits followed by the account, with weights 7, 1,
    // 3 repeating; the last digits of the products must add up to a multiple of 10. For 123 and
    // 40702810600000001234 they add up to 60, and ending in 5 instead of 4 makes it 61. An empty
    // BIK ends the check before the account is looked at, so even "abc" passes. The key is waived
    // just when a treasury BIK and an account starting with 03 meet; either one alone keeps it,
    // and the length rule stays.
    const std::vector<Case> cases = {
        {"worked example", u"40702810600000001234"_s, u"049805123"_s, 0, 0, {}},
        {"Bank of Russia example at a bank", u"40602810700000000025"_s, u"049805746"_s, 0, 0, {}},
        // An RKC BIK keys over "0" and BIK digits 5 and 6.
        {"Bank of Russia example at an RKC", u"40102810100000010001"_s, u"040305000"_s, 0, 0, {}},
        {"key broken", u"40702810600000001235"_s, u"049805123"_s, 0, 1,
         u"Ошибка контрольной суммы в расчетном счете"_s},
        {"RKC key broken", u"40102810100000010002"_s, u"040305001"_s, 0, 1,
         u"Ошибка контрольной суммы в расчетном счете"_s},
        {"no account", u""_s, u"049805123"_s, 0, 0, {}},
        {"no BIK", u"40702810600000001234"_s, u""_s, 0, 0, {}},
        {"no BIK, garbage account", u"abc"_s, u" "_s, 0, 0, {}},
        {"letters", u"4070281060000000123X"_s, u"049805123"_s, 0, 1, u"р/c должен состоять из цифр"_s},
        // A letter in the sixth position stays refused.
        {"letter in sixth position", u"40702А10600000001234"_s, u"049805123"_s, 0, 1,
         u"р/c должен состоять из цифр"_s},
        {"19 digits", u"4070281060000000123"_s, u"049805123"_s, 0, 1, u"р/с должен быть 20-значным"_s},
        {"BIK letters", u"40702810600000001234"_s, u"04980512A"_s, 0, 1, u"БИК должен состоять из цифр"_s},
        {"BIK 8 digits", u"40702810600000001234"_s, u"04980512"_s, 0, 1, u"БИК должен быть 9-значным"_s},
        // Treasury accounts at a treasury BIK do not satisfy this key and
        // must not be refused.
        {"treasury account of the single tax payment", u"03100643000000018500"_s, u"017003983"_s, 0, 0, {}},
        {"other treasury account", u"03212643000000015000"_s, u"017003983"_s, 0, 0, {}},
        {"03 account at an ordinary bank keeps its key", u"03100643000000018500"_s, u"049805123"_s, 0, 1,
         u"Ошибка контрольной суммы в расчетном счете"_s},
        {"treasury BIK, ordinary account keeps its key", u"40702810600000001235"_s, u"017003983"_s, 0, 1,
         u"Ошибка контрольной суммы в расчетном счете"_s},
        {"treasury account still needs 20 digits", u"0310064300000001850"_s, u"017003983"_s, 0, 1,
         u"р/с должен быть 20-значным"_s},
    };
    runChecks(cases, [](const Case &c, QString *m) { return CheckAccount(c.a, c.b, m); });
}

TEST(RequisitesValidator, CorrespondentAccount)
{
    // This key puts "0" and BIK digits 5 and 6 before the account, for any bank. For BIK 049805123
    // that is 005, and with 30101810300000000123 the last digits of the weighted products add up
    // to 40, so the account passes; ending in 4 gives 41. A BIK ending in 000, 001 or 002 must
    // have no correspondent account at all, so the same account that passes with 746 or 003 is
    // reported there without regard to its key.
    const std::vector<Case> cases = {
        {"worked example", u"30101810300000000123"_s, u"049805123"_s, 0, 0, {}},
        {"Bank of Russia example", u"30101810800000000746"_s, u"049805746"_s, 0, 0, {}},
        {"key broken", u"30101810300000000124"_s, u"049805123"_s, 0, 1,
         u"Ошибка контрольной суммы в корреспонденском счете"_s},
        {"RKC has no correspondent account", u"30101810800000000746"_s, u"049805000"_s, 0, 1,
         u"Для РКЦ указан корр. счет"_s},
        {"RKC 001", u"30101810800000000746"_s, u"049805001"_s, 0, 1, u"Для РКЦ указан корр. счет"_s},
        {"RKC 002", u"30101810800000000746"_s, u"049805002"_s, 0, 1, u"Для РКЦ указан корр. счет"_s},
        {"003 is no RKC", u"30101810800000000746"_s, u"049805003"_s, 0, 0, {}},
        // The single treasury account stands in the correspondent account.
        {"single treasury account", u"40102810445370000059"_s, u"017003983"_s, 0, 0, {}},
        {"single treasury account broken", u"40102810445370000058"_s, u"017003983"_s, 0, 1,
         u"Ошибка контрольной суммы в корреспонденском счете"_s},
        {"empty", u""_s, u"049805123"_s, 0, 0, {}},
        {"no BIK", u"30101810300000000123"_s, u""_s, 0, 0, {}},
        {"letters", u"3010181030000000012Z"_s, u"049805123"_s, 0, 1, u"к/c должен состоять из цифр"_s},
        {"21 digits", u"301018103000000001230"_s, u"049805123"_s, 0, 1, u"к/с должен быть 20-значным"_s},
        {"BIK 10 digits", u"30101810300000000123"_s, u"0498051230"_s, 0, 1, u"БИК должен быть 9-значным"_s},
    };
    runChecks(cases, [](const Case &c, QString *m) { return CheckCorrAccount(c.a, c.b, m); });
}

TEST(RequisitesValidator, ErrorTextsKeepTheirLatinLetters)
{
    // These texts have always been written with the Latin "c" after the
    // slash; reports and stored findings compare them as written.
    QString m;
    // A one-character account reaches the digits message, so content is tested before length here,
    // the other way round from the INN. The letter after the slash is at index 2, and the two
    // alphabets look alike on screen, so the test compares code points.
    CheckAccount(u"x"_s, u"049805123"_s, &m);
    EXPECT_EQ(m.at(2), QChar(u'c'));
    CheckAccount(u"1"_s, u"049805123"_s, &m);
    EXPECT_EQ(m.at(2), QChar(u'с'));  // Cyrillic in the length text
    CheckCorrAccount(u"x"_s, u"049805123"_s, &m);
    EXPECT_EQ(m.at(2), QChar(u'c'));
}

// Takes the bank values in the order BIK, settlement account, correspondent account; COUNT1 and
// COUNT2 receive the two accounts in that order. Empty arguments leave the field out of the
// checks.
Clients client(const QString &inn, const QString &kpp, quint8 fizik, const QString &bik, const QString &account,
               const QString &corr)
{
    Clients c;
    c.INN = inn;
    c.KPP = kpp;
    c.FIZIK = fizik;
    c.BIK1 = bik;
    c.COUNT1 = account;
    c.COUNT2 = corr;
    c.BIK2 = u"999999999"_s;  // carried, never validated
    return c;
}

// Lays the bank group out by position: BIK at 0, account at 20, a filler at 50, correspondent
// account at 70, 100 characters in all. leftJustified pads but does not cut, so a value longer
// than its column would shift the ones after it. The filler shows that the part between the
// accounts is not read as an account.
QString bankText(const QString &bik, const QString &account, const QString &corr)
{
    return bik.leftJustified(20) + account.leftJustified(30) + u"garbage"_s.leftJustified(20)
        + corr.leftJustified(30);
}

TEST(RequisitesValidator, BankRequisitesOfARecord)
{
    const QString bik = u"049805123"_s, acc = u"40702810600000001234"_s, corr = u"30101810300000000123"_s;
    struct RecordCase
    {
        const char *name;
        Clients c;
        int separator;
        int result;
        QString message;
    };
    // The order of the findings is INN, KPP, settlement account, correspondent account, then what
    // is missing. The "INN first" row is wrong in three fields and reports the INN. The rules on
    // missing values follow: a correspondent account needs a settlement account, accounts need a
    // BIK, and a BIK needs a correspondent account unless it belongs to an RKC. Separator 1
    // replaces the blank before the dash with a line break in the message about accounts without a
    // BIK.
    const std::vector<RecordCase> cases = {
        {"all valid", client(u"5001007329"_s, u"500101001"_s, 0, bik, acc, corr), 0, 0, {}},
        {"person with KPP 0", client(u"500100732185"_s, u"0"_s, 1, bik, acc, corr), 0, 0, {}},
        {"INN first", client(u"5001007328"_s, u"12"_s, 0, bik, u"1"_s, corr), 0, 1,
         u"Ошибка в 10-ом разряде ИНН организации"_s},
        {"KPP before accounts", client(u"5001007329"_s, u"12345678"_s, 0, bik, u"1"_s, corr), 0, 1,
         u"Ошибка в длине КПП"_s},
        {"KPP 0 of an organisation", client(u"5001007329"_s, u"0"_s, 0, bik, acc, corr), 0, 1,
         u"Не правильный КПП для ЮЛ"_s},
        {"account before corr", client({}, {}, 0, bik, u"40702810600000001235"_s, u"x"_s), 0, 1,
         u"Ошибка контрольной суммы в расчетном счете"_s},
        {"corr key", client({}, {}, 0, bik, acc, u"30101810300000000124"_s), 0, 1,
         u"Ошибка контрольной суммы в корреспонденском счете"_s},
        {"corr without account", client({}, {}, 0, bik, {}, corr), 0, 1, u"Есть к/c - нет р/c"_s},
        {"accounts without BIK, blank", client({}, {}, 0, {}, acc, {}), 0, 1,
         u"Есть счета (р/c или к/c) - нет БИК"_s},
        {"accounts without BIK, line break", client({}, {}, 0, {}, acc, corr), 1, 1,
         u"Есть счета (р/c или к/c)\n- нет БИК"_s},
        {"BIK without accounts", client({}, {}, 0, bik, {}, {}), 0, 1, u"Есть БИК - нет к/c счета"_s},
        {"BIK and account, no corr", client({}, {}, 0, bik, acc, {}), 0, 1, u"Есть БИК - нет к/c счета"_s},
        {"RKC BIK without accounts", client({}, {}, 0, u"040305000"_s, {}, {}), 0, 0, {}},
        {"RKC BIK with account", client({}, {}, 0, u"040305000"_s, u"40102810100000010001"_s, {}), 0, 0, {}},
        {"nothing at all", client({}, {}, 0, {}, {}, {}), 0, 0, {}},
        {"single tax payment recipient",
         client(u"7727406020"_s, u"770801001"_s, 0, u"017003983"_s, u"03100643000000018500"_s,
                u"40102810445370000059"_s),
         0, 0, {}},
        {"treasury BIK needs its single treasury account",
         client(u"7727406020"_s, u"770801001"_s, 0, u"017003983"_s, u"03100643000000018500"_s, {}), 0, 1,
         u"Есть БИК - нет к/c счета"_s},
    };
    for (const RecordCase &c : cases) {
        SCOPED_TRACE(c.name);
        QString message = u"left over"_s;
        EXPECT_EQ(CheckBankRequisites(c.c, c.separator, &message), c.result);
        EXPECT_EQ(message, c.message);
        // The payer's view of the same record checks the same way.
        Clients2 payer;
        // The assignment goes through the Clients part, so the fields that Clients2 adds keep
        // their initial values and must not affect the result.
        static_cast<Clients &>(payer) = c.c;
        EXPECT_EQ(CheckBankRequisites(payer, c.separator, nullptr), c.result);
    }
}

TEST(RequisitesValidator, BankTextLeavesIdentityAlone)
{
    QString message;
    // Only the bank group is read: the INN and KPP are the tax service's business.
    EXPECT_EQ(CheckBankRequisites(bankText(u"049805123"_s, u"40702810600000001234"_s, u"30101810300000000123"_s)
                                      + u"ПАО БАНК"_s,
                                  0, &message),
              0);
    EXPECT_EQ(message, QString());
    EXPECT_EQ(CheckBankRequisites(bankText(u"049805123"_s, u"40702810600000001235"_s, u"30101810300000000123"_s),
                                  0, &message),
              1);
    EXPECT_EQ(message, u"Ошибка контрольной суммы в расчетном счете"_s);
    // Both the BIK and the settlement account are missing here; the missing account is reported
    // first.
    EXPECT_EQ(CheckBankRequisites(bankText(u""_s, u""_s, u"30101810300000000123"_s), 0, &message), 1);
    EXPECT_EQ(message, u"Есть к/c - нет р/c"_s);
    // A null text reads as blank columns, which is a record with no bank details and therefore no
    // finding.
    EXPECT_EQ(CheckBankRequisites(QString(), 0, &message), 0);
}

TEST(RequisitesValidator, UnknownBankInTheDirectory)
{
    const QSet<QString> known = {u"049805123"_s};
    QStringList asked;
    // Records each BIK it is asked for, so the test can check both the form of the argument and
    // whether a question was asked at all.
    const BikDirectoryLookup filled = [&](const QString &bik) {
        asked.append(bik);
        return known.contains(bik) ? BikLookup::Found : BikLookup::NotFound;
    };
    const BikDirectoryLookup empty = [](const QString &) { return BikLookup::DirectoryEmpty; };
    const Clients unknownBank = client({}, {}, 0, u"044525225"_s, u"40702810400000000005"_s, u"30101810400000000225"_s);
    // Without a look-up this record has no finding, so the result 1 below can come from the
    // directory alone.
    ASSERT_EQ(CheckBankRequisites(unknownBank, 0, nullptr), 0);

    QString message;
    EXPECT_EQ(CheckBankRequisites(unknownBank, 0, &message, filled), 1);
    EXPECT_EQ(message, u"Неизвестный банк (см. справочник БИК)"_s);
    EXPECT_EQ(CheckBankRequisites(unknownBank, 1, &message, filled), 1);
    EXPECT_EQ(message, u"Неизвестный банк\n(см. справочник БИК)"_s);
    EXPECT_EQ(asked.last(), u"044525225"_s);
    // An empty directory cannot tell an unknown bank from a known one, so it gives no finding and
    // the message is cleared.
    EXPECT_EQ(CheckBankRequisites(unknownBank, 1, &message, empty), 0);
    EXPECT_EQ(message, QString());

    // The blanks around the BIK are removed before the look-up; otherwise the set, which holds the
    // bare nine digits, would not match.
    const Clients knownBank = client({}, {}, 0, u" 049805123 "_s, u"40702810600000001234"_s, u"30101810300000000123"_s);
    EXPECT_EQ(CheckBankRequisites(knownBank, 0, &message, filled), 0);
    EXPECT_EQ(asked.last(), u"049805123"_s);

    // A finding before the look-up ends the check without asking.
    const qsizetype before = asked.size();
    EXPECT_EQ(CheckBankRequisites(client({}, {}, 0, u"044525225"_s, {}, {}), 0, &message, filled), 1);
    EXPECT_EQ(message, u"Есть БИК - нет к/c счета"_s);
    EXPECT_EQ(asked.size(), before);
}

// The decision rests on positions 7 to 9, read as a number from 0 to 2: 002 is an RKC and 003 is
// not. The function does not ask for nine characters; the length is a matter for the account
// checks.
TEST(RequisitesValidator, RkcBik)
{
    EXPECT_TRUE(isRkcBik(u"040305000"_s));
    EXPECT_TRUE(isRkcBik(u"040305001"_s));
    EXPECT_TRUE(isRkcBik(u"040305002"_s));
    EXPECT_FALSE(isRkcBik(u"040305003"_s));
    EXPECT_FALSE(isRkcBik(u"017003983"_s));
    EXPECT_TRUE(isRkcBik(u"040305 0 "_s));  // blanks count as 0
    EXPECT_TRUE(isRkcBik(u"0403050"_s));    // so do missing positions
}

TEST(ClientRequisites, EveryMode)
{
    Clients c;
    c.INN = u"1122334455  "_s;
    c.KPP = u"312"_s;
    c.PAY_1 = u"Поставщик   "_s;
    c.BANK1 = u"ПАО СБЕРБАНК "_s;
    c.BIK1 = u"044525225"_s;
    c.COUNT1 = u"40702810400000000005"_s;
    c.COUNT2 = u"30101810400000000225 "_s;

    Clients none;
    none.INN = u"   "_s;
    none.PAY_1 = u"Поставщик"_s;
    none.BANK1 = u"ПАО СБЕРБАНК"_s;

    // Copied after c is filled in, so this record has the bank name and BIK and lacks just the
    // accounts.
    Clients noAccounts = c;
    noAccounts.COUNT1.clear();
    noAccounts.COUNT2 = u"   "_s;

    struct ModeCase
    {
        const char *name;
        // A reference, not a copy: the records must outlive the table of cases, as the locals
        // above do.
        const Clients &c;
        unsigned mode;
        QString text;
    };
    // Values are trimmed before use, and a label goes away with its empty INN or KPP. Just the low
    // byte selects the mode, so 0x105 acts as 5, and 8 falls back to the bare name as 0 does. Mode
    // 7 behaves differently: without a BIK the whole text is empty even though a bank name is
    // there, while missing accounts keep their labels with nothing behind them.
    const std::vector<ModeCase> cases = {
        {"0", c, 0, u"Поставщик"_s},
        {"1", c, 1, u"Поставщик"_s},
        {"2", c, 2, u"ИНН 1122334455 Поставщик"_s},
        {"3", c, 3, u"ИНН 1122334455\nПоставщик"_s},
        {"4", c, 4, u"Поставщик ИНН 1122334455"_s},
        {"5", c, 5, u"ИНН 1122334455 КПП 312 \nПоставщик"_s},
        {"6", c, 6, u"ИНН 1122334455  КПП 312"_s},
        {"7", c, 7, u"ПАО СБЕРБАНК, БИК: 044525225, р/c: 40702810400000000005, к/c: 30101810400000000225"_s},
        {"8", c, 8, u"Поставщик"_s},
        {"only the low byte counts", c, 0x105, u"ИНН 1122334455 КПП 312 \nПоставщик"_s},
        {"2 without INN", none, 2, u"Поставщик"_s},
        {"3 without INN", none, 3, u"Поставщик"_s},
        {"4 without INN", none, 4, u"Поставщик"_s},
        {"5 without INN and KPP", none, 5, u"Поставщик"_s},
        {"6 without INN and KPP", none, 6, QString()},
        {"7 without BIK", none, 7, QString()},
        {"7 without accounts", noAccounts, 7, u"ПАО СБЕРБАНК, БИК: 044525225, р/c: , к/c: "_s},
    };
    for (const ModeCase &m : cases) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(ClientRequisites(m.c, m.mode), m.text);
    }

    // With a KPP alone, mode 6 still writes the two blanks that separate it from the INN, so the
    // text starts with them; with neither value it is empty.
    Clients kppOnly = none;
    kppOnly.KPP = u"770801001"_s;
    EXPECT_EQ(ClientRequisites(kppOnly, 5), u"КПП 770801001 \nПоставщик"_s);
    EXPECT_EQ(ClientRequisites(kppOnly, 6), u"  КПП 770801001"_s);
}

TEST(ClientRequisites, CrLfToSpace)
{
    // A CR LF pair counts as one break, any other CR or LF as one each, and each break becomes one
    // blank. Breaks at the very start are dropped instead, but a blank before them ends that
    // start: " \r\nA" gives two blanks and A. Blanks at the end are cut after the replacement, so
    // "A\r\n  " ends as "A", while leading blanks stay. The long row shows that the number of
    // replacements has no small limit.
    const struct
    {
        const char *name;
        QString in;
        QString out;
    } cases[] = {
        {"CR LF", u"A\r\nB"_s, u"A B"_s},
        {"lone LF", u"A\nB"_s, u"A B"_s},
        {"lone CR", u"A\rB"_s, u"A B"_s},
        {"LF CR is two breaks", u"A\n\rB"_s, u"A  B"_s},
        {"leading break dropped", u"\r\nA"_s, u"A"_s},
        {"leading lone LF dropped", u"\nA"_s, u"A"_s},
        {"several leading breaks dropped", u"\r\n\n\rA\r\nB"_s, u"A B"_s},
        {"blank before a leading break stays", u" \r\nA"_s, u"  A"_s},
        {"only a break", u"\r\n"_s, QString()},
        {"trailing break and blanks", u"A\r\n  "_s, u"A"_s},
        {"blanks around a break kept", u"A \r\n B"_s, u"A   B"_s},
        {"no break", u"  ABC  "_s, u"  ABC"_s},
        {"empty", QString(), QString()},
        {"more than ten", u"1\r\n2\n3\r4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\n12\r\n13"_s,
         u"1 2 3 4 5 6 7 8 9 10 11 12 13"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CRLFToSpace(c.in), c.out);
    }
}

TEST(RequisitesCheck, LocalCheckAndItsQuestion)
{
    // The account ends in 5 instead of 4, which breaks its key; the other fields are valid, so
    // this is the one finding to expect.
    Clients c = client(u"5001007329"_s, u"500101001"_s, 0, u"049805123"_s, u"40702810600000001235"_s,
                       u"30101810300000000123"_s);
    c.PAY_1 = u"ООО \"Ромашка\" с очень длинным наименованием, которое длиннее восьмидесяти символов и потому обрезается"_s;
    const QString who = requisitesCheckCounterpartyText(c);
    const QString bank = requisitesCheckBankText(c);
    // Both texts have a fixed length whatever the record holds, because CheckRequisites gets no
    // record and has to take the fields back out of them.
    EXPECT_EQ(who.size(), 300);
    EXPECT_EQ(bank.size(), 350);

    const RequisitesCheckPlan plan = CheckRequisites(who, bank);
    // The plan keeps the whole name, while the question further down shows its first 80
    // characters, a cut that falls inside a word here.
    EXPECT_EQ(plan.name, c.PAY_1);
    EXPECT_EQ(plan.inn, u"5001007329"_s);
    EXPECT_EQ(plan.kpp, u"500101001"_s);
    EXPECT_EQ(plan.fizik, 0);
    EXPECT_EQ(plan.finding, u"Ошибка контрольной суммы в расчетном счете"_s);
    // An ASSERT, since the lines below dereference the optional.
    ASSERT_TRUE(plan.question.has_value());
    EXPECT_EQ(plan.question->caption, u"Сообщение"_s);
    EXPECT_EQ(plan.question->icon, MessageIcon::Error);
    EXPECT_EQ(plan.question->buttons, MessageButtons::YesNo);
    // No is the default, so confirming without a choice does not go on with a record known to hold
    // an error.
    EXPECT_EQ(plan.question->defaultButton, MessageAnswer::No);
    EXPECT_EQ(plan.question->text, u"В банковских реквизитах контрагента:|"_s + c.PAY_1.left(80).trimmed()
                                       + u"||Обнаружена ошибка:|Ошибка контрольной суммы в расчетном счете"
                                         u"||Продолжить проверку с запросом на сайт ФНС России ?"_s);

    // Sound bank requisites ask nothing; the person flag comes through.
    Clients person = client(u"500100732185"_s, u"0"_s, 1, u"049805123"_s, u"40702810600000001234"_s,
                            u"30101810300000000123"_s);
    person.PAY_1 = u"ИП Иванов"_s;
    // The same path with a valid account. The person flag has to travel inside the counterparty
    // text: without it a KPP of 0 and a 12-digit INN would belong to the wrong kind.
    const RequisitesCheckPlan ok =
        CheckRequisites(requisitesCheckCounterpartyText(person), requisitesCheckBankText(person));
    EXPECT_FALSE(ok.question.has_value());
    EXPECT_EQ(ok.finding, QString());
    EXPECT_EQ(ok.fizik, 1);
    EXPECT_EQ(ok.name, u"ИП Иванов"_s);
    EXPECT_EQ(ok.kpp, u"0"_s);
}

} // namespace
