/*
 * Defines the settings that hold the contact addresses, each with a built-in default, and
 * assembles the start texts of a support mail from them.
 */
#include "makeraddresses.h"

using namespace Qt::Literals::StringLiterals;

namespace MakerAddresses {

Setting<QString> webSite()
{
    return {u"WebSite"_s, u"https://orlam.example.ru"_s, u"Frame"_s, SettingKind::Config};
}

Setting<QString> messengerLink()
{
    return {u"MessengerLink"_s, u"https://orlam.example.ru/support"_s, u"Frame"_s, SettingKind::Config};
}

Setting<QString> supportAddress()
{
    return {u"SupportEmail"_s, u"support@orlam.example.ru"_s, u"Frame"_s, SettingKind::Config};
}

QString mailSubject()
{
    return u"Вопрос по программе Orlam «Кирлепа»"_s;
}

QStringList supportMailParams()
{
    // The order is fixed by position, and the empty last text keeps the place of the body.
    return {supportAddress().value(), mailSubject(), QString()};
}

} // namespace MakerAddresses
