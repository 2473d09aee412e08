#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QIcon>

#include "platform/listformat.h"
#include "platform/picture.h"
#include "platform/result.h"
#include "platform/rowsource.h"

// The rows a list shows: a window of a few hundred rows read by key from the
// first row, the last row, a located value or about a place (the scroll
// bar), and grown forwards or backwards as the user scrolls, with the rows
// at the far side dropped. Nothing is counted when a list opens: the row
// count is the window's, and where the window stands is given approximately
// by position(). The columns are the layout's (ListFormat), in its order.
class WindowedListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The colours of a selected cell (a QBrush; none: the list's own), drawn
    // by ListView's cells: the cell style's, else the column's sfg / sbg.
    enum Role { SelectedForegroundRole = Qt::UserRole + 1, SelectedBackgroundRole };

    explicit WindowedListModel(QObject *parent = nullptr);
    ~WindowedListModel() override;

    // The source is not owned. Setting one empties the window.
    void setSource(RowSource *source);
    RowSource *source() const { return m_source; }
    void setFormat(const ListFormat &format);
    const ListFormat &format() const { return m_format; }
    // Icon slot number -> picture, for icon columns.
    void setIconProvider(std::function<QIcon(int slot)> provider);
    // Design name -> picture, for the icons of cell styles.
    void setNamedIconProvider(std::function<QIcon(const QString &name)> provider);

    // Rows read at a time, and the most rows the window keeps.
    void setChunk(int rows) { m_chunk = std::max(1, rows); }
    int chunk() const { return m_chunk; }
    void setCapacity(int rows) { m_capacity = std::max(2 * m_chunk, rows); }
    int capacity() const { return m_capacity; }

    // Each fills the window anew; the row to make current, or -1 when no
    // row stands there (an empty list, a value past the last row).
    int toFirst();
    int toLast();
    int locate(const QString &text);
    int jumpTo(double fraction);
    // Reads the window again around `row` (after a change, a new filter or
    // order); returns the index that row, or the one nearest it, has now.
    int refresh(int row);
    // Shows `record`'s row: the window is filled from it.
    int showRow(const RowSource::Row &row);

    // Reads more rows past the last (first) of the window. Returns the rows
    // added; extendBackward's rows go in at the top, so the rows below move
    // down by that number. Rows beyond the capacity go at the far side.
    int extendForward();
    int extendBackward();
    bool reachesStart() const { return m_atStart; }
    bool reachesEnd() const { return m_atEnd; }

    const RowSource::Row *rowAt(int row) const;
    // Where the row stands in the whole list, 0 .. 1.
    double position(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of a cell as shown (pictures applied).
    QString displayText(int row, int column) const;

    // The last read error (none after a read that worked).
    const Error &lastError() const { return m_error; }

Q_SIGNALS:
    void readFailed(const Error &error);

private:
    void fill(Result<RowSource::Rows> rows, bool atStart, bool atEnd);
    bool failed(const Error &error);
    // One role of a cell; `style` is the cell's style, read on first need.
    QVariant cellData(const RowSource::Row &row, const QModelIndex &index, int role,
                      std::optional<RowSource::CellStyle> &style) const;

    RowSource *m_source = nullptr;
    ListFormat m_format;
    std::vector<Picture> m_pictures;
    std::function<QIcon(int)> m_icons;
    std::function<QIcon(const QString &)> m_namedIcons;
    std::vector<RowSource::Row> m_rows;
    bool m_atStart = true;
    bool m_atEnd = true;
    int m_chunk = 60;
    int m_capacity = 300;
    Error m_error;
};
