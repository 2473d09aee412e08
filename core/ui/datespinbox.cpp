/*
 * Keeps one day number and the text of the field in step with each other. New days come in through
 * setDate(), which brings them into the range, rewrites the text and then signals. Typed text goes
 * through takeText(), which parses it and ends in the same setDate(), or puts the old text back
 * when it can't be read. Reading the date, stepping, leaving the field and Enter all run
 * takeText() first, so a half-typed entry is settled before the day is used.
 */
#include "core/ui/datespinbox.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>

#include "platform/ui/contentfit.h"
#include "platform/ui/keypadpointfilter.h"

using namespace Qt::Literals::StringLiterals;

DateSpinBox::DateSpinBox(QWidget *parent) : QAbstractSpinBox(parent), m_picture(Picture::parse(u"@d06."_s))
{
    KeypadPointFilter::install(this);
    ContentFit::setEntryPicture(this, m_picture.text());
    setAccelerated(true);
    m_date = DayNumbers::today();
    show();
}

QSize DateSpinBox::sizeHint() const
{
    // Wide enough for the widest date, not for the text it holds now.
    QSize hint = QAbstractSpinBox::sizeHint();
    hint.setWidth(std::max(hint.width(), ContentFit::neededWidth(this)));
    return hint;
}

QSize DateSpinBox::minimumSizeHint() const
{
    QSize hint = QAbstractSpinBox::minimumSizeHint();
    hint.setWidth(std::max(hint.width(), ContentFit::neededWidth(this)));
    return hint;
}

DayNumber DateSpinBox::date()
{
    takeText();
    return m_date;
}

void DateSpinBox::setDate(DayNumber date)
{
    // Day 0 passes the range check only as the blank value; without blankForZero it becomes m_min,
    // so setDate(0) on the default range gives day 1.
    const DayNumber d = date == 0 && m_blankForZero ? 0 : bounded(date);
    const bool changed = d != m_date;
    m_date = d;
    // Runs even when the day is unchanged, so that an entry in another spelling is rewritten in
    // the standard form.
    show();
    if (changed)
        Q_EMIT dateChanged(m_date);
}

void DateSpinBox::setRange(DayNumber first, DayNumber last)
{
    m_min = first;
    // Keeps m_min <= m_max, which qBound() needs: setRange(100, 50) gives the single day 100.
    m_max = qMax(first, last);
    if (m_date != 0 || !m_blankForZero)
        setDate(m_date);
}

void DateSpinBox::setBlankForZero(bool on)
{
    m_blankForZero = on;
    show();
}

DayNumber DateSpinBox::bounded(DayNumber date) const
{
    return qBound(m_min, date, m_max);
}

void DateSpinBox::show()
{
    // Inside this class show() means this refresh of the text, not QWidget::show().
    const QString text = m_date == 0 && m_blankForZero ? QString() : m_picture.formatDate(m_date);
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void DateSpinBox::takeText()
{
    const QString text = lineEdit()->text().trimmed();
    if (text.isEmpty() && m_blankForZero) {
        setDate(0);
        return;
    }
    // Untouched text is not parsed again.
    if (text == m_picture.formatDate(m_date))
        return;
    if (std::optional<DayNumber> d = m_picture.deformatDate(text); d && *d > 0)
        setDate(*d);
    else
        show();
}

void DateSpinBox::stepBy(int steps)
{
    takeText();
    // An empty field steps from today, so Up gives tomorrow.
    const DayNumber from = m_date == 0 ? DayNumbers::today() : m_date;
    setDate(from + steps);
    selectAll();
}

QValidator::State DateSpinBox::validate(QString &input, int &) const
{
    for (const QChar c : std::as_const(input))
        if (!c.isDigit() && c != u'.' && c != u',' && c != u'/' && c != u'-' && c != u' ')
            return QValidator::Invalid;
    if (input.trimmed().isEmpty())
        return m_blankForZero ? QValidator::Acceptable : QValidator::Intermediate;
    const std::optional<DayNumber> d = m_picture.deformatDate(input);
    // A date out of range is Intermediate, not Invalid, since Invalid would block the keystroke;
    // takeText() bounds it later.
    return d && *d >= m_min && *d <= m_max ? QValidator::Acceptable : QValidator::Intermediate;
}

QAbstractSpinBox::StepEnabled DateSpinBox::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    StepEnabled e = StepNone;
    if (m_date == 0 || m_date > m_min)
        e |= StepDownEnabled;
    if (m_date == 0 || m_date < m_max)
        e |= StepUpEnabled;
    return e;
}

void DateSpinBox::focusOutEvent(QFocusEvent *event)
{
    // Comes before the base class, which emits editingFinished: its listeners then find the new
    // date.
    takeText();
    QAbstractSpinBox::focusOutEvent(event);
}

void DateSpinBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        takeText();
    QAbstractSpinBox::keyPressEvent(event);
}
