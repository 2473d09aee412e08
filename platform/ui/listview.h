#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include "platform/listcontrol.h"
#include "platform/ui/windowedlistmodel.h"

class QMenu;
class QScrollBar;
class QTableView;
class GroupHeaderView;

// The list control of every list window: a table over a WindowedListModel
// with the layout of a ListFormat (widths, headers, groups, frozen leading
// columns, colours) and the look values of ListControl (font, row height,
// grid and selection colours, wheel step). Its own scroll bar shows where
// the window of rows stands, approximately; dragging it jumps there.
//
// Widths and row heights are in list units: one unit of width is a dialog
// unit of the program font at the program scale; one unit of row height two
// pixels at 100 %.
class ListView final : public QWidget, public ListControl
{
    Q_OBJECT

public:
    explicit ListView(QWidget *parent = nullptr);
    ~ListView() override;

    WindowedListModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }
    QTableView *frozenTable() const { return m_frozen; }
    QScrollBar *positionBar() const { return m_position; }
    GroupHeaderView *header() const { return m_header; }

    void setSource(RowSource *source);
    RowSource *source() const { return m_model->source(); }

    // Moves to the first / last row, the located value, about a place, or
    // reads the rows again around the current one.
    void toFirst();
    void toLast();
    void locate(const QString &text);
    void jumpTo(double fraction);
    void refresh();
    void showRow(const RowSource::Row &row);

    int currentRow() const;
    void setCurrentRow(int row);
    const RowSource::Row *currentSourceRow() const;
    std::any currentRecord() const;

    // Header sorts: a click on the header of the column showing `field`
    // sorts the list in the key of that column through `apply` (which
    // switches the source's key); a second click on it clears the sort and
    // the restore action gives the list its own order back (its tab's).
    // Either way the rows are read again around the current record and the
    // locator follows the new order. The sort is not stored.
    void addSortHeader(int field, std::function<void()> apply);
    void setSortRestore(std::function<void()> restore) { m_sortRestore = std::move(restore); }
    bool hasSortHeader(int field) const { return field > 0 && m_sortHeaders.contains(field); }
    // The field the header sort stands on, 0 none.
    int sortField() const { return m_sortField; }
    // What a left click on the column's header does.
    void clickHeader(int column);
    // Drops the header sort without reading (a new tab sets its own order).
    void clearSort();
    // The column whose header shows the (ascending) sort mark, -1 none.
    void setSortIndicator(int column);
    int sortIndicator() const { return m_indicator; }

    // The locator typed so far (typing into the list jumps to the value).
    const QString &locatorText() const { return m_locator; }
    void clearLocator() { m_locator.clear(); }

    // The pixels of a width in list units and back, at the program scale. A
    // list unit is a dialog unit of the program font: a quarter of its
    // average character width.
    static int unitsToPixels(int units);
    static int pixelsToUnits(int pixels);
    // The pixels the column is shown with: its width, and for a column whose
    // picture has a fixed width at least its widest value in the list's font
    // (unless the user made it narrower than designed).
    int columnPixels(int column) const;
    static int rowHeightPixels(int units);

    QString windowCaption() const override;

    // Shows a pop-up menu below `button`, or at the mouse pointer when none is given.
    static QAction *popup(QMenu &menu, QWidget *button = nullptr);

Q_SIGNALS:
    // Enter or a double click on a row.
    void activated(int row);
    void currentRowChanged(int row);
    // A left click on a column header (sort), a right click on the headers
    // (the layout editor) or on the rows (the list's menu).
    void headerClicked(int column);
    void headerMenuRequested(int column);
    void rowMenuRequested(const QPoint &globalPos);
    // Ctrl+0 (3), Ctrl + keypad minus (4), Ctrl + keypad plus (5).
    void zoomKeyPressed(int action);
    // The header sort changed (after the rows were read): its field, 0 none.
    void sortChanged(int field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    void layoutChanged() override;
    void lookChanged() override;
    void iconsChanged() override;

private:
    void applyWidths();
    void applyFrozen();
    void updateFrozenGeometry();
    void afterFill(int row);
    void syncPosition();
    void extendIfNeeded();
    void onPositionAction(int action);
    bool handleKey(QKeyEvent *event);
    void readAhead(bool forward, int rows);
    int pageRows() const;
    QIcon iconOf(int slot);
    QIcon iconNamed(const QString &name);

    WindowedListModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QTableView *m_frozen = nullptr;
    GroupHeaderView *m_header = nullptr;
    GroupHeaderView *m_frozenHeader = nullptr;
    QScrollBar *m_position = nullptr;
    QHash<int, QIcon> m_iconCache;
    QHash<QString, QIcon> m_namedIconCache;
    QHash<int, std::function<void()>> m_sortHeaders;
    std::function<void()> m_sortRestore;
    int m_sortField = 0;
    int m_indicator = -1;
    QString m_locator;
    QElapsedTimer m_locatorTimer;
    bool m_applying = false;
    bool m_userResizing = false;
    bool m_extending = false;
    bool m_keepingInView = false;
};
