/*
 * Puts the doubts about a document to the user before printing: the bank requisites of payer and
 * recipient, the budget code, then a document number already used. Every finding is a question;
 * the first No ends the run with 0, while 1 lets printing go on. The code and number checks are
 * passed over when their table cannot be opened.
 */
#include "payments/veskchecks.h"

#include <algorithm>

#include <QDate>

#include "core/bikcode.h"
#include "core/clients.h"
#include "core/codkbk.h"
#include "core/tablemanagers.h"
#include "platform/daynumber.h"
#include "platform/fieldtext.h"
#include "platform/messagebox.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString PrintQuestion = u"Продолжить подготовку документа к печати ?"_s;

bool ask(const QString &text)
{
    // No is preset, so going on takes a deliberate Yes.
    return askYesNo(text, u"Сообщение"_s, DefaultAnswer::No);
}

QString kbkText(const QString &t, const QString &finding)
{
    return u"Указанный в документе код КБК: "_s + t + u"|"_s + finding + u"||"_s + PrintQuestion;
}

// The requisites question of one party; true to go on.
bool checkParty(const Clients &party, const QString &heading, const BikDirectoryLookup &lookup)
{
    // A party record with number 0 is not checked and raises no question.
    if (party.NOMER == 0)
        return true;
    QString finding;
    if (CheckBankRequisites(party, 0, &finding, lookup) == 0)
        return true;
    finding = FieldText::cut(finding, 100);
    return ask(heading + FieldText::clip(FieldText::cut(party.PAY_1, 60)) + u"||"_s + u"Обнаружена ошибка:|"_s
               + FieldText::clip(finding) + u"||"_s + PrintQuestion);
}

} // namespace

namespace VeskChecks {

// Both bounds are the document itself with two key parts, so the read covers just the records that
// equal it in the first two parts of KEY_3. The callback returns true to read on and false to stop
// at the first hit. An empty optional means no reuse; an error means the read failed.
Result<std::optional<Vesk>> findNumberReuse(Table<Vesk> &docs, const Vesk &doc, bool wiredOnly)
{
    std::optional<Vesk> found;
    KeyRead<Vesk> read;
    read.key = Vesk::KEY_3;
    read.lower = &doc;
    read.lowerParts = 2;
    read.upper = &doc;
    read.upperParts = 2;
    auto r = docs.forEach(read, [&](const TableRow<Vesk> &row) {
        // The document itself, once stored, lies in this range and must not count as its own
        // reuse.
        if (row.rec.NUMBER == doc.NUMBER)
            return true;
        if (wiredOnly && row.rec.D_BANK <= 0)
            return true;
        found = row.rec;
        return false;
    });
    if (!r)
        return r.error();
    return found;
}

QString reuseText(const Vesk &other, const QString &question)
{
    const QDate date = DayNumbers::toDate(other.DATEX);
    return u"Номер платежного документа: "_s + QString::number(other.NOMER) + u" уже был использован "_s
        + (date.isValid() ? date.toString(u"dd.MM.yyyy"_s) : QString()) + u" г. !||"_s + question;
}

BikDirectoryLookup bikLookup(TableManagers &tables)
{
    // The returned function keeps this pointer, so the table managers must outlive it.
    TableManagers *t = &tables;
    return [t](const QString &bik) {
        auto banks = t->table<BIKCode>();
        if (!banks)
            return BikLookup::DirectoryEmpty;
        auto first = banks.value()->first(BIKCode::BY_BIK);
        // An empty or unreadable directory is reported apart from a missing code; otherwise every
        // code would come back as NotFound.
        if (!first || !first.value())
            return BikLookup::DirectoryEmpty;
        BIKCode probe;
        probe.NEWNUM = bik;
        return banks.value()->fetch(BIKCode::BY_BIK, probe) ? BikLookup::Found : BikLookup::NotFound;
    };
}

} // namespace VeskChecks

int CheckBeforePrint(TableManagers &tables, int checkFlag, const Vesk &doc, const Clients &payer,
                     const Clients &recipient, const QString &kbk)
{
    if (checkFlag == 0)
        return 1;
    const BikDirectoryLookup lookup = VeskChecks::bikLookup(tables);

    if (!checkParty(payer, u"В банковских реквизитах предприятия:| "_s, lookup))
        return 0;
    if (!checkParty(recipient, u"В банковских реквизитах контрагента:| "_s, lookup))
        return 0;

    const QString t = kbk.trimmed();
    if (!t.isEmpty()) {
        // The three tests of the code are independent: 19 characters with a letter among them,
        // absent from a filled directory, bring three questions in turn, as long as each is
        // answered Yes.
        if (FieldText::clip(kbk).size() != 20
            && !ask(kbkText(t, u"ошибочен. Правильная длина кода - 20 символов !"_s)))
            return 0;
        // Compared with '0' to '9' directly, because QChar::isDigit also accepts the digits of
        // other scripts.
        const bool digitsOnly = std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!digitsOnly && !ask(kbkText(t, u"ошибочен. Код КБК должен состоять только из цифр !"_s)))
            return 0;
        if (auto codes = tables.table<CodKBK>()) {
            auto first = codes.value()->first(CodKBK::BYNUMBER);
            // With an empty directory any code would be missing, so the look-up is made only when
            // it holds a record.
            if (first && first.value()) {
                CodKBK probe;
                probe.NUMBER = t;
                if (!codes.value()->fetch(CodKBK::BYNUMBER, probe)
                    && !ask(kbkText(t, u"ошибочен или отсутствует в справочнике кодов бюджета !"_s)))
                    return 0;
            }
        }
    }

    // wiredOnly is false here, so a document not yet wired also counts as using the number. A
    // failed read raises no question.
    if (auto docs = tables.table<Vesk>()) {
        auto other = VeskChecks::findNumberReuse(*docs.value(), doc, false);
        if (other && other.value() && !ask(VeskChecks::reuseText(*other.value(), PrintQuestion)))
            return 0;
    }
    return 1;
}
