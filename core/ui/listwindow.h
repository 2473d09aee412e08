#pragma once

#include <functional>

#include <QHash>
#include <QKeySequence>
#include <QList>

#include "core/brwgroup.h"
#include "platform/rowsource.h"
#include "platform/ui/windowprocedure.h"

class ListSearchField;
class ListView;
class QMenu;
class QPushButton;
class QTabBar;
class QVBoxLayout;

// The base of every list window. A list only declares itself in
// declareList(): its list id, design layout, caption, row source, orders
// (tabs), search and buttons. The base builds the window, loads and saves
// the list's layout (Ctrl+0, Ctrl + keypad minus / plus; a right click on
// the headers opens the layout editor), opens on the first or the last row,
// and in select mode (request 4) shows the caption for choosing, adds
// "Выбрать" and answers 1 with the chosen record on Enter, a double click or
// that button (2 when the window closes otherwise). A right click on the
// rows pops up the list's menu (rowMenu(): the buttons with their keys);
// the buttons' keys go through buttonKeyPressed(). Cell colours, icons and
// bold come from the row source's cell styles (RowSource::cellStyle), so a
// list paints nothing itself.
//
//   class Browse_KBK final : public ListWindow {
//       bool declareList() override {
//           m_source.addField(u"Код"_s, [](const CodKBK &r) { return r.KOD; });
//           setListId(u"BrwKBK"_s);
//           setCaptions(u"Бюджетные коды"_s, u"Выбор бюджетного кода"_s);
//           setDesignFormat(u"{f=1 w=120 h='Код' r}{f=2 w=300 h='Наименование' r}"_s);
//           setRowSource(&m_source);
//           addKeyTab(u"По коду"_s, 1, [this] { m_source.setKey(CodKBK::BY_KOD); });
//           setSearch([this](const QString &mask) { m_source.setSearchMask(mask); });
//           addSortHeader(2, [this] { m_source.setKey(CodKBK::BY_NAME); });
//           addButton({u"insert"_s, u"&Добавить"_s, {}, Qt::Key_Insert, [this] { insertRow(); }});
//           return true;
//       }
//       QList<MenuItem> rowMenu() const override {
//           return {{u"insert"_s}, separator(), {u"close"_s, u"Выход"_s}};
//       }
//   };
class ListWindow : public WindowProcedure
{
    Q_OBJECT

public:
    struct Button
    {
        QString id;           // "insert", "change", "delete", ...
        QString caption;      // "&Изменить"
        QString tip;
        QKeySequence key;
        std::function<void()> action;
        // Disabled in select mode when set.
        bool changesData = false;
    };

    // An item of the list's popup menu: it presses its button and follows
    // the button's enabled state; its text is the caption, a tab and the key.
    struct MenuItem
    {
        QString button{};     // the button's id; empty: a separator
        QString text{};       // empty: the button's caption without its "&"
        QString keyText{};    // empty: the button's key ("Ins", "Ctrl+Enter", "Del", "F3")
    };
    static MenuItem separator() { return {}; }

    explicit ListWindow(const ProcedureCall &call, QWidget *parent = nullptr);
    ~ListWindow() override;

    ListView *list() const { return m_list; }
    ListSearchField *searchField() const { return m_search; }
    BrwGroup &layoutGroup() { return m_group; }
    bool isSelectMode() const { return request() == Request::Select; }
    QPushButton *button(const QString &id) const;
    int currentTab() const { return m_currentTab; }

    // Selects an order as its tab does (and reads the list in it).
    void selectTab(int index);
    // Chooses the current row (select mode): answers 1 with its record.
    void chooseCurrent();
    // Opens the layout editor for the list.
    void editLayout();
    // The list's popup menu as a right click on the rows shows it.
    QMenu *buildRowMenu(QWidget *parent);
    // How the popup names a key: "Ins", "Del", "Ctrl+Enter", "F3".
    static QString keyText(const QKeySequence &key);

protected:
    // The list's declaration; false ends the window.
    virtual bool declareList() = 0;
    // A row was activated outside select mode; runs the "change" button by default.
    virtual void rowActivated(int row);
    // Where the list opens: the row to show, or none for the first (or, with
    // openAtEnd, the last) row.
    virtual std::optional<RowSource::Row> openingRow() { return std::nullopt; }
    // The popup menu of the rows, top to bottom: by default every button but
    // "close", in their order.
    virtual QList<MenuItem> rowMenu() const;
    // A button's key was pressed: presses the button while it is enabled. A
    // list may answer a key itself (F3 on an empty list says why nothing
    // opens).
    virtual void buttonKeyPressed(const QString &id);

    void setListId(const QString &id) { m_group.XNAME = id; }
    void setDesignFormat(const QString &text) { m_design = text; }
    void setCaptions(const QString &caption, const QString &selectCaption = {});
    void setRowSource(RowSource *source) { m_source = source; }
    // An order: the tab caption, the field whose header click also selects
    // it (0 none), and what switches the source to it.
    void addKeyTab(const QString &caption, int sortField, std::function<void()> apply);
    // Shows the search field; `apply` gives the source the mask.
    void setSearch(std::function<void(const QString &mask)> apply);
    void addButton(Button button);
    // A key of the window that no button has.
    void addKey(const QKeySequence &key, std::function<void()> action);
    // A column whose header sorts the list in a key of its own (`apply`
    // switches the source to it); a second click, or a new tab, puts the
    // tab's order back. The header of a tab's column selects that tab.
    void addSortHeader(int field, std::function<void()> apply);
    // Lists open on their last row when the setting variant asks so.
    void setOpenAtEnd(bool atEnd) { m_openAtEnd = atEnd; }
    // Fields added below the buttons or above the list by the subclass.
    QVBoxLayout *sideLayout() const { return m_side; }

    bool setUp() override;
    void tearDown() override;

private:
    struct Tab
    {
        QString caption;
        int sortField = 0;
        std::function<void()> apply;
    };

    void build();
    void showRowMenu(const QPoint &globalPos);
    void headerClicked(int column);
    void applyTab(int index);

    BrwGroup m_group;
    QString m_design;
    QString m_caption;
    QString m_selectCaption;
    RowSource *m_source = nullptr;
    QList<Tab> m_tabs;
    QList<Button> m_buttonList;
    QList<std::pair<QKeySequence, std::function<void()>>> m_keys;
    QList<std::pair<int, std::function<void()>>> m_sortHeaders;
    std::function<void(const QString &)> m_applySearch;
    bool m_openAtEnd = false;
    int m_currentTab = -1;
    bool m_opened = false;

    ListView *m_list = nullptr;
    ListSearchField *m_search = nullptr;
    QTabBar *m_tabBar = nullptr;
    QVBoxLayout *m_side = nullptr;
    QList<QPushButton *> m_buttons;
    QHash<QString, QKeySequence> m_buttonKeys;
};
