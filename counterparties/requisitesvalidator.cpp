#include "counterparties/requisitesvalidator.h"

#include <QRegularExpression>

#include "core/clients.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A line break inside the program's texts; CR LF exists only in the files
// that need it.
const QString kLineBreak = u"\n"_s;

bool isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

int digit(const QString &text, int index)
{
    return text.at(index).unicode() - u'0';
}

// Sum of the digits weighted 7, 1, 3 repeating, the Bank of Russia's key rule.
bool keyHolds(const QString &digits23)
{
    static const int weights[] = {7, 1, 3};
    int sum = 0;
    for (int i = 0; i < digits23.size(); ++i)
        sum += digit(digits23, i) * weights[i % 3];
    return sum % 10 == 0;
}

int innControl(const QString &digits, const int *weights, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digit(digits, i) * weights[i];
    return sum % 11 % 10;
}

int fail(QString *message, const QString &text)
{
    if (message)
        *message = text;
    return 1;
}

void clear(QString *message)
{
    if (message)
        message->clear();
}

// Steps shared by both account checks for the BIK.
int checkBik(const QString &bik, QString *message)
{
    if (!isDigits(bik))
        return fail(message, u"БИК должен состоять из цифр"_s);
    if (bik.size() != 9)
        return fail(message, u"БИК должен быть 9-значным"_s);
    return 0;
}

// Since 2021 budget payments go to a treasury account (20 digits, beginning
// 03) at a bank whose BIK begins 01. Such an account does not satisfy the
// settlement-account key under either rule, so refusing it would flag every
// tax payment as wrong: its key is not checked.
bool isTreasuryAccount(const QString &account, const QString &bik)
{
    return account.startsWith(u"03"_s) && bik.startsWith(u"01"_s);
}

struct Requisites
{
    QString inn;
    QString kpp;
    quint8 fizik = 0;
    QString bik;
    QString account;
    QString corrAccount;
};

int checkBankRequisites(const Requisites &r, bool withIdentity, int separatorChoice,
                        QString *message, const BikDirectoryLookup &lookup)
{
    clear(message);
    const QString separator = separatorChoice == 1 ? kLineBreak : u" "_s;

    if (withIdentity) {
        if (CheckINN(r.inn, r.fizik, message))
            return 1;
        if (CheckKPP(r.kpp, r.fizik, message))
            return 1;
    }
    if (CheckAccount(r.account, r.bik, message))
        return 1;
    if (CheckCorrAccount(r.corrAccount, r.bik, message))
        return 1;

    clear(message);
    const QString bik = r.bik.trimmed();
    const bool noAccount = r.account.trimmed().isEmpty();
    const bool noCorr = r.corrAccount.trimmed().isEmpty();
    if (noAccount && !noCorr)
        return fail(message, u"Есть к/c - нет р/c"_s);
    if ((!noAccount || !noCorr) && bik.isEmpty())
        return fail(message, u"Есть счета (р/c или к/c)"_s + separator + u"- нет БИК"_s);
    // A bank without any account is reported too; a cash settlement centre
    // has no correspondent account and needs none.
    if (!bik.isEmpty() && !isRkcBik(bik) && noCorr)
        return fail(message, u"Есть БИК - нет к/c счета"_s);

    if (!bik.isEmpty() && lookup && lookup(bik.left(9)) == BikLookup::NotFound)
        return fail(message, u"Неизвестный банк"_s + separator + u"(см. справочник БИК)"_s);
    return 0;
}

} // namespace

int CheckINN(const QString &inn, quint8 fizik, QString *message)
{
    clear(message);
    QString text = inn.left(20).trimmed();
    if (text.isEmpty())
        return 0;

    const int n = text.size();
    if (n < 10 || n > 13)
        return fail(message, u"Ошибка в длине ИНН"_s);
    if (n == 11 || n == 13) {
        // A number with the one-letter prefix of a foreign organisation.
        if (text.at(0) != u'F')
            return fail(message, u"Ошибка в длине ИНН"_s);
        text = text.mid(1);
    }
    if (!isDigits(text))
        return fail(message, u"ИНН должен быть цифровым"_s);
    if (fizik != 0 && text.size() == 10)
        return fail(message, u"ИНН не соответствует физическому лицу"_s);
    if (fizik == 0 && text.size() == 12)
        return fail(message, u"ИНН не соответствует юридическому лицу"_s);

    if (text.size() == 10) {
        static const int w10[] = {2, 4, 10, 3, 5, 9, 4, 6, 8};
        if (innControl(text, w10, 9) != digit(text, 9))
            return fail(message, u"Ошибка в 10-ом разряде ИНН организации"_s);
    } else {
        static const int w11[] = {7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
        static const int w12[] = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
        if (innControl(text, w11, 10) != digit(text, 10))
            return fail(message, u"Ошибка в 11-ом разряде ИНН физического лица"_s);
        if (innControl(text, w12, 11) != digit(text, 11))
            return fail(message, u"Ошибка в 12-ом разряде ИНН физического лица"_s);
    }
    return 0;
}

int CheckKPP(const QString &kpp, quint8 fizik, QString *message)
{
    clear(message);
    const QString text = kpp.trimmed();
    if (text.isEmpty())
        return 0;
    if (text == u"0"_s) {
        // A natural person has no KPP and writes "0" in its place.
        if (fizik == 0)
            return fail(message, u"Не правильный КПП для ЮЛ"_s);
        return 0;
    }
    if (text.size() != 9)
        return fail(message, u"Ошибка в длине КПП"_s);
    // Positions 5 and 6 (the reason code) may be capital Latin letters: the
    // tax service issues such KPPs, and a nine-digit rule refuses real companies.
    static const QRegularExpression pattern(u"^[0-9]{4}[0-9A-Z]{2}[0-9]{3}$"_s);
    if (!pattern.match(text).hasMatch())
        return fail(message, u"КПП должен состоять из цифр"_s);
    return 0;
}

bool isRkcBik(const QString &bik)
{
    QString tail = bik.mid(6, 3);
    tail.replace(u' ', u'0');
    while (tail.size() < 3)
        tail.append(u'0');
    return tail == u"000"_s || tail == u"001"_s || tail == u"002"_s;
}

int CheckAccount(const QString &account, const QString &bik, QString *message)
{
    clear(message);
    const QString acc = account.left(30).trimmed();
    const QString b = bik.left(20).trimmed();
    if (acc.isEmpty() || b.isEmpty())
        return 0;
    // A letter in the sixth position (a currency-account convention) is
    // refused here like any other non-digit.
    if (!isDigits(acc))
        return fail(message, u"р/c должен состоять из цифр"_s);
    if (acc.size() != 20)
        return fail(message, u"р/с должен быть 20-значным"_s);
    if (checkBik(b, message))
        return 1;
    if (isTreasuryAccount(acc, b))
        return 0;

    const QString prefix = isRkcBik(b) ? u"0"_s + b.mid(4, 2) : b.mid(6, 3);
    if (!keyHolds(prefix + acc))
        return fail(message, u"Ошибка контрольной суммы в расчетном счете"_s);
    return 0;
}

int CheckCorrAccount(const QString &corrAccount, const QString &bik, QString *message)
{
    clear(message);
    const QString acc = corrAccount.left(30).trimmed();
    const QString b = bik.left(20).trimmed();
    if (acc.isEmpty() || b.isEmpty())
        return 0;
    if (!isDigits(acc))
        return fail(message, u"к/c должен состоять из цифр"_s);
    if (acc.size() != 20)
        return fail(message, u"к/с должен быть 20-значным"_s);
    if (checkBik(b, message))
        return 1;
    if (isRkcBik(b))
        return fail(message, u"Для РКЦ указан корр. счет"_s);
    // The single treasury account (40102...) of a treasury bank stands in the
    // correspondent account and satisfies this same key.
    if (!keyHolds(u"0"_s + b.mid(4, 2) + acc))
        return fail(message, u"Ошибка контрольной суммы в корреспонденском счете"_s);
    return 0;
}

int CheckBankRequisites(const Clients &client, int separatorChoice, QString *message,
                        const BikDirectoryLookup &lookup)
{
    Requisites r;
    r.inn = client.INN.left(20);
    r.kpp = client.KPP.left(20);
    r.fizik = client.FIZIK;
    r.bik = client.BIK1.left(20);
    r.account = client.COUNT1.left(30);
    r.corrAccount = client.COUNT2.left(30);
    return checkBankRequisites(r, true, separatorChoice, message, lookup);
}

int CheckBankRequisites(const QString &bankText, int separatorChoice, QString *message,
                        const BikDirectoryLookup &lookup)
{
    Requisites r;
    r.bik = bankText.mid(0, 20);
    r.account = bankText.mid(20, 30);
    r.corrAccount = bankText.mid(70, 30);
    return checkBankRequisites(r, false, separatorChoice, message, lookup);
}
