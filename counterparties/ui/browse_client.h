#pragma once

#include <QHash>

#include "core/brwgroup.h"
#include "core/clients.h"
#include "counterparties/clientlistfilter.h"
#include "platform/settings.h"
#include "platform/table.h"
#include "platform/tablerowsource.h"
#include "platform/ui/togglelistsize.h"
#include "platform/ui/windowprocedure.h"

class ListSearchField;
class ListView;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabBar;
class TableManagers;

// The counterparty directory (own firms included). From the menu (mode
// "0") it is a window of its own; called with the select request it is the
// picker of a document's payer (mode "1", opening on the own firms) or
// recipient (mode "2", opening on the working list), and answers 1 with
// the picked TableRow<Clients>. The caller may hand a Clients record as the
// payload to open the list on it. A picked counterparty's message
// (CLI:MESSAGEX) is shown once as the picker closes.
class Browse_Client final : public WindowProcedure
{
    Q_OBJECT

public:
    // The tabs, in the order they stand.
    enum Tab { AllTab = 0, GroupTab, FirmsTab, WorkingTab, BlackTab };

    explicit Browse_Client(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Browse_Client() override;

    static Setting<int> visionSetting();

    bool isSelectMode() const { return m_selectMode; }
    ListView *list() const { return m_list; }
    ListSearchField *searchField() const { return m_search; }
    QTabBar *tabs() const { return m_tabs; }
    QComboBox *groupList() const { return m_groups; }
    QRadioButton *ownershipButton(int ownership) const;
    QPushButton *button(const QString &id) const { return m_buttons.value(id); }
    QLineEdit *infoField(int index) const;
    const ClientListFilter &filter() const { return m_filter; }
    // The tab's number as the reports take it (1 to 5).
    int tabNumber() const { return m_tab + 1; }
    int groupNumber() const { return m_group; }

    void selectTab(int tab);
    void setOwnership(int ownership);
    void setGroup(int number);
    // The record of the current row, if there is one.
    std::optional<TableRow<Clients>> currentClient() const;

    // The commands of the buttons and the popup.
    void insertClient();
    void changeClient();
    void deleteClient();
    void copyClient();
    void markClient();
    void checkClient();
    void pick();
    void reload();

protected:
    bool setUp() override;
    void tearDown() override;

private:
    void build();
    void applyTab();
    bool inTab(const Clients &c) const;
    void updateButtons();
    void updateInfo();
    void runForm(int request, TableRow<Clients> row);
    void showMenu(const QPoint &globalPos);
    void startReport(const QString &name, const QStringList &params);
    QPushButton *addButton(const QString &id, const QString &text, const QString &icon, const QString &tip);
    TableManagers *tables();

    bool m_selectMode = false;
    int m_tab = AllTab;
    int m_group = 0;
    // The key of the header sort, -1 none (the tab's key).
    int m_sortKey = -1;
    bool m_tabByFilter = false;
    ClientListFilter m_filter;
    std::unique_ptr<TableRowSource<Clients>> m_source;
    QHash<int, QString> m_groupNames;
    BrwGroup m_layout;
    ToggleListState m_toggle;
    std::optional<Clients> m_opening;
    std::optional<TableRow<Clients>> m_picked;

    ListView *m_list = nullptr;
    ListSearchField *m_search = nullptr;
    QTabBar *m_tabs = nullptr;
    QComboBox *m_groups = nullptr;
    QRadioButton *m_radio[3] = {};
    QLineEdit *m_info[3] = {};
    QHash<QString, QPushButton *> m_buttons;
};
