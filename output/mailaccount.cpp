/*
 * Describes the mail settings and fills a MailParams from them. Each accessor returns a Setting
 * object, whose value is read when it is used. FillMailAccount copies the server part, and
 * DefaultMailAccount calls it first and then looks for a sender, falling back in the end on the
 * login that was just filled in.
 */
#include "output/mailaccount.h"

#include <QRegularExpression>

#include "core/clients.h"
#include "core/loadcurrentsetup.h"
#include "core/setup.h"
#include "core/tablemanagers.h"
#include "output/mailaddress.h"

using namespace Qt::Literals::StringLiterals;

namespace MailSettings {

namespace {
// Puts a setting into the "Mail" section. T must be named where the default is {}, as it cannot be
// deduced from empty braces.
template <typename T>
Setting<T> config(const char *name, T defaultValue)
{
    return Setting<T>{QString::fromLatin1(name), std::move(defaultValue), u"Mail"_s, SettingKind::Config};
}
} // namespace

Setting<QString> host() { return config<QString>("Host", {}); }
Setting<int> port() { return config("Port", 465); }
Setting<int> tls() { return config("Tls", 1); }
Setting<QString> login() { return config<QString>("Login", {}); }
Setting<int> connectTimeout() { return config("ConnectTimeout", 30); }
Setting<int> timeout() { return config("Timeout", 300); }
Setting<int> readReceipt() { return config("ReadReceipt", 0); }
Setting<int> reportErrors() { return config("ReportErrors", 1); }
Setting<bool> allowPlainLogin() { return config("AllowPlainLogin", false); }
Setting<QString> footerLine() { return config<QString>("FooterLine", u"Бесплатные программы для учета в Вашем бизнесе"_s); }
Setting<QString> footerWebAddress() { return config<QString>("FooterWebAddress", u"http://www.tarvelo.ru"_s); }
Setting<QString> reservedSenders() { return config<QString>("ReservedSenders", {}); }

QStringList reservedSenderList()
{
    QStringList list;
    // A run of separators counts as one: "A; B,,c" gives a, b and c. The entries are lower-case,
    // so an address must be lowered too before it is compared with them.
    static const QRegularExpression separators(u"[;,\\s]+"_s);
    for (const QString &a : reservedSenders().value().split(separators, Qt::SkipEmptyParts))
        list.append(a.trimmed().toLower());
    return list;
}

Setting<QString> rememberedSender() { return Setting<QString>{u"_FromSEMail_"_s, QString()}; }

QString passwordKey(const QString &login)
{
    // Trimmed just as FillMailAccount trims USER, so a stray blank in the login does not lead to
    // another key.
    return u"Mail/"_s + login.trimmed();
}

} // namespace MailSettings

void FillMailAccount(MailParams &params)
{
    params.HOST = MailSettings::host().value().trimmed();
    params.PORT = MailSettings::port().value();
    params.USER = MailSettings::login().value().trimmed();
    // The password is not filled in here, and one left in params from before must not go with this
    // account.
    params.PASS.clear();
    // Limited before the cast to one byte: 300 becomes 255, where a bare cast would give 44, and a
    // negative number becomes 0.
    params.SSL = quint8(qBound(0, MailSettings::tls().value(), 255));
    params.CONTIME = quint8(qBound(0, MailSettings::connectTimeout().value(), 255));
    // Any number but 0 becomes 1; casting the number itself would turn 256 into 0.
    params.FREQUEST = quint8(MailSettings::readReceipt().value() != 0);
    params.FERROR = quint8(MailSettings::reportErrors().value() != 0);
}

void DefaultMailAccount(MailParams &params, qint32 firm)
{
    FillMailAccount(params);
    // CheckEMail gives 0 for an address it accepts.
    auto usable = [](const QString &a) { return !a.isEmpty() && CheckEMail(a) == 0; };
    // The remembered sender wins; the firm's address is looked up only when that one is blank or
    // rejected.
    params.FROM = MailSettings::rememberedSender().value().trimmed();
    if (!usable(params.FROM)) {
        params.FROM.clear();
        TableManagers tables;
        qint32 number = firm;
        // Firm 0 stands for the default firm of the current setup. If that is 0 as well, no table
        // is opened.
        if (number == 0) {
            SetUp setUp;
            LoadCurrentSetup(tables, setUp);
            number = setUp.PAY_OUT_DEFAULT;
        }
        if (number != 0)
            if (auto firms = tables.table<Clients2>()) {
                Clients2 probe;
                // The number is the only field set, as the record is sought by the BY_NUMBER key.
                probe.NOMER = number;
                // If the table does not open or the firm is not found, FROM stays empty and the
                // login below steps in.
                if (auto found = firms.value()->fetch(Clients2::BY_NUMBER, probe))
                    params.FROM = found->rec.EMAIL.trimmed();
            }
    }
    // The firm's address has to pass the same check. The login is taken unchecked, so FROM can end
    // up empty when no login is set.
    if (!usable(params.FROM))
        params.FROM = params.USER;
}
