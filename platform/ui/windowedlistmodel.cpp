/*
 * Holds one unbroken run of rows in m_rows and serves it to Qt views as a table. Jumps such as
 * toFirst(), locate() and showRow() replace the run through fill() with a model reset, while
 * extendForward() and extendBackward() insert at one end and drop the excess at the other.
 * m_atStart and m_atEnd tell whether the run is known to touch an end of the list; a read that
 * brings fewer rows than asked for is the sign of it. Cell text is the source's value put through
 * the column's parsed picture.
 */
#include "platform/ui/windowedlistmodel.h"

#include <algorithm>

#include <QBrush>
#include <QFont>

#include "platform/markercolor.h"

WindowedListModel::WindowedListModel(QObject *parent) : QAbstractTableModel(parent) {}

WindowedListModel::~WindowedListModel() = default;

void WindowedListModel::setSource(RowSource *source)
{
    beginResetModel();
    m_source = source;
    m_rows.clear();
    // With both ends marked as reached, the extend methods read nothing until a jump or refresh()
    // has filled the window from the new source.
    m_atStart = m_atEnd = true;
    endResetModel();
}

void WindowedListModel::setFormat(const ListFormat &format)
{
    // A different number of columns changes the table's structure and needs a reset. With the same
    // number, change signals are enough, and a view can keep its current row and scroll position.
    const bool sameColumns = format.columns.size() == m_format.columns.size();
    if (!sameColumns)
        beginResetModel();
    m_format = format;
    m_pictures.clear();
    // m_pictures runs parallel to the columns and displayText() indexes it by column, so a column
    // without a picture still takes a place with an empty one.
    for (const ListColumn &c : m_format.columns)
        m_pictures.push_back(c.picture.isEmpty() ? Picture() : Picture::parse(c.picture));
    if (!sameColumns) {
        endResetModel();
        return;
    }
    if (!m_format.columns.isEmpty()) {
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        if (!m_rows.empty())
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

void WindowedListModel::setIconProvider(std::function<QIcon(int)> provider)
{
    m_icons = std::move(provider);
}

void WindowedListModel::setNamedIconProvider(std::function<QIcon(const QString &)> provider)
{
    m_namedIcons = std::move(provider);
}

bool WindowedListModel::failed(const Error &error)
{
    // Stored before the signal goes out, so a slot can already read lastError().
    m_error = error;
    Q_EMIT readFailed(error);
    return true;
}

void WindowedListModel::fill(Result<RowSource::Rows> rows, bool atStart, bool atEnd)
{
    beginResetModel();
    if (rows) {
        m_error = Error();
        m_rows = std::move(rows.value());
        m_atStart = atStart;
        m_atEnd = atEnd;
    } else {
        // A failed read leaves an empty window with both ends marked as reached, so scrolling does
        // not repeat the read.
        m_rows.clear();
        m_atStart = m_atEnd = true;
    }
    endResetModel();
    // Reported only after endResetModel(), so that slots connected to readFailed find the model in
    // a consistent state.
    if (!rows)
        failed(rows.error());
}

int WindowedListModel::toFirst()
{
    if (!m_source)
        return -1;
    auto rows = m_source->readFirst(m_chunk);
    // Worked out before fill() takes the rows. With a chunk of 60, 45 rows mean the end is
    // reached. Exactly 60 leave it open even if the list ends there; the next extendForward() then
    // gets no rows and sets the flag.
    const bool end = rows && int(rows->size()) < m_chunk;
    fill(std::move(rows), true, end);
    return m_rows.empty() ? -1 : 0;
}

int WindowedListModel::toLast()
{
    if (!m_source)
        return -1;
    auto rows = m_source->readLast(m_chunk);
    const bool start = rows && int(rows->size()) < m_chunk;
    fill(std::move(rows), start, true);
    return m_rows.empty() ? -1 : int(m_rows.size()) - 1;
}

int WindowedListModel::locate(const QString &text)
{
    if (!m_source || !m_source->canLocate())
        return -1;
    auto rows = m_source->readFrom(text, m_chunk);
    // A failure here keeps the rows already shown, unlike one in toFirst() or toLast(), where
    // fill() empties the window.
    if (!rows) {
        failed(rows.error());
        return -1;
    }
    // Past the last row: the list stands on its last row.
    if (rows->empty())
        return toLast();
    const bool end = int(rows->size()) < m_chunk;
    // Rows may stand before the located one, so the start is left open; extendBackward() finds out
    // by reading.
    fill(std::move(rows), false, end);
    return 0;
}

int WindowedListModel::jumpTo(double fraction)
{
    if (!m_source)
        return -1;
    // The two ends go through toFirst() and toLast(), which mark that end as reached. A window
    // filled by readNear() leaves the start open.
    if (fraction <= 0.0)
        return toFirst();
    if (fraction >= 1.0)
        return toLast();
    auto rows = m_source->readNear(fraction, m_chunk);
    if (!rows) {
        failed(rows.error());
        return -1;
    }
    if (rows->empty())
        return toLast();
    const bool end = int(rows->size()) < m_chunk;
    fill(std::move(rows), false, end);
    return 0;
}

int WindowedListModel::showRow(const RowSource::Row &row)
{
    if (!m_source)
        return -1;
    // Half a chunk is read before the row and a whole one after it: with a chunk of 60, up to 30
    // rows above and 60 below. A chunk of 1 still reads one row above.
    const int half = std::max(1, m_chunk / 2);
    auto before = m_source->readBefore(row, half);
    if (!before) {
        fill(before.error(), true, true);
        return -1;
    }
    auto after = m_source->readAfter(row, m_chunk);
    if (!after) {
        fill(after.error(), true, true);
        return -1;
    }
    RowSource::Rows rows = std::move(before.value());
    const bool start = int(rows.size()) < half;
    // Taken before the row itself is added, so this is its index if it still exists. If it is
    // gone, the row that followed it moves into the same index.
    const int at = int(rows.size());
    // The row itself, when it still belongs to the list.
    if (auto again = m_source->reread(row))
        rows.push_back(again.value());
    const bool end = int(after->size()) < m_chunk;
    rows.insert(rows.end(), after->begin(), after->end());
    fill(std::move(rows), start, end);
    if (m_rows.empty())
        return -1;
    // When the row is gone and nothing follows it, the index is one too far: 12 rows before it
    // give 12, which is cut to 11, the last row.
    return std::min(at, int(m_rows.size()) - 1);
}

int WindowedListModel::refresh(int row)
{
    if (!m_source)
        return -1;
    // With no valid row to hold on to, a window that touches only the end of the list is read
    // again from the end, and any other from the start.
    if (row < 0 || row >= int(m_rows.size())) {
        if (m_atEnd && !m_atStart && !m_rows.empty())
            return toLast();
        return toFirst();
    }
    // A copy, because showRow() takes a reference and fill() replaces m_rows, which would leave a
    // reference into it dangling.
    const RowSource::Row keep = m_rows[size_t(row)];
    return showRow(keep);
}

int WindowedListModel::extendForward()
{
    if (!m_source || m_atEnd)
        return 0;
    if (m_rows.empty()) {
        toFirst();
        return int(m_rows.size());
    }
    // The last row held serves as the key to read on from, so no row number within the whole list
    // is needed.
    auto rows = m_source->readAfter(m_rows.back(), m_chunk);
    if (!rows) {
        failed(rows.error());
        return 0;
    }
    if (int(rows->size()) < m_chunk)
        m_atEnd = true;
    const int added = int(rows->size());
    if (added > 0) {
        const int first = int(m_rows.size());
        // Qt needs the range announced before m_rows changes. Insertion and removal are announced
        // separately, so views can adjust their indexes at each step.
        beginInsertRows({}, first, first + added - 1);
        m_rows.insert(m_rows.end(), rows->begin(), rows->end());
        endInsertRows();
    }
    // With a capacity of 300, a full window that gains 60 rows drops its first 60. The rows that
    // remain then move up by 60, which the returned count does not tell the caller.
    const int excess = int(m_rows.size()) - m_capacity;
    if (excess > 0) {
        beginRemoveRows({}, 0, excess - 1);
        m_rows.erase(m_rows.begin(), m_rows.begin() + excess);
        // The dropped rows can be read again, so the start is open once more and extendBackward()
        // may fetch them.
        m_atStart = false;
        endRemoveRows();
    }
    return added;
}

int WindowedListModel::extendBackward()
{
    if (!m_source || m_atStart)
        return 0;
    if (m_rows.empty()) {
        toLast();
        return int(m_rows.size());
    }
    auto rows = m_source->readBefore(m_rows.front(), m_chunk);
    if (!rows) {
        failed(rows.error());
        return 0;
    }
    if (int(rows->size()) < m_chunk)
        m_atStart = true;
    const int added = int(rows->size());
    if (added > 0) {
        beginInsertRows({}, 0, added - 1);
        // The rows go in as they come, so readBefore() must give them in list order with the
        // nearest last. showRow() relies on the same order.
        m_rows.insert(m_rows.begin(), rows->begin(), rows->end());
        endInsertRows();
    }
    const int excess = int(m_rows.size()) - m_capacity;
    if (excess > 0) {
        const int n = int(m_rows.size());
        // With 360 rows and an excess of 60, rows 300 to 359 go. The size is taken before the
        // erase, as the announced range refers to the old indexes.
        beginRemoveRows({}, n - excess, n - 1);
        m_rows.erase(m_rows.end() - excess, m_rows.end());
        m_atEnd = false;
        endRemoveRows();
    }
    return added;
}

const RowSource::Row *WindowedListModel::rowAt(int row) const
{
    // The pointer leads into m_rows and holds only until the window is next filled, extended or
    // trimmed.
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[size_t(row)] : nullptr;
}

double WindowedListModel::position(int row) const
{
    if (m_rows.empty() || !m_source)
        return 0.0;
    row = std::clamp(row, 0, int(m_rows.size()) - 1);
    // Known ends give exactly 0 and 1, so a scroll bar can reach its stops; rows between rely on
    // the source's estimate. If a single row is the whole list, the start wins and it gives 0.
    if (row == 0 && m_atStart)
        return 0.0;
    if (row == int(m_rows.size()) - 1 && m_atEnd)
        return 1.0;
    return std::clamp(m_source->position(m_rows[size_t(row)]), 0.0, 1.0);
}

int WindowedListModel::rowCount(const QModelIndex &parent) const
{
    // Table rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int WindowedListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_format.columns.size());
}

QString WindowedListModel::displayText(int row, int column) const
{
    const RowSource::Row *r = rowAt(row);
    if (!r || !m_source || column < 0 || column >= m_format.columns.size())
        return {};
    const ListColumn &c = m_format.columns.at(column);
    if (c.icon)
        return {};
    const QVariant v = m_source->value(*r, c.field);
    const Picture &p = m_pictures[size_t(column)];
    // Without a valid picture the value is shown in its plain text form.
    if (!p.isValid())
        return v.toString();
    QString text;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
        text = p.formatInt(v.toLongLong(), m_source->fieldScale(c.field));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        text = p.formatReal(v.toDouble());
        break;
    default:
        text = p.formatText(v.toString());
        break;
    }
    // Blanks that a number's picture leaves around it are cut, so the column's alignment alone
    // places it. Text pictures keep theirs.
    return p.kind() == Picture::Kind::Text ? text : text.trimmed();
}

QVariant WindowedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_format.columns.size())
        return {};
    const RowSource::Row *r = rowAt(index.row());
    if (!r || !m_source)
        return {};
    std::optional<RowSource::CellStyle> style;
    return cellData(*r, index, role, style);
}

// A delegate asks for all the roles of a cell at once: the cell's style is
// worked out once for them, not once a role.
void WindowedListModel::multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const
{
    const RowSource::Row *r = index.isValid() && index.column() < m_format.columns.size() && m_source
                                  ? rowAt(index.row())
                                  : nullptr;
    std::optional<RowSource::CellStyle> style;
    // Each requested role is set, to an empty value if there is no such cell, so nothing left from
    // an earlier use of the span is taken for this cell's data.
    for (QModelRoleData &roleData : roleDataSpan)
        roleData.setData(r ? cellData(*r, index, roleData.role(), style) : QVariant());
}

QVariant WindowedListModel::cellData(const RowSource::Row &row, const QModelIndex &index, int role,
                                     std::optional<RowSource::CellStyle> &style) const
{
    const ListColumn &c = m_format.columns.at(index.column());
    // The style is fetched on first need and stays in the caller's optional. In multiData() the
    // roles that follow reuse it, and a request for the text alone never fetches it.
    auto cellStyle = [&]() -> const RowSource::CellStyle & {
        if (!style)
            style = m_source->cellStyle(row, c.field);
        return *style;
    };
    auto brush = [](int color) { return color >= 0 ? QVariant(QBrush(Markers::toQColor(color))) : QVariant(); };
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::DecorationRole:
        if (c.icon) {
            if (!m_icons)
                return {};
            // In an icon column the value is the slot number; zero and below mean no icon.
            const int slot = m_source->value(row, c.field).toInt();
            if (slot > 0)
                return m_icons(slot);
            return {};
        }
        if (m_namedIcons) {
            const QString &icon = cellStyle().icon;
            if (!icon.isEmpty())
                return m_namedIcons(icon);
        }
        return {};
    case Qt::TextAlignmentRole: {
        Qt::Alignment a = Qt::AlignVCenter;
        a |= c.align == u'R' ? Qt::AlignRight : c.align == u'C' ? Qt::AlignHCenter : Qt::AlignLeft;
        return QVariant::fromValue(a);
    }
    case Qt::BackgroundRole: {
        // The first colour that is not negative wins: cell, then row, then column. Cell -1, row -1
        // and column 5 give 5; if all three are negative, the empty result leaves the choice to
        // the view.
        int color = cellStyle().background;
        if (color < 0)
            color = m_source->rowBackground(row);
        if (color < 0)
            color = c.backColor;
        return brush(color);
    }
    case Qt::ForegroundRole: {
        int color = cellStyle().foreground;
        if (color < 0)
            color = m_source->rowForeground(row);
        if (color < 0)
            color = c.textColor;
        return brush(color);
    }
    case Qt::FontRole:
        if (cellStyle().bold) {
            // Only the weight is set: the rest is the list's font.
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case SelectedForegroundRole: {
        // The row's colours have no part here: a selected cell falls back from its own style
        // straight to the column.
        const int color = cellStyle().selectedForeground;
        return brush(color >= 0 ? color : c.selectedTextColor);
    }
    case SelectedBackgroundRole: {
        const int color = cellStyle().selectedBackground;
        return brush(color >= 0 ? color : c.selectedBackColor);
    }
    default:
        return {};
    }
}

QVariant WindowedListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_format.columns.size())
        return {};
    const ListColumn &c = m_format.columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return c.header;
    case Qt::ForegroundRole:
        if (c.headerColor >= 0)
            return QBrush(Markers::toQColor(c.headerColor));
        return {};
    case Qt::TextAlignmentRole: {
        Qt::Alignment a = Qt::AlignVCenter;
        // The header follows the column's alignment, so it stands over its values.
        a |= c.align == u'R' ? Qt::AlignRight : c.align == u'C' ? Qt::AlignHCenter : Qt::AlignLeft;
        return QVariant::fromValue(a);
    }
    default:
        return {};
    }
}
