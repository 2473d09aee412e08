/*
 * Keeps one working date for the process and turns day numbers into period starts and Russian date
 * texts. 0 means "not set": SetWorkDate() stores it for a date out of range, and GetWorkDate()
 * then answers with today. PeriodStartDate() counts from that answer, while the text functions
 * work only from their arguments.
 */
#include "workdate.h"

#include <atomic>

#include <QDate>

using namespace Qt::Literals::StringLiterals;

namespace {

// Written by start-up and the working-date dialog, read by every thread: a
// whole-value atomic store is all the synchronisation it needs.
std::atomic<DayNumber> g_workDate{0};

// The callers here pass only days 1, 10 and 20, which every month has.
DayNumber dayOf(int year, int month, int day)
{
    return DayNumbers::fromDate(QDate(year, month, day));
}

} // namespace

void SetWorkDate(DayNumber date)
{
    const bool inRange = date >= DayNumbers::Min1900 && date <= DayNumbers::Max2090;
    g_workDate.store(inRange ? date : 0, std::memory_order_relaxed);
}

DayNumber GetWorkDate()
{
    // Loaded once, so the value tested is the value returned even if another thread stores a new
    // date in between.
    const DayNumber date = g_workDate.load(std::memory_order_relaxed);
    return date > 0 ? date : DayNumbers::today();
}

DayNumber PeriodStartDate(quint16 periodCode)
{
    // Read once, so the whole calculation uses one date even if the working date changes
    // meanwhile.
    const DayNumber work = GetWorkDate();
    const QDate date = DayNumbers::toDate(work);
    switch (periodCode) {
    case 0:
        return work;
    case 91:
        return dayOf(date.year(), 1, 1);
    case 92:
        // Integer division finds the quarter's first month: August gives (8 - 1) / 3 * 3 + 1 = 7,
        // so 1 July.
        return dayOf(date.year(), (date.month() - 1) / 3 * 3 + 1, 1);
    case 93:
        return dayOf(date.year(), date.month(), 1);
    case 94: {
        const int day = date.day();
        // Start of the ten-day part: day 9 gives 1, days 10 to 19 give 10, and day 20 onwards
        // gives 20, also on the 31st.
        return dayOf(date.year(), date.month(), day < 10 ? 1 : day < 20 ? 10 : 20);
    }
    case 95:
        // Back to Monday: on a Thursday weekDay() is 4, so 3 days are taken off.
        return work - DayNumbers::weekDay(work) + 1;
    // Any other code is a number of days back: 7 is one week before the working date.
    default: {
        // A code near 65535 (a negative spin value stored unsigned) reaches
        // back before the first day numbers: keep the result a real date.
        const DayNumber start = work - periodCode;
        return start > 0 ? start : 1;
    }
    }
}

QString WeekDayName(DayNumber date, int mode)
{
    if (date == 0)
        return {};
    static const QString shortNames[] = {u"Пн"_s, u"Вт"_s, u"Ср"_s, u"Чт"_s, u"Пт"_s, u"Сб"_s, u"Вс"_s};
    static const QString fullNames[] = {u"Понедельник"_s, u"Вторник"_s, u"Среда"_s, u"Четверг"_s,
                                        u"Пятница"_s, u"Суббота"_s, u"Воскресенье"_s};
    const int weekDay = DayNumbers::weekDay(date); // Monday 1 .. Sunday 7
    switch (mode) {
    case 1:
        return shortNames[weekDay - 1];
    case 2:
        return fullNames[weekDay - 1];
    default:
        return QString::number(weekDay);
    }
}

// `value` is a day number in modes 1 to 3 but a month number in modes 4 and 5: MonthName(3, 4) is
// "март", while MonthName(3, 1) takes the month of day number 3.
QString MonthName(qint32 value, int mode)
{
    if (value == 0)
        return {};
    static const QString genitive[] = {u"января"_s, u"февраля"_s, u"марта"_s, u"апреля"_s,
                                       u"мая"_s, u"июня"_s, u"июля"_s, u"августа"_s,
                                       u"сентября"_s, u"октября"_s, u"ноября"_s, u"декабря"_s};
    static const QString capitalised[] = {u"Январь"_s, u"Февраль"_s, u"Март"_s, u"Апрель"_s,
                                          u"Май"_s, u"Июнь"_s, u"Июль"_s, u"Август"_s,
                                          u"Сентябрь"_s, u"Октябрь"_s, u"Ноябрь"_s, u"Декабрь"_s};
    static const QString prepositional[] = {u"январе"_s, u"феврале"_s, u"марте"_s, u"апреле"_s,
                                            u"мае"_s, u"июне"_s, u"июле"_s, u"августе"_s,
                                            u"сентябре"_s, u"октябре"_s, u"ноябре"_s, u"декабре"_s};
    static const QString nominative[] = {u"январь"_s, u"февраль"_s, u"март"_s, u"апрель"_s,
                                         u"май"_s, u"июнь"_s, u"июль"_s, u"август"_s,
                                         u"сентябрь"_s, u"октябрь"_s, u"ноябрь"_s, u"декабрь"_s};
    const QString *forms = nullptr;
    int month = 0;
    switch (mode) {
    case 1:
    case 2:
    case 3:
        // A date before the first day number has no month: December's form.
        month = DayNumbers::toDate(value).month();
        forms = mode == 1 ? genitive : mode == 2 ? capitalised : prepositional;
        break;
    case 4:
    case 5:
        month = value;
        forms = mode == 4 ? nominative : capitalised;
        break;
    default:
        // Leaves before `forms`, still null, could be indexed.
        return {};
    }
    // Month 8 gives index 7; 12 and anything outside 1 to 12 give 11, so the index stays inside
    // the arrays.
    const int index = month >= 1 && month <= 11 ? month - 1 : 11;
    return forms[index];
}

// For 5 March 2024, mode 1 gives `" 05 "  марта  2024 г.` and mode 2 gives `"05" марта 2024 г.`.
// Date 0 gives the same layout with underscores for the missing parts; any other mode gives an
// empty string.
QString DateInWordsQuoted(DayNumber date, int mode)
{
    if (mode != 1 && mode != 2)
        return {};
    const bool display = mode == 1;
    if (date == 0)
        return display ? u"\" __ \" __________ 20 __ г."_s : u"\"__\" __________ 20 __ г."_s;
    const QDate d = DayNumbers::toDate(date);
    const QString day = QString::number(d.day()).rightJustified(2, u'0');
    const QString year = QString::number(d.year()).rightJustified(4, u'0');
    const QString month = MonthName(date, 1);
    if (display)
        return u"\" "_s + day + u" \"  "_s + month + u"  "_s + year + u" г."_s;
    return u"\""_s + day + u"\" "_s + month + u' ' + year + u" г."_s;
}
