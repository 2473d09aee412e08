/*
 * Keeps the state of a list control and tells a derived widget about changes through the virtual
 * hooks. The look setters, except the one for the tip, call their hook only when the value
 * differs; format, tip and icons notify on each accepted call.
 */
#include "platform/listcontrol.h"

ListControl::ListControl()
{
    m_icons.resize(IconSlots);
}

ListControl::~ListControl() = default;

void ListControl::setFormat(const ListFormat &format)
{
    m_format = format;
    // A copy taken while no design is kept yet, so later formats and editFormat() leave it alone.
    if (m_design.isEmpty())
        m_design = format;
    layoutChanged();
}

bool ListControl::narrowedByUser(int column) const
{
    if (column < 0 || column >= m_format.columns.size())
        return false;
    const ListColumn &c = m_format.columns.at(column);
    const int design = m_design.columnOfField(c.field);
    // Columns are matched by field, not position, and field 0 does not count. With a design width
    // of 80, a width of 60 is narrowed; 80 or 100 is not.
    return c.field > 0 && design >= 0 && c.width < m_design.columns.at(design).width;
}

bool ListControl::setFormatText(QStringView text)
{
    std::optional<ListFormat> f = ListFormat::parse(text);
    if (!f)
        return false;
    setFormat(*f);
    return true;
}

void ListControl::setFont(const QString &family, int size)
{
    if (m_fontFamily == family && m_fontSize == size)
        return;
    m_fontFamily = family;
    m_fontSize = size;
    lookChanged();
}

void ListControl::setGridColor(int color)
{
    if (m_gridColor == color)
        return;
    m_gridColor = color;
    lookChanged();
}

void ListControl::setBarColor(int color)
{
    if (m_barColor == color)
        return;
    m_barColor = color;
    lookChanged();
}

void ListControl::setSelectedTextColor(int color)
{
    if (m_selectedTextColor == color)
        return;
    m_selectedTextColor = color;
    lookChanged();
}

void ListControl::setRowHeight(int height)
{
    if (m_rowHeight == height)
        return;
    m_rowHeight = height;
    lookChanged();
}

void ListControl::setWheelStep(int step)
{
    if (m_wheelStep == step)
        return;
    m_wheelStep = step;
    lookChanged();
}

void ListControl::setBackground(int color)
{
    if (m_background == color)
        return;
    m_background = color;
    lookChanged();
}

void ListControl::setTip(const QString &tip)
{
    m_tip = tip;
    lookChanged();
}

// Slots count from 1, so slot 1 is element 0; a slot outside 1 to 30 gives an empty name.
QString ListControl::icon(int slot) const
{
    return slot >= 1 && slot <= IconSlots ? m_icons.at(slot - 1) : QString();
}

void ListControl::setIcon(int slot, const QString &name)
{
    if (slot < 1 || slot > IconSlots)
        return;
    m_icons[slot - 1] = name.trimmed();
    iconsChanged();
}

void ListControl::reloadIcons()
{
    iconsChanged();
}
