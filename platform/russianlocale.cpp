/*
 * Supplies Russian month names and button captions by splitting fixed comma-separated lists, and
 * sets Qt's default locale.
 */
#include "platform/russianlocale.h"

#include <QLocale>

using namespace Qt::Literals::StringLiterals;

QStringList RussianLocale::monthNames()
{
    return u"Января,Февраля,Марта,Апреля,Мая,Июня,Июля,Августа,Сентября,Октября,Ноября,Декабря"_s.split(u',');
}

QStringList RussianLocale::shortMonthNames()
{
    return u"Янв,Фев,Мар,Апр,Май,Июн,Июл,Авг,Сен,Окт,Ноя,Дек"_s.split(u',');
}

QString RussianLocale::monthName(int month)
{
    const QStringList names = monthNames();
    // Months count from 1 and the list from 0: month 3 reads index 2, "Марта".
    return month >= 1 && month <= names.size() ? names.at(month - 1) : QString();
}

QString RussianLocale::shortMonthName(int month)
{
    const QStringList names = shortMonthNames();
    return month >= 1 && month <= names.size() ? names.at(month - 1) : QString();
}

QStringList RussianLocale::standardButtonCaptions()
{
    return u"&OK,&1. Да,&2. Нет,Пре&рвать,&Повторить,&Игнорировать,&Отменить,&Справка"_s.split(u',');
}

QString RussianLocale::buttonCaption(StandardButton button)
{
    // The enum value is the list index, so both must keep the same order: Abort is 3 and gives
    // "Пре&рвать".
    return standardButtonCaptions().at(button);
}

void RussianLocale::apply()
{
    // Only QLocale objects default-constructed after this call pick it up.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}
