/*
 * Turns a subclass's declaration into a working list window. setUp() calls declareList() to
 * collect tabs, buttons, keys and sort headers, and build() makes widgets and shortcuts from them,
 * so what is added later gets none. The first tab's order is applied before the list is read for
 * the first time. Button shortcuts and row menu items click a button found by its id, so its
 * enabled state governs them too. m_group carries the layout from loading through zooming and
 * editing to the save in tearDown().
 */
#include "core/ui/listwindow.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/brwformat.h"
#include "platform/ui/listsearchfield.h"
#include "platform/ui/listview.h"

using namespace Qt::Literals::StringLiterals;

ListWindow::ListWindow(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setKeepsPlace(true);
}

ListWindow::~ListWindow() = default;

void ListWindow::setCaptions(const QString &caption, const QString &selectCaption)
{
    m_caption = caption;
    m_selectCaption = selectCaption;
}

void ListWindow::addKeyTab(const QString &caption, int sortField, std::function<void()> apply)
{
    // The position in m_tabs is also the tab's index in the tab bar and the value of m_currentTab.
    m_tabs.push_back({caption, sortField, std::move(apply)});
}

void ListWindow::setSearch(std::function<void(const QString &)> apply)
{
    m_applySearch = std::move(apply);
}

void ListWindow::addButton(Button button)
{
    m_buttonList.push_back(std::move(button));
}

void ListWindow::addKey(const QKeySequence &key, std::function<void()> action)
{
    // Entries without a key or an action are dropped here, so build() can connect the rest without
    // checks.
    if (!key.isEmpty() && action)
        m_keys.push_back({key, std::move(action)});
}

void ListWindow::addSortHeader(int field, std::function<void()> apply)
{
    if (field > 0 && apply)
        m_sortHeaders.push_back({field, std::move(apply)});
}

QPushButton *ListWindow::button(const QString &id) const
{
    // With duplicate ids the first button made wins. Before build() the list is empty and the
    // answer is null.
    for (QPushButton *b : m_buttons)
        if (b->objectName() == id)
            return b;
    return nullptr;
}

bool ListWindow::setUp()
{
    // Must come before build(), which reads what the declaration collected.
    if (!declareList())
        return false;
    build();
    if (isSelectMode())
        setCaption(m_selectCaption.isEmpty() ? u"Выбор: "_s + m_caption : m_selectCaption);
    else
        setCaption(m_caption);

    m_list->setSource(m_source);
    if (!m_list->setFormatText(m_design))
        return false;
    // setListId() stored the id during declareList(). It is carried over the reset, which puts the
    // other members back to their defaults before the layout is loaded.
    const QString id = m_group.XNAME;
    m_group = BrwGroup();
    m_group.XWIN = this;
    m_group.XNAME = id;
    m_group.XBROWSE = m_list;
    BrwFormat(BrwFormats::Load, m_group);

    for (const auto &[field, apply] : std::as_const(m_sortHeaders))
        m_list->addSortHeader(field, apply);
    // A header sort cleared: the tab's order again.
    m_list->setSortRestore([this] { applyTab(m_currentTab); });
    // m_opened is still false, so this sets only the order; the reading follows below, once.
    if (!m_tabs.isEmpty())
        selectTab(0);
    if (std::optional<RowSource::Row> row = openingRow())
        m_list->showRow(*row);
    else if (m_openAtEnd)
        m_list->toLast();
    else
        m_list->toFirst();
    m_opened = true;
    m_list->setFocus();
    return true;
}

void ListWindow::tearDown()
{
    BrwFormat(BrwFormats::Save, m_group);
}

void ListWindow::build()
{
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 1);

    // A single tab gets no bar, so m_tabBar stays null and its users test for that.
    if (m_tabs.size() > 1) {
        m_tabBar = new QTabBar(this);
        for (const Tab &t : std::as_const(m_tabs))
            m_tabBar->addTab(t.caption);
        left->addWidget(m_tabBar);
    }
    if (m_applySearch) {
        m_search = new ListSearchField(this, this);
        left->addWidget(m_search);
        connect(m_search, &ListSearchField::maskChanged, this, [this](const QString &mask) {
            // The source takes the mask before the list reads from it; the other way round the old
            // rows would show.
            m_applySearch(mask);
            m_list->refresh();
        });
        connect(m_search, &QLineEdit::returnPressed, this, [this] { m_list->setFocus(); });
    }
    m_list = new ListView(this);
    left->addWidget(m_list, 1);

    m_side = new QVBoxLayout;
    outer->addLayout(m_side);
    // A copy, so the "select" and "close" buttons added here do not enter the declared list.
    QList<Button> buttons = m_buttonList;
    if (isSelectMode())
        buttons.prepend({u"select"_s, u"&Выбрать"_s, u"Выбрать текущую запись [ENTER]"_s, {}, [this] { chooseCurrent(); }});
    buttons.append({u"close"_s, u"&Закрыть"_s, u"Закрыть окно [ESC]"_s, QKeySequence(Qt::Key_Escape), [this] { close(); }});
    for (const Button &b : std::as_const(buttons)) {
        auto *pb = new QPushButton(b.caption, this);
        pb->setObjectName(b.id);
        pb->setToolTip(b.tip);
        // A click leaves the focus where it was, so the keyboard goes on working in the list.
        pb->setFocusPolicy(Qt::NoFocus);
        pb->setEnabled(!(b.changesData && isSelectMode()));
        // The action is copied into the handler because `b` belongs to a local list that is gone
        // when build() returns.
        connect(pb, &QPushButton::clicked, this, [action = b.action] {
            if (action)
                action();
        });
        if (!b.key.isEmpty()) {
            auto *sc = new QShortcut(b.key, this);
            // The key works only while the focus is inside this window, so other open lists can
            // use the same key without a clash.
            sc->setContext(Qt::WidgetWithChildrenShortcut);
            connect(sc, &QShortcut::activated, this, [this, id = b.id] { buttonKeyPressed(id); });
        }
        m_buttonKeys.insert(b.id, b.key);
        m_side->addWidget(pb);
        m_buttons.push_back(pb);
    }
    m_side->addStretch(1);
    for (const auto &[key, action] : std::as_const(m_keys)) {
        // These keys run their action directly, with no button whose disabled state could stop
        // them.
        auto *sc = new QShortcut(key, this);
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(sc, &QShortcut::activated, this, action);
    }

    // Connected after the tabs were added, since adding the first one already makes QTabBar report
    // a change of its current tab.
    if (m_tabBar)
        connect(m_tabBar, &QTabBar::currentChanged, this, [this](int i) {
            if (i != m_currentTab)
                selectTab(i);
        });
    connect(m_list, &ListView::activated, this, [this](int row) {
        if (isSelectMode())
            chooseCurrent();
        else
            rowActivated(row);
    });
    connect(m_list, &ListView::zoomKeyPressed, this, [this](int action) { BrwFormat(action, m_group); });
    connect(m_list, &ListView::headerMenuRequested, this, [this](int) { editLayout(); });
    connect(m_list, &ListView::headerClicked, this, &ListWindow::headerClicked);
    connect(m_list, &ListView::rowMenuRequested, this, &ListWindow::showRowMenu);
}

void ListWindow::selectTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    m_currentTab = index;
    // On a call from code the bar still shows the old tab. Its signal is blocked while it catches
    // up, so the selection is not handled a second time.
    if (m_tabBar && m_tabBar->currentIndex() != index) {
        const QSignalBlocker block(m_tabBar);
        m_tabBar->setCurrentIndex(index);
    }
    // A new tab sets its own order: a header sort goes.
    m_list->clearSort();
    applyTab(index);
    // The window reads the list once it has its order (set-up reads it).
    if (!m_opened)
        return;
    // Rows already shown are read again in the new order; an empty list is opened afresh at its
    // usual end.
    if (m_list->model()->rowCount() > 0)
        m_list->refresh();
    else if (m_openAtEnd)
        m_list->toLast();
    else
        m_list->toFirst();
}

void ListWindow::applyTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    if (m_tabs.at(index).apply)
        m_tabs.at(index).apply();
    m_list->clearLocator();
    // Tabs name a field, but the indicator needs a column, which depends on the layout now loaded.
    m_list->setSortIndicator(m_list->format().columnOfField(m_tabs.at(index).sortField));
}

void ListWindow::headerClicked(int column)
{
    if (column < 0 || column >= m_list->format().columns.size())
        return;
    // The column number is a position in the current layout, so it is turned into a field before
    // tabs are compared.
    const int field = m_list->format().columns.at(column).field;
    // The list sorted itself by this header.
    if (m_list->hasSortHeader(field))
        return;
    // The first tab with this field wins. Fields of 0 are excluded, as 0 marks a tab that no
    // header selects.
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs.at(i).sortField == field && field > 0) {
            selectTab(i);
            return;
        }
}

void ListWindow::chooseCurrent()
{
    if (!isSelectMode())
        return;
    std::any record = m_list->currentRecord();
    // Without a current record nothing is chosen and the window stays open.
    if (!record.has_value())
        return;
    finish(Response::Completed, std::move(record));
}

void ListWindow::rowActivated(int)
{
    if (QPushButton *b = button(u"change"_s); b && b->isEnabled())
        b->click();
}

void ListWindow::editLayout()
{
    callProcedure(u"SetBrwFormat"_s, Request::None, &m_group, [](const ProcedureResult &) {});
}

QList<ListWindow::MenuItem> ListWindow::rowMenu() const
{
    QList<MenuItem> items;
    for (QPushButton *b : std::as_const(m_buttons))
        if (b->objectName() != u"close")
            items.push_back({b->objectName(), {}, b->objectName() == u"select" ? u"Enter"_s : QString()});
    return items;
}

void ListWindow::buttonKeyPressed(const QString &id)
{
    if (QPushButton *b = button(id); b && b->isEnabled())
        b->click();
}

QString ListWindow::keyText(const QKeySequence &key)
{
    QString text = key.toString(QKeySequence::PortableText);
    // Qt writes the main Enter key as "Return", so "Ctrl+Return" becomes "Ctrl+Enter".
    text.replace(u"Return"_s, u"Enter"_s);
    return text;
}

QMenu *ListWindow::buildRowMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    for (const MenuItem &item : rowMenu()) {
        if (item.button.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QPushButton *b = button(item.button);
        // An item whose button does not exist is left out of the menu.
        if (!b)
            continue;
        // The caption "&Изменить" with Ctrl+Return becomes "Изменить", a tab and "Ctrl+Enter".
        // This is display text; the working shortcut is the one made in build().
        QString text = item.text.isEmpty() ? QString(b->text()).remove(u'&') : item.text;
        const QString key = item.keyText.isEmpty() ? keyText(m_buttonKeys.value(item.button)) : item.keyText;
        if (!key.isEmpty())
            text += u'\t' + key;
        QAction *a = menu->addAction(text);
        a->setObjectName(item.button);
        a->setEnabled(b->isEnabled());
        connect(a, &QAction::triggered, b, &QPushButton::click);
    }
    return menu;
}

void ListWindow::showRowMenu(const QPoint &globalPos)
{
    QMenu *menu = buildRowMenu(this);
    // An empty menu is never popped up and so would never be deleted by closing; it is freed here.
    if (menu->actions().isEmpty()) {
        delete menu;
        return;
    }
    // popup() returns at once, so the menu has to free itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}
