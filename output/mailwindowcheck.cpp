/*
 * Runs four checks over the mail window's input and gives back the first refusal, together with
 * the field it concerns and the texts to show for it.
 */
#include "output/mailwindowcheck.h"

#include "output/mailaccount.h"
#include "output/mailaddress.h"

using namespace Qt::Literals::StringLiterals;

std::optional<MailWindowRefusal> checkMailWindow(const QString &from, const QString &to, const QString &text)
{
    const QString notSent = u"Сообщение не отправлено"_s;
    const QString fix = u"Исправить"_s;
    if (CheckEMail(from) != 0)
        return MailWindowRefusal{MailWindowRefusal::From, u"Указан некорректный адрес e-mail отправителя !"_s, notSent,
                                 fix};
    // The address is trimmed and lower-cased just for this lookup, so the list has to hold
    // lower-case entries. A reserved sender is refused even though CheckEMail accepted it above.
    if (MailSettings::reservedSenderList().contains(from.trimmed().toLower()))
        return MailWindowRefusal{MailWindowRefusal::From,
                                 u"Укажите в поле ОТ КОГО свой реальный почтовый адрес - иначе Вы не сможете "
                                 u"получить ответ !"_s,
                                 u"Сообщение"_s, u"&1. Закрыть"_s};
    if (CheckEMail(to) != 0)
        return MailWindowRefusal{MailWindowRefusal::To, u"Указан некорректный адрес e-mail получателя !"_s, notSent,
                                 fix};
    // A message made of blanks alone counts as empty.
    if (text.trimmed().isEmpty())
        return MailWindowRefusal{MailWindowRefusal::Text, u"Вы забыли ввести сообщение !"_s, notSent, fix};
    return std::nullopt;
}
