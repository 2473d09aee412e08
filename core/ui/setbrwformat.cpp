/*
 * Edits the columns and the look of a list through a BrwFormatEditor, which holds the state while
 * the widgets only display it. Column changes go to the editor and come back through showRows();
 * look changes go through lookEdited() and showLook(). Redrawing must not count as editing, so
 * showRows() blocks the table's signals and showLook() raises m_showingLook. The window ends by
 * accepting or cancelling, and m_decided keeps whichever came first.
 */
#include "core/ui/setbrwformat.h"

#include <cmath>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/brwformat.h"
#include "core/ui/askcolor.h"
#include "platform/listcontrol.h"
#include "platform/markercolor.h"
#include "platform/ui/listsearchfield.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

SetBrwFormat::SetBrwFormat(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setPresentation(Presentation::TopLevel);
    setKeepsPlace(true);
    BrwGroup *group = nullptr;
    // The cast matches the exact type, so a payload of another type gives null and the editor is
    // made with a null group. That is why setUp() asks isValid() before it reads the group.
    if (BrwGroup *const *g = std::any_cast<BrwGroup *>(&payload()))
        group = *g;
    m_editor = std::make_unique<BrwFormatEditor>(group);
}

SetBrwFormat::~SetBrwFormat() = default;

// Finds a button by its object name, or gives null. The names given in setUp() are therefore part
// of the behaviour: columnKey() and showRows() depend on them as well.
QPushButton *SetBrwFormat::control(const QString &name) const
{
    for (QPushButton *b : m_controls)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

QSpinBox *SetBrwFormat::spin(const QString &name) const
{
    // The boxes are null until setUp() has made them, hence the test of s.
    for (QSpinBox *s : {m_hline, m_fontSize, m_grid, m_bar, m_wheel})
        if (s && s->objectName() == name)
            return s;
    return nullptr;
}

// Gives the editor's row, not the line of the table; the two differ as soon as a view or a mask
// leaves columns out. The editor's number travels in the UserRole data of the first cell, and the
// editor's methods expect that number.
int SetBrwFormat::currentRow() const
{
    const int r = m_columns->currentRow();
    if (r < 0)
        return -1;
    QTableWidgetItem *it = m_columns->item(r, 0);
    return it ? it->data(Qt::UserRole).toInt() : -1;
}

// Takes an editor row and looks for the line that carries it. When the row is not shown, or is -1,
// the cursor goes to the first line; an empty table is left alone. Each line must already have its
// first cell, as showRows() provides.
void SetBrwFormat::setCurrentRow(int row)
{
    for (int r = 0; r < m_columns->rowCount(); ++r)
        if (m_columns->item(r, 0)->data(Qt::UserRole).toInt() == row) {
            m_columns->setCurrentCell(r, 2);
            return;
        }
    if (m_columns->rowCount() > 0)
        m_columns->setCurrentCell(0, 2);
}

bool SetBrwFormat::setUp()
{
    QString caption;
    // The second trim removes a space that the cut at 50 characters may leave at the end.
    if (m_editor->isValid())
        caption = m_editor->group()->XBROWSE->windowCaption().trimmed().left(50).trimmed();
    setCaption(u"Изменить настройки списка в окне «"_s + caption + u"» ?"_s);

    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    layout->addWidget(tabs, 1);

    // --- columns --------------------------------------------------------------
    auto *page1 = new QWidget(tabs);
    auto *p1 = new QHBoxLayout(page1);
    auto *left = new QVBoxLayout;
    p1->addLayout(left, 1);
    auto *top = new QHBoxLayout;
    m_search = new ListSearchField(page1, this);
    m_view = new QComboBox(page1);
    m_view->addItems({u" Все"_s, u" Рабочие"_s, u" Скрытые"_s, u" Уменьшенные"_s, u" Увеличенные"_s});
    top->addWidget(m_search, 1);
    top->addWidget(m_view);
    left->addLayout(top);
    m_columns = new QTableWidget(page1);
    m_columns->setColumnCount(4);
    m_columns->setHorizontalHeaderLabels({u"№"_s, u"Группа"_s, u"Колонка"_s, u"Ширина"_s});
    m_columns->setToolTip(u"Настройка ширины и расположения колонок"_s);
    m_columns->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_columns->setSelectionMode(QAbstractItemView::SingleSelection);
    m_columns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_columns->verticalHeader()->hide();
    // Without groups the second column is hidden and its 90 pixels go to the name column, which
    // gets 180.
    const bool groups = m_editor->isValid() && m_editor->hasGroups();
    m_columns->setColumnWidth(0, 32);
    m_columns->setColumnWidth(1, groups ? 90 : 0);
    m_columns->setColumnHidden(1, !groups);
    m_columns->setColumnWidth(2, groups ? 90 : 180);
    m_columns->setColumnWidth(3, 40);
    m_columns->horizontalHeader()->setStretchLastSection(true);
    left->addWidget(m_columns, 1);

    auto *side = new QVBoxLayout;
    p1->addLayout(side);
    struct Spec
    {
        const char16_t *name;
        const char16_t *text;
        std::function<void()> action;
    };
    // The order counts: the loop below pairs these entries with shortNames by index and treats
    // index 6 and higher differently. Insert or move an entry in both lists together.
    const QList<Spec> specs{
        {u"B2", u"Уменьшить размер колонки на 5 [ - ]", [this] { act([this](int r) { return m_editor->changeWidth(r, -5); }); }},
        {u"B5", u"Увеличить размер колонки на 5 [ + ]", [this] { act([this](int r) { return m_editor->changeWidth(r, 5); }); }},
        {u"B4", u"Скрыть / показать колонку в списке [ DEL ]", [this] { act([this](int r) { return m_editor->toggleHidden(r); }); }},
        {u"B_UP", u"Сдвинуть колонку / группу влево [ Стрелка влево ]", [this] {
             const int r = currentRow();
             // move() answers with the column's new row, or a negative number when there is
             // nothing to show. act() would not do here, because it puts the cursor back on the
             // old row.
             const int to = m_editor->move(r, -1);
             if (to >= 0)
                 showRows(to);
         }},
        {u"B_DOWN", u"Сдвинуть колонку / группу вправо [ Стрелка вправо ]", [this] {
             const int r = currentRow();
             const int to = m_editor->move(r, 1);
             if (to >= 0)
                 showRows(to);
         }},
        {u"CHANGE", u"Изменить ширину текущей колонки", [this] { editWidth(); }},
        {u"FREEZE", u"Закрепить", [this] { act([this](int r) { return m_editor->toggleFrozen(r); }); }},
        {u"NEGATIVE", u"Заголовок", [this] { headerColor(); }},
        {u"SETDEFAULT", u"По умолчанию", [this] {
             // Unlike act(), which redraws the columns only, the reset and both zoom actions
             // refresh the look page too.
             if (m_editor->setDefault()) {
                 showRows(currentRow());
                 showLook();
             }
         }},
        {u"MINUS", u"Уменьшить масштаб [CTRL + Minus]", [this] {
             if (m_editor->zoom(-1)) {
                 showRows(currentRow());
                 showLook();
             }
         }},
        {u"PLUS", u"Увеличить масштаб [CTRL + Plus]", [this] {
             if (m_editor->zoom(1)) {
                 showRows(currentRow());
                 showLook();
             }
         }},
    };
    static const QStringList shortNames{u"-5"_s,        u"+5"_s,       u"Скрыть"_s,    u"Влево"_s,
                                        u"Вправо"_s,    u"Ширина"_s,   u"Закрепить"_s, u"Заголовок"_s,
                                        u"По умолчанию"_s, u"Уменьшить масштаб"_s, u"Увеличить масштаб"_s};
    for (int i = 0; i < specs.size(); ++i) {
        const Spec &s = specs.at(i);
        const QString text = QString::fromUtf16(s.text);
        // From index 6 on the label is the tooltip cut at the first " [", so the zoom buttons lose
        // their key hint. The first six take a short name and keep the full text in the tooltip.
        auto *b = new QPushButton(i >= 6 ? text.section(u" ["_s, 0, 0) : shortNames.at(i), page1);
        b->setObjectName(QString::fromUtf16(s.name));
        b->setToolTip(text);
        // Focus stays in the table after a click, so the keys that columnKey() handles go on
        // working.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, s.action);
        side->addWidget(b);
        m_controls.push_back(b);
    }
    side->addStretch(1);
    tabs->addTab(page1, u" &1. Колонки "_s);

    // --- look -----------------------------------------------------------------
    auto *page2 = new QWidget(tabs);
    auto *p2 = new QGridLayout(page2);
    m_fsetup = new QCheckBox(page2);
    p2->addWidget(m_fsetup, 0, 0, 1, 4);
    auto addSpin = [&](int row, const QString &name, const QString &label, int lo, int hi) {
        auto *l = new QLabel(label, page2);
        auto *s = new QSpinBox(page2);
        s->setObjectName(name);
        // The range is set before the signal is connected. A lower limit above 0 moves the value
        // at once, and lookEdited() would then run while other controls it reads are still null.
        s->setRange(lo, hi);
        p2->addWidget(l, row, 0);
        p2->addWidget(s, row, 1);
        m_lookControls << l << s;
        connect(s, &QSpinBox::valueChanged, this, [this] { lookEdited(); });
        return s;
    };
    m_hline = addSpin(1, u"HLINE"_s, u"Высота строк в списке (8 - 40)"_s, ListLook::MinRowHeight, ListLook::MaxRowHeight);
    m_fontSize = addSpin(2, u"FONTSIZE"_s, u"Размер шрифта в списке (8 - 40)"_s, ListLook::MinFontSize, ListLook::MaxFontSize);
    m_grid = addSpin(3, u"GRIDCOLOR"_s, u"Цвет сетки для списка"_s, 0, 35);
    m_bar = addSpin(4, u"BARCOLOR"_s, u"Цвет засветки для списка"_s, 0, 35);
    m_wheel = addSpin(5, u"WHEELSCROLL"_s, u"Чувствительность колёсика мышки"_s, ListLook::MinWheelStep, ListLook::MaxWheelStep);
    m_wheel->setToolTip(u"(3 строки = 40, 1 строка = 200 и т.д.)"_s);
    // These buttons join both lists: m_controls lets control() find them by name, and
    // m_lookControls lets showLook() enable or disable them with the rest of the page.
    auto addButton = [&](int row, int column, const QString &name, const QString &text, std::function<void()> action) {
        auto *b = new QPushButton(text, page2);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, std::move(action));
        p2->addWidget(b, row, column);
        m_controls.push_back(b);
        m_lookControls << b;
    };
    addButton(1, 2, u"BCALC1"_s, u"Калькулятор"_s,
              [this] { askCalculator(u"Высота"_s, m_hline, ListLook::MinRowHeight, ListLook::MaxRowHeight,
                                     ListLook::defaultRowHeight(BrwFormats::scale())); });
    addButton(2, 2, u"BCALC2"_s, u"Калькулятор"_s,
              [this] { askCalculator(u"Размер"_s, m_fontSize, ListLook::MinFontSize, ListLook::MaxFontSize,
                                     BrwFormats::scale()); });
    addButton(5, 2, u"BCALC3"_s, u"Калькулятор"_s,
              [this] { askCalculator(u"Прокрутка"_s, m_wheel, ListLook::MinWheelStep, ListLook::MaxWheelStep, 40); });
    m_gridBox = new QFrame(page2);
    m_gridBox->setMinimumSize(40, 20);
    m_barBox = new QFrame(page2);
    m_barBox->setMinimumSize(40, 20);
    p2->addWidget(m_gridBox, 3, 2);
    p2->addWidget(m_barBox, 4, 2);
    addButton(3, 3, u"BCOLOR1"_s, u"..."_s, [this] { askColor(1); });
    addButton(4, 3, u"BCOLOR2"_s, u"..."_s, [this] { askColor(2); });
    auto *fontBox = new QGroupBox(u"ШРИФТ"_s, page2);
    auto *fl = new QHBoxLayout(fontBox);
    auto *fontGroup = new QButtonGroup(this);
    // Font codes count from 1 and the array from 0, so code 3 is m_fonts[2]. The button's id in
    // the group is the code.
    for (int i = 0; i < 5; ++i) {
        m_fonts[i] = new QRadioButton(ListLook::fontFamily(i + 1), fontBox);
        fl->addWidget(m_fonts[i]);
        fontGroup->addButton(m_fonts[i], i + 1);
    }
    // idClicked comes from a click and not from setChecked(), so showLook() can select a font
    // without coming back here.
    connect(fontGroup, &QButtonGroup::idClicked, this, [this](int) { lookEdited(); });
    m_lookControls << fontBox;
    p2->addWidget(fontBox, 6, 0, 1, 4);
    p2->setRowStretch(7, 1);
    connect(m_fsetup, &QCheckBox::toggled, this, [this] { lookEdited(); });
    tabs->addTab(page2, u" &2. Оформление "_s);

    // --- description ----------------------------------------------------------
    auto *page3 = new QLabel(
        u"1. Настройки списков - рабочие данные программы, они хранятся отдельно от базы данных.\n\n"
        "2. Когда новая версия программы меняет исходный вид списка, его настройка сбрасывается по умолчанию.\n\n"
        "3. Расположение файла с настройками списков показано в окне «О программе».\n\n"
        "4. Расположение файла можно изменить (см. справку о параметрах запуска программы).\n\n"
        "5. Все настройки списков сбрасывает пункт меню «ОКНО -> По умолчанию»."_s,
        tabs);
    page3->setWordWrap(true);
    page3->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    page3->setMargin(12);
    tabs->addTab(page3, u" &3. Описание "_s);

    // --- Да / Нет -------------------------------------------------------------
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto *ok = new QPushButton(u"Да"_s, this);
    ok->setObjectName(u"OK"_s);
    ok->setToolTip(u"Сохранить настройку списка [ CTRL + Enter ]"_s);
    auto *cancel = new QPushButton(u"Нет"_s, this);
    cancel->setObjectName(u"CANCEL"_s);
    cancel->setToolTip(u"Отменить операцию [ ESC ]"_s);
    connect(ok, &QPushButton::clicked, this, &SetBrwFormat::acceptChanges);
    connect(cancel, &QPushButton::clicked, this, &SetBrwFormat::rejectChanges);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    m_controls << ok << cancel;
    layout->addLayout(bottom);

    // Views count from 1, so the first entry of the box is view 1. Connecting this late matters:
    // filling an empty combo box changes its index from -1 to 0, which would have run this handler
    // before m_columns existed.
    connect(m_view, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_editor->setView(i + 1);
        showRows(currentRow());
        m_columns->setFocus();
    });
    connect(m_search, &ListSearchField::maskChanged, this, [this](const QString &mask) {
        m_editor->setMask(mask);
        showRows(currentRow());
        m_columns->setFocus();
    });
    connect(m_columns, &QTableWidget::cellDoubleClicked, this, [this] { editWidth(); });
    // The width edited in place: a whole number up to 600.
    connect(m_columns, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        if (it->column() != 3)
            return;
        // The edited line is translated to the editor's row first, since a filtered table numbers
        // its lines differently.
        const int row = m_columns->item(it->row(), 0)->data(Qt::UserRole).toInt();
        bool ok = false;
        const int w = it->text().trimmed().toInt(&ok);
        // Text that is no number, is negative or exceeds MaxWidth does not reach the editor, and
        // the redraw below brings back the width the editor still holds. Zero is accepted.
        if (ok && w >= 0 && w <= BrwFormatEditor::MaxWidth)
            m_editor->setWidth(row, w);
        // Queued because showRows() replaces the very item whose change is being reported. Doing
        // it directly would delete that item while the table is still working with it.
        QMetaObject::invokeMethod(this, [this, row] { showRows(row); }, Qt::QueuedConnection);
    });
    connect(m_columns, &QTableWidget::currentCellChanged, this, [this] {
        for (QPushButton *b : std::as_const(m_controls)) {
            const QString n = b->objectName();
            // With a view or a mask in force, the neighbour on screen need not be the neighbour in
            // the list, so both conditions count. columnKey() tests isHidden(), which ties the
            // arrow keys to these buttons.
            if (n == u"B_UP" || n == u"B_DOWN")
                b->setVisible(m_editor->view() == BrwFormatEditor::All && m_editor->mask().isEmpty());
        }
    });
    // The table has its own use for the arrows and Enter, so the filter lets columnKey() see them
    // first.
    m_columns->installEventFilter(this);

    // The first fill comes after all widgets are made, because showRows() goes through the buttons
    // and showLook() through the controls of the second page.
    showRows(m_editor->startRow());
    showLook();
    resize(std::max(width(), 620), std::max(height(), 412));
    return true;
}

void SetBrwFormat::showRows(int keepRow)
{
    // These are row numbers of the editor. If it gives 0, 2 and 5, the table gets three lines,
    // filled from rows[0], rows[2] and rows[5].
    const std::vector<int> shown = m_editor->shownRows();
    const auto &rows = m_editor->rows();
    // Putting an item into the table raises itemChanged. Unblocked, the handler in setUp() would
    // write the widths back to the editor and queue further redraws.
    const QSignalBlocker block(m_columns);
    m_columns->setRowCount(int(shown.size()));
    for (int i = 0; i < int(shown.size()); ++i) {
        const BFormat &r = rows[size_t(shown[size_t(i)])];
        auto *n = new QTableWidgetItem(QString::number(r.COLNUMBER));
        n->setData(Qt::UserRole, shown[size_t(i)]);
        if (r.COLFIXED)
            n->setIcon(ProgramIcon::named(u"~fix.ico"_s));
        auto *g = new QTableWidgetItem(r.GROUPNAME);
        auto *c = new QTableWidgetItem(r.COLNAME);
        auto *w = new QTableWidgetItem(QString::number(r.COLWIDTH));
        w->setFlags(w->flags() | Qt::ItemIsEditable);
        w->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Zero is tested first because it would also count as narrower. With a SAVWIDTH of 60, a
        // width of 0 gets the exclude icon, 80 the plus, 40 the minus, and 60 none.
        if (r.COLWIDTH == 0)
            w->setIcon(ProgramIcon::named(u"~exclude.ico"_s));
        else if (r.COLWIDTH > r.SAVWIDTH)
            w->setIcon(ProgramIcon::named(u"~plus2.ico"_s));
        else if (r.COLWIDTH < r.SAVWIDTH)
            w->setIcon(ProgramIcon::named(u"~Minus.ico"_s));
        // An unchanged width leaves the colour invalid, and the loop below then keeps the default
        // background.
        const QColor back = r.COLWIDTH > r.SAVWIDTH   ? Markers::toQColor(0xEEEEFF)
                            : r.COLWIDTH < r.SAVWIDTH ? Markers::toQColor(0xFFFFEE)
                                                      : QColor();
        for (QTableWidgetItem *it : {n, g, c, w})
            if (back.isValid())
                it->setBackground(back);
        m_columns->setItem(i, 0, n);
        m_columns->setItem(i, 1, g);
        m_columns->setItem(i, 2, c);
        m_columns->setItem(i, 3, w);
    }
    setCurrentRow(keepRow);
    // Only the column actions are switched here. OK and CANCEL stay usable when a mask matches
    // nothing, so the window can still be answered.
    const bool any = !shown.empty();
    for (QPushButton *b : std::as_const(m_controls)) {
        const QString n = b->objectName();
        if (n == u"B2" || n == u"B5" || n == u"B4" || n == u"B_UP" || n == u"B_DOWN" || n == u"CHANGE"
            || n == u"FREEZE" || n == u"NEGATIVE" || n == u"SETDEFAULT" || n == u"MINUS" || n == u"PLUS")
            b->setEnabled(any && m_editor->isValid());
    }
}

void SetBrwFormat::showLook()
{
    // setValue() and setChecked() report their changes one at a time. Without the flag, the first
    // report would make lookEdited() read the remaining controls, which still show old values, and
    // store the mixture.
    m_showingLook = true;
    const ListLook l = m_editor->look();
    // While the switch is off the page displays the defaults, but the look held by the editor is
    // not overwritten with them.
    const ListLook shown = l.fsetup == 1 ? l : ListLook::defaults(BrwFormats::scale());
    m_fsetup->setChecked(l.fsetup == 1);
    m_fsetup->setIcon(ProgramIcon::named(l.fsetup == 1 ? u"~check.ico"_s : u"~uncheck.ico"_s));
    m_fsetup->setText(l.fsetup == 1 ? u"Выключить дополнительные настройки оформления"_s
                                    : u"Включить дополнительные настройки оформления"_s);
    m_hline->setValue(shown.rowHeight);
    m_fontSize->setValue(shown.fontSize);
    m_grid->setValue(shown.gridColor);
    m_bar->setValue(shown.barColor);
    m_wheel->setValue(shown.wheelStep);
    // Keeps the index within the five buttons: a code of 0 selects the first and 9 the last.
    const int code = std::clamp(shown.fontCode, 1, 5);
    m_fonts[code - 1]->setChecked(true);
    // m_fsetup is not in this list, so it stays enabled and the look can be switched on again.
    for (QWidget *w : std::as_const(m_lookControls))
        w->setEnabled(l.fsetup == 1);
    SetMarkerColors(m_gridBox, shown.gridColor);
    SetMarkerColors(m_barBox, shown.barColor);
    m_showingLook = false;
}

void SetBrwFormat::lookEdited()
{
    if (m_showingLook)
        return;
    ListLook l = m_editor->look();
    const bool on = m_fsetup->isChecked();
    // A ticked box while the editor still has the look switched off means that this change
    // switched it on. Once the editor holds 1, later edits pass on to the code that reads the
    // controls.
    if (on && l.fsetup != 1) {
        // Switched on: the values start from what the window shows.
        l = ListLook::defaults(BrwFormats::scale());
        l.fsetup = 1;
        m_editor->setLook(l);
        showLook();
        return;
    }
    l.fsetup = on ? 1 : 0;
    // Switching off changes the flag alone and leaves the other values in place. Switching on
    // again does not return to them, since the branch above starts from the defaults.
    if (on) {
        l.rowHeight = m_hline->value();
        l.fontSize = m_fontSize->value();
        l.gridColor = m_grid->value();
        l.barColor = m_bar->value();
        l.wheelStep = m_wheel->value();
        for (int i = 0; i < 5; ++i)
            if (m_fonts[i]->isChecked())
                l.fontCode = i + 1;
    }
    m_editor->setLook(l);
    // Redrawn from the editor, so the two colour boxes follow the numbers just entered.
    showLook();
}

// A value of 1 means the grid colour, anything else the bar colour. The answer needs no storing of
// its own: setValue() raises valueChanged, which leads to lookEdited(). The box also limits the
// answer to its range.
void SetBrwFormat::askColor(int which)
{
    QSpinBox *s = which == 1 ? m_grid : m_bar;
    callProcedure(u"AskColor"_s, Request::Select, s->value(), [this, s](const ProcedureResult &r) {
        if (r.response != Response::Completed)
            return;
        if (const int *m = std::any_cast<int>(&r.value))
            s->setValue(*m);
    });
}

// Takes the rounded result when it lies within lo to hi, and otherwise sets def, not the nearest
// limit. With limits 8 and 40, 12.5 becomes 13, while 50 gives def.
void SetBrwFormat::askCalculator(const QString &caption, QSpinBox *spin, int lo, int hi, int def)
{
    callProcedure(
        u"CalcBig"_s, Request::None, {},
        [spin, lo, hi, def](const ProcedureResult &r) {
            // A result that carries no double leaves the box as it was.
            const double *v = std::any_cast<double>(&r.value);
            if (!v)
                return;
            const long long n = std::llround(*v);
            spin->setValue(n >= lo && n <= hi ? int(n) : def);
        },
        {QString(), QString(), QString(), caption, QString::number(spin->value()), u"0"_s, u"0"_s});
}

void SetBrwFormat::headerColor()
{
    const int row = currentRow();
    if (row < 0 || row >= int(m_editor->rows().size()))
        return;
    // The stored header colour goes through MarkerColor() with 2 to become the marker for
    // AskColor, and the answer comes back through it with 1. Keep the two directions paired.
    const int marker = Markers::MarkerColor(m_editor->rows()[size_t(row)].HCOLOR, 2);
    // The row is captured now, so the colour goes to the column that was current when the question
    // was asked.
    callProcedure(u"AskColor"_s, Request::Select, marker, [this, row](const ProcedureResult &r) {
        if (r.response != Response::Completed)
            return;
        if (const int *m = std::any_cast<int>(&r.value)) {
            if (m_editor->setHeaderColor(row, Markers::MarkerColor(*m, 1)))
                showRows(row);
        }
    });
}

// The table has no edit triggers, so the double click, Enter and the CHANGE button all open the
// width cell from here. The typed text arrives later in the itemChanged handler in setUp().
void SetBrwFormat::editWidth()
{
    const int r = m_columns->currentRow();
    if (r < 0 || currentRow() < 0)
        return;
    if (QTableWidgetItem *it = m_columns->item(r, 3))
        m_columns->editItem(it);
}

// Runs a change on the current editor row and redraws only if it reports true. When the change
// takes the column out of the chosen view, the cursor ends on the first line, as setCurrentRow()
// arranges.
void SetBrwFormat::act(const std::function<bool(int)> &change)
{
    const int row = currentRow();
    if (row < 0)
        return;
    if (change(row))
        showRows(row);
}

void SetBrwFormat::acceptChanges()
{
    if (m_decided)
        return;
    // Set before finish(), because a close that follows would find it false in closeEvent() and
    // cancel what was just accepted.
    m_decided = true;
    m_editor->accept();
    finish(Response::Completed);
}

void SetBrwFormat::rejectChanges()
{
    if (m_decided)
        return;
    m_decided = true;
    m_editor->cancel();
    finish(Response::Cancelled);
}

void SetBrwFormat::closeEvent(QCloseEvent *event)
{
    // Closed any other way than "Да": the list is put back.
    if (!m_decided) {
        m_decided = true;
        m_editor->cancel();
    }
    WindowProcedure::closeEvent(event);
}

// Returning true keeps the key from the table, which would otherwise act on it as well. Keys that
// columnKey() declines take their normal way.
bool SetBrwFormat::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_columns && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (columnKey(k))
            return true;
    }
    return WindowProcedure::eventFilter(watched, event);
}

bool SetBrwFormat::columnKey(QKeyEvent *event)
{
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    // The keypad flag is set aside so that a keypad key still counts as unmodified. Combinations
    // such as Ctrl+Enter are declined here and left for keyPressEvent().
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (m_columns->rowCount() == 0 || mods != Qt::NoModifier)
        return false;
    // Going through the button means that a disabled or hidden one blocks its key too. The answer
    // is true even then, so the key is used up and does not move the table's cursor.
    auto click = [this](const char16_t *name) {
        if (QPushButton *b = control(QString::fromUtf16(name)); b && b->isEnabled() && !b->isHidden())
            b->click();
        return true;
    };
    switch (event->key()) {
    case Qt::Key_Minus:
        // Only the keypad's minus and plus change the width; those of the main keyboard go on to
        // the table.
        return keypad && click(u"B2");
    case Qt::Key_Plus:
        return keypad && click(u"B5");
    case Qt::Key_Delete:
        return click(u"B4");
    case Qt::Key_Left:
        return click(u"B_UP");
    case Qt::Key_Right:
        return click(u"B_DOWN");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        editWidth();
        return true;
    default:
        return false;
    }
}

void SetBrwFormat::keyPressEvent(QKeyEvent *event)
{
    // Enter on the keypad carries its own modifier flag, which must go before the comparison with
    // plain Ctrl.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::ControlModifier) {
        acceptChanges();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        rejectChanges();
        return;
    }
    WindowProcedure::keyPressEvent(event);
}
