#pragma once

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
// Widths and row heights are in list units: one unit of width is one pixel
// at 100 % and follows the program scale; one unit of row height two pixels.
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

    // The locator typed so far (typing into the list jumps to the value).
    const QString &locatorText() const { return m_locator; }
    void clearLocator() { m_locator.clear(); }

    // The pixels of a width in list units and back, at the program scale.
    static int unitsToPixels(int units);
    static int pixelsToUnits(int pixels);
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
    QIcon iconOf(int slot);

    WindowedListModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QTableView *m_frozen = nullptr;
    GroupHeaderView *m_header = nullptr;
    GroupHeaderView *m_frozenHeader = nullptr;
    QScrollBar *m_position = nullptr;
    QHash<int, QIcon> m_iconCache;
    QString m_locator;
    QElapsedTimer m_locatorTimer;
    bool m_applying = false;
    bool m_userResizing = false;
    bool m_extending = false;
};
