/*
 * Lets the user change a date part by part, with a column of buttons each for day, month and year.
 * Whatever the source of a change, it passes through setDate(), which corrects the date and
 * refreshes the texts, so m_date is the one state behind labels and buttons. The payload is
 * corrected in the constructor, before any widget exists, and setUp() draws it once the buttons
 * are there. The caller gets m_date only on a confirmed finish; a cancel carries no date.
 */
#include "core/ui/calendarbig.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/calendarmonth.h"
#include "core/ui/dialogkeys.h"
#include "platform/ui/programicon.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

CalendarBig::CalendarBig(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setPresentation(Presentation::TopLevel);
    setHighlightsFocus(true);
    DayNumber start = 0;
    if (const auto *date = std::any_cast<DayNumber>(&call.payload))
        start = *date;
    // A missing payload or one of another type leaves start at 0, and goes through the same
    // correction as later changes.
    m_date = CalendarMonth::correctedBigDate(start);
}

// Pads the day to two digits, so day 9 reads "09" within the quotes. An invalid date gives an
// empty text.
QString CalendarBig::dateText(DayNumber date)
{
    const QDate d = DayNumbers::toDate(date);
    if (!d.isValid())
        return {};
    return u"\""_s + QString::number(d.day()).rightJustified(2, u'0') + u"\"  "_s + MonthName(date, 1) + u"  "_s
           + QString::number(d.year()) + u" г."_s;
}

bool CalendarBig::setUp()
{
    setCaption(u"Изменить дату ?"_s);
    auto *layout = new QVBoxLayout(this);
    m_weekDay = new QLabel(this);
    m_weekDay->setObjectName(u"LOC:DN"_s);
    m_weekDay->setAlignment(Qt::AlignCenter);
    m_dateText = new QLabel(this);
    m_dateText->setObjectName(u"LOC:SDATE"_s);
    m_dateText->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_weekDay);
    layout->addWidget(m_dateText);

    auto makeButton = [this](const QString &id, const QString &icon, const QString &text, const QString &tip = {}) {
        auto *b = new QPushButton(ProgramIcon::named(icon), text, this);
        b->setObjectName(id);
        if (!tip.isEmpty())
            b->setToolTip(tip);
        // The object names double as keys for button(), so they have to stay unique within the
        // window.
        m_buttons.append(b);
        return b;
    };
    auto *grid = new QGridLayout;
    struct Column
    {
        Part part;
        const char16_t *up;
        const char16_t *big;
        const char16_t *down;
    };
    // The order here is the order of the columns on screen, and each row ties three button names
    // to the part they change.
    static const Column columns[3] = {
        {Day, u"B1", u"BDAY", u"B7"}, {Month, u"B2", u"BMONTH", u"B8"}, {Year, u"B3", u"BYEAR", u"B9"}};
    QFont bigFont = font();
    bigFont.setPointSizeF(bigFont.pointSizeF() * 2.5);
    bigFont.setBold(true);
    for (int c = 0; c < 3; ++c) {
        const Column &col = columns[c];
        QPushButton *up = makeButton(QString::fromUtf16(col.up), u"above.ico"_s, {});
        QPushButton *big = makeButton(QString::fromUtf16(col.big), {}, {});
        QPushButton *down = makeButton(QString::fromUtf16(col.down), u"below.ico"_s, {});
        // Without an icon the button would be blank, as it is created with no text; an arrow
        // character stands in.
        if (up->icon().isNull())
            up->setText(u"▲"_s);
        if (down->icon().isNull())
            down->setText(u"▼"_s);
        big->setFont(bigFont);
        big->setMinimumHeight(64);
        // Copied so that the lambdas hold the value itself and not a loop variable that is gone
        // when a button is clicked.
        const Part part = col.part;
        connect(up, &QPushButton::clicked, this, [this, part] { step(part, 1); });
        connect(down, &QPushButton::clicked, this, [this, part] { step(part, -1); });
        connect(big, &QPushButton::clicked, this, [this, part] { takeTodayPart(part); });
        grid->addWidget(up, 0, c);
        grid->addWidget(big, 1, c);
        grid->addWidget(down, 2, c);
        (part == Day ? m_dayButton : part == Month ? m_monthButton : m_yearButton) = big;
    }
    layout->addLayout(grid);

    auto *bottom = new QHBoxLayout;
    QPushButton *ok = makeButton(u"OK"_s, u"Ok.ico"_s, u"Да"_s, u"Изменить рабочую дату"_s);
    QPushButton *today = makeButton(u"CURRENT"_s, u"default.ico"_s, u"Сегодня"_s);
    QPushButton *cancel = makeButton(u"CANCEL"_s, u"Cancel.ico"_s, u"Нет"_s, u"Отказаться от изменений"_s);
    ok->setDefault(true);
    bottom->addWidget(ok);
    bottom->addWidget(today);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, [this] { finish(Response::Completed, m_date); });
    connect(cancel, &QPushButton::clicked, this, [this] { finish(Response::Cancelled); });
    // Takes today from DayNumbers, while the small calendar's button of the same caption goes to
    // the working date.
    connect(today, &QPushButton::clicked, this, [this] { setDate(DayNumbers::today()); });

    // The date is already set by the constructor; this fills the labels and big buttons for the
    // first time.
    show();
    ok->setFocus();
    return true;
}

QPushButton *CalendarBig::button(const QString &id) const
{
    for (QPushButton *b : m_buttons)
        if (b->objectName() == id)
            return b;
    return nullptr;
}

// Stores the corrected date, which can differ from the one passed in, so callers should read
// date() afterwards.
void CalendarBig::setDate(DayNumber date)
{
    m_date = CalendarMonth::correctedBigDate(date);
    show();
}

// Works on the whole date, so a day step carries over: one up from 31.01.2009 gives 01.02.2009.
void CalendarBig::step(Part part, int direction)
{
    switch (part) {
    case Day: setDate(m_date + direction); break;
    case Month: setDate(CalendarMonth::addMonths(m_date, direction)); break;
    case Year: setDate(CalendarMonth::addYears(m_date, direction)); break;
    }
}

// Replaces one part and keeps the other two, then fits the day to the resulting month.
void CalendarBig::takeTodayPart(Part part)
{
    const QDate now = DayNumbers::toDate(DayNumbers::today());
    const QDate d = DayNumbers::toDate(m_date);
    int year = d.year();
    int month = d.month();
    int day = d.day();
    switch (part) {
    case Day: day = now.day(); break;
    case Month: month = now.month(); break;
    case Year: year = now.year(); break;
    }
    // Without this limit the parts could form an invalid date. On 31.03.2009, taking the month in
    // a February asks for 31.02.2009, and the day drops to 28.
    day = qMin(day, CalendarMonth::daysIn(year, month));
    QApplication::beep();
    setDate(DayNumbers::fromDate(QDate(year, month, day)));
}

// Refreshes the texts and doesn't make the window visible. It hides QWidget::show(), which isn't
// virtual, so an unqualified show() inside this class means this method.
void CalendarBig::show()
{
    // setDate() may be called before setUp() has made the widgets; the date is then only stored.
    if (!m_weekDay)
        return;
    const QDate d = DayNumbers::toDate(m_date);
    m_weekDay->setText(WeekDayName(m_date, 2));
    m_dateText->setText(dateText(m_date));
    m_dayButton->setText(QString::number(d.day()).rightJustified(2, u'0'));
    m_monthButton->setText(QString::number(d.month()).rightJustified(2, u'0'));
    m_yearButton->setText(QString::number(d.year()));
}

void CalendarBig::keyPressEvent(QKeyEvent *event)
{
    // The dialog keys get the same two endings as the "Нет" and "Да" buttons. A key that is not
    // handled there goes on to the base class.
    if (DialogKeys::handle(this, event, [this] { finish(Response::Cancelled); }, [this] { finish(Response::Completed, m_date); }))
        return;
    WindowProcedure::keyPressEvent(event);
}
