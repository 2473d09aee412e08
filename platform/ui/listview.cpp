/*
 * Shows a list of which the model holds just a window of rows, reading more as the user nears an
 * edge. Two tables share one model and one selection: the main one, and one laid over its left
 * side for the frozen columns. Moves such as first, last, locate and jump ask the model for a row
 * and pass it to afterFill(), which selects it and updates the position bar. Scrolling and changes
 * of the current row lead to extendIfNeeded(). Keys and the wheel arrive through the event filter.
 * The flags m_applying and m_extending keep changes made by the code from being handled as the
 * user's.
 */
#include "platform/ui/listview.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QWheelEvent>

#include "platform/markercolor.h"
#include "platform/picture.h"
#include "platform/textsizing.h"
#include "platform/reportfonts.h"
#include "platform/ui/fontscaling.h"
#include "platform/ui/groupheaderview.h"
#include "platform/ui/listcelldelegate.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Typing pauses longer than this start a new locator text.
constexpr int LocatorPauseMs = 1200;
// The approximate position bar's range.
constexpr int PositionRange = 1000;
// Rows from the window's edge at which more rows are read.
constexpr int EdgeRows = 8;

double scaleRatio()
{
    return double(AnyFontClass::programScale()) / AnyFontClass::BaseScale;
}

void prepareTable(QTableView *t)
{
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    // Scrolling by item makes the vertical bar's value a row number. The reading of more rows, the
    // wheel and the position bar all count on that.
    t->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    t->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The table's bar is hidden but still does the scrolling; m_position is the one the user sees,
    // as the table's own covers just the loaded rows.
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setWordWrap(false);
    t->setTabKeyNavigation(false);
    t->verticalHeader()->hide();
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
}

} // namespace

ListView::ListView(QWidget *parent) : QWidget(parent)
{
    m_model = new WindowedListModel(this);
    m_model->setIconProvider([this](int slot) { return iconOf(slot); });
    m_model->setNamedIconProvider([this](const QString &name) { return iconNamed(name); });

    m_table = new QTableView(this);
    m_header = new GroupHeaderView(m_table);
    m_table->setHorizontalHeader(m_header);
    prepareTable(m_table);
    m_table->setModel(m_model);
    // A view does not own its delegate, so the table is made the parent to delete it.
    m_table->setItemDelegate(new ListCellDelegate(m_table));
    m_header->setStretchLastSection(true);

    // A child of the main table, so that it can lie over that table's left part and move with it.
    m_frozen = new QTableView(m_table);
    m_frozenHeader = new GroupHeaderView(m_frozen);
    m_frozen->setHorizontalHeader(m_frozenHeader);
    prepareTable(m_frozen);
    m_frozen->setModel(m_model);
    m_frozen->setItemDelegate(new ListCellDelegate(m_frozen));
    // Must follow setModel() on both tables: setModel() gives a view a new selection model, and a
    // shared one has to belong to the same model.
    m_frozen->setSelectionModel(m_table->selectionModel());
    // The focus stays with the main table, so keys go to one place whichever table is clicked.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->hide();

    m_position = new QScrollBar(Qt::Vertical, this);
    m_position->setRange(0, PositionRange);
    m_position->setPageStep(PositionRange / 20);
    m_position->setSingleStep(1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_position);
    setFocusProxy(m_table);

    // The two tables scroll together.
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        m_frozen->verticalScrollBar()->setValue(v);
        extendIfNeeded();
        syncPosition();
    });
    // The two connections do not run in a circle, because setValue() with the value already held
    // emits nothing.
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, m_table->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                extendIfNeeded();
                syncPosition();
                Q_EMIT currentRowChanged(current.row());
            });
    connect(m_position, &QScrollBar::actionTriggered, this, &ListView::onPositionAction);
    // A drag reads rows once, on release: a slider let go at 250 of 1000 asks for the fraction
    // 0.25.
    connect(m_position, &QScrollBar::sliderReleased, this,
            [this] { jumpTo(double(m_position->value()) / PositionRange); });

    auto activate = [this](const QModelIndex &index) {
        if (index.isValid())
            Q_EMIT activated(index.row());
    };
    connect(m_table, &QTableView::doubleClicked, this, activate);
    connect(m_frozen, &QTableView::doubleClicked, this, activate);

    for (GroupHeaderView *h : {m_header, m_frozenHeader}) {
        connect(h, &QHeaderView::sectionClicked, this, [this](int column) {
            setClickedColumn(column);
            clickHeader(column);
            Q_EMIT headerClicked(column);
            // The header moves its mark to any clicked column by itself: the
            // mark stays where the order really is.
            setSortIndicator(m_indicator);
        });
        h->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(h, &QWidget::customContextMenuRequested, this, [this, h](const QPoint &pos) {
            const int column = h->logicalIndexAt(pos);
            setClickedColumn(column);
            Q_EMIT headerMenuRequested(column);
        });
        connect(h, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
            // Takes only widths dragged by the user. m_applying is set while the code lays out
            // columns, and m_userResizing holds between a mouse press and release on a header, so
            // stretching and automatic sizing do not get into the format.
            if (m_applying || !m_userResizing || column < 0 || column >= format().columns.size())
                return;
            // Dragged narrower than a widest value shown whole: the user
            // narrowed the column himself, and it stays so.
            int units = pixelsToUnits(size);
            const int design = designFormat().columnOfField(format().columns.at(column).field);
            // Keeps the stored width below the design width when the user drags under the measured
            // size. With a design width of 40 and a drag that comes to 43 units, min(43, 39)
            // stores 39. The floor of 1 matters because a width of 0 hides the column.
            if (size < columnPixels(column) && design >= 0 && format().columns.at(column).field > 0)
                units = std::max(1, std::min(units, designFormat().columns.at(design).width - 1));
            editFormat().columns[column].width = units;
            // The group's width follows its column, and both headers are handed the format again
            // because each has a ListFormat of its own.
            editFormat().updateGroupWidth(column);
            m_header->setListFormat(format());
            m_frozenHeader->setListFormat(format());
            updateFrozenGeometry();
        });
        h->viewport()->installEventFilter(this);
    }
    for (QTableView *t : {m_table, m_frozen}) {
        connect(t, &QWidget::customContextMenuRequested, this,
                [this, t](const QPoint &pos) { Q_EMIT rowMenuRequested(t->viewport()->mapToGlobal(pos)); });
        t->installEventFilter(this);
        t->viewport()->installEventFilter(this);
    }
    lookChanged();
}

ListView::~ListView() = default;

int ListView::unitsToPixels(int units)
{
    // Units are measured in the font at the current program scale, so the same width gives other
    // pixels after the scale changes.
    return TextSizing::unitsToPixelsX(units, AnyFontClass::scaledFont(AnyFontClass::programScale()));
}

int ListView::pixelsToUnits(int pixels)
{
    return TextSizing::pixelsToUnitsX(pixels, AnyFontClass::scaledFont(AnyFontClass::programScale()));
}

// Gives the column's width in pixels, widened where the widest value of its picture would not fit.
// A column that does not exist gives 0.
int ListView::columnPixels(int column) const
{
    const ListFormat &f = format();
    if (column < 0 || column >= f.columns.size())
        return 0;
    const ListColumn &c = f.columns.at(column);
    const int px = unitsToPixels(c.width);
    // Hidden columns, icon columns and those the user narrowed keep their plain width.
    if (px <= 0 || c.icon || narrowedByUser(column))
        return px;
    const Picture picture = Picture::parse(c.picture);
    const int text = TextSizing::pictureAdvance(picture, QFontMetrics(m_table->font()));
    if (text <= 0)
        return px;
    // What the cell paints round its text: the item margins on both sides,
    // the column's indent and the grid line.
    const int margin = m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1;
    // With a text of 78 pixels, a margin of 3 and no indent the cell needs 78 + 6 + 0 + 1 = 85, so
    // a column of 80 becomes 85 and one of 100 stays.
    return std::max(px, text + 2 * margin + unitsToPixels(c.indent) + 1);
}

int ListView::rowHeightPixels(int units)
{
    // 10 units give 20 pixels at a scale ratio of 1 and 30 at 1.5. The floor of 4 keeps a row
    // visible for tiny or zero heights.
    return std::max(4, int(std::lround(units * 2 * scaleRatio())));
}

QString ListView::windowCaption() const
{
    const QWidget *w = window();
    return w ? w->windowTitle() : QString();
}

void ListView::setSource(RowSource *source)
{
    m_model->setSource(source);
}

// The common end of every move that refills the model. A negative row means there is nothing to
// select and leaves the current row alone, but the position bar is still brought up to date.
void ListView::afterFill(int row)
{
    // Automatic columns are measured again because the loaded rows have changed. Hidden ones are
    // passed over.
    for (int i = 0; i < format().columns.size(); ++i)
        if (format().columns.at(i).autoSize && format().columns.at(i).width > 0)
            m_table->resizeColumnToContents(i);
    if (row >= 0) {
        setCurrentRow(row);
    }
    syncPosition();
}

void ListView::toFirst()
{
    const int row = m_model->toFirst();
    afterFill(row);
    // Comes after the selection, whose own scrolling goes no further than needed to show the row.
    m_table->scrollToTop();
}

void ListView::toLast()
{
    const int row = m_model->toLast();
    afterFill(row);
    m_table->scrollToBottom();
}

void ListView::locate(const QString &text)
{
    const int row = m_model->locate(text);
    afterFill(row);
    // The row found goes to the top, so the rows that follow it can be read below. When nothing is
    // found the view does not move.
    if (row >= 0)
        m_table->scrollTo(m_model->index(row, 0), QAbstractItemView::PositionAtTop);
}

void ListView::jumpTo(double fraction)
{
    const int row = m_model->jumpTo(fraction);
    afterFill(row);
    if (row >= 0)
        m_table->scrollTo(m_model->index(row, 0), QAbstractItemView::PositionAtTop);
}

void ListView::refresh()
{
    // The model gets the current row, or -1, and answers with the row to select after reading
    // again.
    const int row = m_model->refresh(currentRow());
    afterFill(row);
    if (row >= 0)
        m_table->scrollTo(m_model->index(row, 0), QAbstractItemView::PositionAtCenter);
}

void ListView::showRow(const RowSource::Row &row)
{
    const int at = m_model->showRow(row);
    afterFill(at);
    if (at >= 0)
        m_table->scrollTo(m_model->index(at, 0), QAbstractItemView::PositionAtCenter);
}

int ListView::currentRow() const
{
    const QModelIndex i = m_table->selectionModel()->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ListView::setCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Takes the column at the left edge of the view, so that scrollTo() does not jump sideways to
    // a distant column. With no section there the answer is -1 and column 0 serves.
    int column = m_header->logicalIndexAt(0);
    if (column < 0)
        column = 0;
    const QModelIndex i = m_model->index(row, column);
    m_table->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_table->scrollTo(i);
}

const RowSource::Row *ListView::currentSourceRow() const
{
    return m_model->rowAt(currentRow());
}

std::any ListView::currentRecord() const
{
    const RowSource::Row *r = currentSourceRow();
    // Without a current row or a source the result is an empty std::any, which callers have to
    // test for.
    if (!r || !m_model->source())
        return {};
    return m_model->source()->record(*r);
}

void ListView::addSortHeader(int field, std::function<void()> apply)
{
    // Field numbers start at 1, and an empty function is refused since clickHeader() calls it
    // unchecked. A second entry for the same field replaces the first.
    if (field > 0 && apply)
        m_sortHeaders.insert(field, std::move(apply));
}

// Switches the order by a header click. The first click on a registered field applies its order,
// and a second click on the same one goes back through m_sortRestore. Clicking field 3 and then
// field 5 applies 5 directly, with no restore between. Other columns do nothing.
void ListView::clickHeader(int column)
{
    if (column < 0 || column >= format().columns.size())
        return;
    const int field = format().columns.at(column).field;
    auto it = m_sortHeaders.constFind(field);
    if (field <= 0 || it == m_sortHeaders.constEnd())
        return;
    // Text typed so far belonged to the old order, so the next key starts afresh.
    clearLocator();
    if (m_sortField == field) {
        m_sortField = 0;
        setSortIndicator(-1);
        if (m_sortRestore)
            m_sortRestore();
    } else {
        m_sortField = field;
        setSortIndicator(column);
        (*it)();
    }
    if (const RowSource::Row *current = currentSourceRow()) {
        // Copied because the pointer leads into the model's rows, which showRow() may replace
        // while it looks for this one.
        const RowSource::Row keep = *current;
        showRow(keep);
    } else {
        toFirst();
    }
    // Sent last, when the rows already stand in the new order; 0 means the original order is back.
    Q_EMIT sortChanged(m_sortField);
}

// Drops just the state and the mark. It does not call m_sortRestore, read rows again or emit
// sortChanged, so the caller takes care of the order itself.
void ListView::clearSort()
{
    if (m_sortField == 0)
        return;
    m_sortField = 0;
    setSortIndicator(-1);
}

void ListView::setSortIndicator(int column)
{
    // A column out of range becomes -1, which hides the mark. The value is kept because the click
    // handler uses it to put the mark back.
    m_indicator = column >= 0 && column < m_model->columnCount() ? column : -1;
    for (GroupHeaderView *h : {m_header, m_frozenHeader}) {
        h->setSortIndicatorShown(m_indicator >= 0);
        if (m_indicator >= 0)
            h->setSortIndicator(m_indicator, Qt::AscendingOrder);
    }
}

// Reads more rows when the current row or the visible part comes within EdgeRows of an edge of the
// loaded window. One call reads in one direction, the end being tried first.
void ListView::extendIfNeeded()
{
    // Reading and moving the bar raise the same signals that call this method; the flag stops a
    // second read from starting inside the first.
    if (m_extending)
        return;
    m_extending = true;
    QScrollBar *bar = m_table->verticalScrollBar();
    const int rows = m_model->rowCount();
    const int current = currentRow();
    const int top = bar->value();
    // Both inner and outer max() are needed: one avoids a division by zero, the other counts at
    // least one row in a very low view.
    const int visible = std::max(1, m_table->viewport()->height() / std::max(1, m_table->verticalHeader()->defaultSectionSize()));
    // With 200 rows loaded and 20 visible, this holds from current row 192 or top row 172 on.
    const bool nearEnd = (current >= 0 && current >= rows - EdgeRows) || top + visible >= rows - EdgeRows;
    const bool nearStart = (current >= 0 && current < EdgeRows) || top < EdgeRows;
    if (nearEnd && !m_model->reachesEnd()) {
        const int before = m_model->rowCount();
        const int added = m_model->extendForward();
        // The model may drop rows at the front while it adds at the end. 200 rows plus 50 added,
        // with 210 left, means 40 went, and the bar moves back by 40 to keep the same records in
        // view.
        const int removedFront = before + added - m_model->rowCount();
        if (removedFront > 0)
            bar->setValue(std::max(0, bar->value() - removedFront));
    } else if (nearStart && !m_model->reachesStart()) {
        const int added = m_model->extendBackward();
        // Rows added in front push the others down, so the bar follows by the same number.
        if (added > 0)
            bar->setValue(bar->value() + added);
    }
    m_extending = false;
}

void ListView::syncPosition()
{
    // While the user holds the slider it is left alone, or it would jump from under the mouse.
    if (m_position->isSliderDown())
        return;
    // Without a current row the top visible row stands for the place. A position of 0.5 puts the
    // bar at 500.
    const int row = currentRow() >= 0 ? currentRow() : m_table->verticalScrollBar()->value();
    const QSignalBlocker block(m_position);
    m_position->setValue(int(std::lround(m_model->position(row) * PositionRange)));
}

void ListView::onPositionAction(int action)
{
    QScrollBar *inner = m_table->verticalScrollBar();
    // When actionTriggered arrives, the slider position has moved but the value has not. Setting
    // the position back to this value cancels the bar's own step; the table moves instead, and
    // syncPosition() then places the bar.
    const int keep = m_position->value();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        m_position->setSliderPosition(keep);
        inner->setValue(inner->value() + 1);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        m_position->setSliderPosition(keep);
        inner->setValue(inner->value() - 1);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        m_position->setSliderPosition(keep);
        inner->setValue(inner->value() + inner->pageStep());
        break;
    case QAbstractSlider::SliderPageStepSub:
        m_position->setSliderPosition(keep);
        inner->setValue(inner->value() - inner->pageStep());
        break;
    case QAbstractSlider::SliderToMinimum:
        toFirst();
        break;
    case QAbstractSlider::SliderToMaximum:
        toLast();
        break;
    default:
        // A drag: the jump is made when the slider is let go.
        break;
    }
}

// Callers set m_applying round this, so the resizes it causes are not stored as the user's widths.
void ListView::applyWidths()
{
    const ListFormat &f = format();
    for (int i = 0; i < f.columns.size(); ++i) {
        const int w = f.columns.at(i).width;
        m_table->setColumnHidden(i, w <= 0);
        if (w > 0)
            m_table->setColumnWidth(i, columnPixels(i));
        m_header->setSectionResizeMode(i, f.columns.at(i).resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
    }
}

void ListView::applyFrozen()
{
    const ListFormat &f = format();
    const int n = f.frozenCount();
    // No frozen columns, or all of them frozen, leaves nothing to scroll past, so the overlay is
    // hidden.
    if (n <= 0 || n >= f.columns.size()) {
        m_frozen->hide();
        return;
    }
    for (int i = 0; i < f.columns.size(); ++i) {
        const int w = f.columns.at(i).width;
        // The overlay has all the model's columns and hides those from n on, which keeps column
        // numbers the same in both tables.
        const bool show = i < n && w > 0;
        m_frozen->setColumnHidden(i, !show);
        if (show)
            m_frozen->setColumnWidth(i, columnPixels(i));
    }
    // Rows of the two tables line up only while their heights are equal.
    m_frozen->verticalHeader()->setDefaultSectionSize(m_table->verticalHeader()->defaultSectionSize());
    m_frozen->show();
    m_frozen->raise();
    updateFrozenGeometry();
}

void ListView::updateFrozenGeometry()
{
    if (!m_frozen->isVisible())
        return;
    const int n = format().frozenCount();
    int width = 0;
    for (int i = 0; i < n; ++i)
        if (!m_table->isColumnHidden(i))
            width += m_table->columnWidth(i);
    // Starts inside the main table's frame and covers header and rows. A frame of 1, columns of 50
    // and 70, a view of 300 and a header of 25 give a rectangle at (1, 1) of 120 x 325.
    m_frozen->setGeometry(m_table->frameWidth(), m_table->frameWidth(), width,
                          m_table->viewport()->height() + m_table->horizontalHeader()->height());
}

void ListView::layoutChanged()
{
    m_applying = true;
    ListFormat f = format();
    // The model takes the format before the widths are applied, so that the tables have the
    // columns being sized and hidden.
    m_model->setFormat(f);
    m_header->setListFormat(f);
    m_frozenHeader->setListFormat(f);
    applyWidths();
    applyFrozen();
    m_applying = false;
}

void ListView::lookChanged()
{
    m_applying = true;
    if (!fontFamily().isEmpty() && fontSize() > 0) {
        QFont font = ReportFonts::font(ReportFont{fontFamily(), double(fontSize())});
        m_table->setFont(font);
        m_frozen->setFont(font);
    }
    if (rowHeight() > 0) {
        const int px = rowHeightPixels(rowHeight());
        // Lowered first, because the header's default minimum would hold small rows at a greater
        // height.
        m_table->verticalHeader()->setMinimumSectionSize(1);
        m_frozen->verticalHeader()->setMinimumSectionSize(1);
        m_table->verticalHeader()->setDefaultSectionSize(px);
        m_frozen->verticalHeader()->setDefaultSectionSize(px);
    }
    QPalette pal = m_table->palette();
    const QPalette base = QApplication::palette(m_table);
    // A negative colour number means none was set, and the application's colour is used. Reading
    // it from the application's palette also undoes a colour set earlier.
    pal.setColor(QPalette::Highlight, barColor() >= 0 ? Markers::toQColor(barColor()) : base.color(QPalette::Highlight));
    pal.setColor(QPalette::HighlightedText, selectedTextColor() >= 0 ? Markers::toQColor(selectedTextColor())
                                                                    : base.color(QPalette::HighlightedText));
    pal.setColor(QPalette::Base, background() >= 0 ? Markers::toQColor(background()) : base.color(QPalette::Base));
    // Lists keep their selection colour when they lose the focus.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    for (QTableView *t : {m_table, m_frozen}) {
        t->setPalette(pal);
        // A negative grid colour turns the grid off altogether.
        t->setShowGrid(gridColor() >= 0);
        if (gridColor() >= 0)
            t->setStyleSheet(u"QTableView { gridline-color: %1; }"_s.arg(Markers::toQColor(gridColor()).name()));
        else
            t->setStyleSheet({});
    }
    m_table->setToolTip(tip());
    // The widest values of fixed pictures follow the list's font.
    applyWidths();
    applyFrozen();
    m_applying = false;
    updateFrozenGeometry();
}

void ListView::iconsChanged()
{
    m_iconCache.clear();
    m_namedIconCache.clear();
    // Cells already drawn show the old icons, so the whole loaded range is reported as changed. An
    // empty model has no range to report.
    if (m_model->rowCount() > 0)
        Q_EMIT m_model->dataChanged(m_model->index(0, 0),
                                    m_model->index(m_model->rowCount() - 1, m_model->columnCount() - 1));
}

QIcon ListView::iconOf(int slot)
{
    auto it = m_iconCache.constFind(slot);
    // Tested by presence in the cache and not by the icon, so one that came back null is not
    // looked up again.
    if (it != m_iconCache.constEnd())
        return *it;
    const QIcon icon = ProgramIcon::named(ListControl::icon(slot));
    m_iconCache.insert(slot, icon);
    return icon;
}

QIcon ListView::iconNamed(const QString &name)
{
    auto it = m_namedIconCache.constFind(name);
    if (it != m_namedIconCache.constEnd())
        return *it;
    const QIcon icon = ProgramIcon::named(name);
    m_namedIconCache.insert(name, icon);
    return icon;
}

void ListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateFrozenGeometry();
}

int ListView::pageRows() const
{
    return std::max(1, m_table->viewport()->height() / std::max(1, m_table->verticalHeader()->defaultSectionSize()));
}

// Reads rows ahead of a key move of the given length when the target would reach the edge of the
// loaded rows. Without a current row it does nothing.
void ListView::readAhead(bool forward, int rows)
{
    const int current = currentRow();
    if (current < 0)
        return;
    // With 200 rows and a page of 20, moving down from row 178 reaches 198 and reads nothing,
    // while row 179 reaches 199, the last, and reads on. Going up, row 21 reads nothing and row 20
    // does.
    if (m_extending || (forward ? m_model->reachesEnd() || current + rows < m_model->rowCount() - 1
                                : m_model->reachesStart() || current - rows > 0))
        return;
    m_extending = true;
    QScrollBar *bar = m_table->verticalScrollBar();
    if (forward) {
        const int before = m_model->rowCount();
        const int added = m_model->extendForward();
        // Rows dropped at the front are made up for on the bar, in the same way as in
        // extendIfNeeded().
        const int removedFront = before + added - m_model->rowCount();
        if (removedFront > 0)
            bar->setValue(std::max(0, bar->value() - removedFront));
    } else {
        const int added = m_model->extendBackward();
        if (added > 0)
            bar->setValue(bar->value() + added);
    }
    m_extending = false;
    syncPosition();
}

// Returns true for a key dealt with here; false lets the table handle it in its own way.
bool ListView::handleKey(QKeyEvent *e)
{
    // The keypad flag is removed so that Home or Enter on the keypad works like the main key. It
    // is kept apart for the zoom keys, where plus and minus count only from the keypad.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (mods == Qt::ControlModifier && zoomKeysAlerted()) {
        if (e->key() == Qt::Key_0) {
            Q_EMIT zoomKeyPressed(3);
            return true;
        }
        if (e->key() == Qt::Key_Minus && keypad) {
            Q_EMIT zoomKeyPressed(4);
            return true;
        }
        if (e->key() == Qt::Key_Plus && keypad) {
            Q_EMIT zoomKeyPressed(5);
            return true;
        }
    }
    switch (e->key()) {
    case Qt::Key_Home:
        if (mods == Qt::ControlModifier || mods == Qt::NoModifier) {
            toFirst();
            return true;
        }
        return false;
    case Qt::Key_End:
        if (mods == Qt::ControlModifier || mods == Qt::NoModifier) {
            toLast();
            return true;
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::NoModifier && currentRow() >= 0) {
            Q_EMIT activated(currentRow());
            return true;
        }
        return false;
    // The rows a move needs are read before the table moves, so a move
    // never stops at the edge of the window of rows.
    case Qt::Key_Down:
        // Returns false after reading, because the table itself makes the move.
        readAhead(true, 1);
        return false;
    case Qt::Key_PageDown:
        readAhead(true, pageRows());
        return false;
    case Qt::Key_Up:
        readAhead(false, 1);
        return false;
    case Qt::Key_PageUp:
        readAhead(false, pageRows());
        return false;
    case Qt::Key_Backspace:
        if (!m_locator.isEmpty()) {
            m_locator.chop(1);
            m_locatorTimer.restart();
            // Taking away the last letter leaves the list where it is: "ab" goes to "a" and
            // searches, then to empty and does not.
            if (!m_locator.isEmpty())
                locate(m_locator);
            return true;
        }
        return false;
    default:
        break;
    }
    const QString text = e->text();
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // One printable character at a time, and only where the source can look up text; anything else
    // goes on to the table.
    if (text.size() != 1 || !text.at(0).isPrint() || !m_model->source() || !m_model->source()->canLocate())
        return false;
    // "k" and then "o" within 1200 ms looks for "ko"; with a longer pause the second key looks for
    // "o" alone. The timer is not yet valid on the first key.
    if (!m_locatorTimer.isValid() || m_locatorTimer.elapsed() > LocatorPauseMs)
        m_locator.clear();
    m_locator += text;
    m_locatorTimer.restart();
    locate(m_locator);
    return true;
}

bool ListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_header->viewport() || watched == m_frozenHeader->viewport()) {
        // Marks the time in which a resize is the user's. The event is passed on, as the header
        // needs it for its own dragging.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            m_userResizing = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_userResizing = false;
        return false;
    }
    if (event->type() == QEvent::KeyPress && (watched == m_table || watched == m_frozen))
        return handleKey(static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::Wheel && (watched == m_table->viewport() || watched == m_frozen->viewport())) {
        auto *w = static_cast<QWheelEvent *>(event);
        // A wheel turn with Ctrl does not scroll here and is left to other handlers.
        if (w->modifiers() & Qt::ControlModifier)
            return false;
        const int dy = w->angleDelta().y();
        if (dy == 0)
            return false;
        // The wheel step: 40 scrolls three rows a notch, 200 about one.
        const int step = std::max(1, wheelStep());
        const double rows = std::max(1.0, std::round(120.0 / step)) * dy / 120.0;
        int move = int(std::lround(rows));
        // Fine wheels send small steps: 15 at a wheel step of 40 gives 3 * 15 / 120 = 0.375, which
        // rounds to 0. One row in the right direction is taken so that the turn is not lost.
        if (move == 0)
            move = dy > 0 ? 1 : -1;
        QScrollBar *bar = m_table->verticalScrollBar();
        // A positive delta means away from the user, which goes up the list, so it is subtracted.
        bar->setValue(bar->value() - move);
        return true;
    }
    if (event->type() == QEvent::Resize && watched == m_table->viewport()) {
        updateFrozenGeometry();
        // The current row stays in view as the list is laid out or resized
        // (a list opened on its last row shows it once it is on screen),
        // once the table has taken its new size.
        if (!m_keepingInView) {
            // A series of resize events gives one queued call; the flag is cleared when that call
            // runs.
            m_keepingInView = true;
            QMetaObject::invokeMethod(this, [this] {
                m_keepingInView = false;
                const QModelIndex current = m_table->selectionModel()->currentIndex();
                if (!current.isValid())
                    return;
                QScrollBar *across = m_table->horizontalScrollBar();
                const int keep = across->value();
                m_table->scrollTo(current, QAbstractItemView::EnsureVisible);
                // scrollTo() can move sideways to the current cell as well, so the horizontal
                // place is put back.
                across->setValue(keep);
            }, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Waits until the menu closes and returns the chosen action, or null when none was chosen. It
// opens under the button's lower left corner, or at the mouse when there is no button.
QAction *ListView::popup(QMenu &menu, QWidget *button)
{
    if (button)
        return menu.exec(button->mapToGlobal(QPoint(0, button->height())));
    return menu.exec(QCursor::pos());
}
