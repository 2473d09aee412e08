#pragma once

#include <memory>

#include "core/codkbk.h"
#include "core/ui/listwindow.h"
#include "platform/settings.h"
#include "platform/table.h"
#include "platform/tablerowsource.h"
#include "platform/ui/togglelistsize.h"

class InPlaceRowEdit;
class QComboBox;
class TableManagers;

// The budget classification codes: by code, the marked ones, and those of
// the group chosen in the group list, all through the search mask (matched
// on code, name and remark in the program, never in SQL). Codes are edited
// right in the list rows (code, name and remark; Tab goes from one to the
// next); a code added on the marked tab is marked, one added on the group
// tab gets the chosen group. "Отметить" toggles the mark. The toggle
// "Режим отображения окна" stretches the list over the frame and is
// remembered. In select mode the payload (a CodKBK or the code typed so far)
// places the list on that code, and the answer is the chosen TableRow<CodKBK>.
class Browse_KBK final : public ListWindow
{
    Q_OBJECT

public:
    enum Tab { ByCodeTab = 0, MarkedTab, GroupTab };

    explicit Browse_KBK(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Browse_KBK() override;

    static Setting<int> visionSetting();
    // The text the search mask is matched against.
    static QString searchText(const CodKBK &code);

    InPlaceRowEdit *rowEdit() const { return m_edit; }
    QComboBox *groupList() const { return m_groups; }
    int group() const { return m_group; }
    std::optional<TableRow<CodKBK>> currentCode() const;

    void insertCode();
    void changeCode();
    void deleteCode();
    void markCode();
    void chooseGroup(int index);
    // Stores the edited row; false (the edit stays open) when it was refused.
    bool storeEdit();

protected:
    bool declareList() override;
    bool setUp() override;
    void tearDown() override;

private:
    void showTab(int tab);
    void updateButtons();
    void showMenu(const QPoint &pos);
    void moveAndEdit(int move, int column);
    void startEdit(const CodKBK &values, std::optional<TableRow<CodKBK>> row, int column = 0);
    void fillGroups();
    TableManagers *tables();

    std::unique_ptr<TableRowSource<CodKBK>> m_source;
    InPlaceRowEdit *m_edit = nullptr;
    std::optional<TableRow<CodKBK>> m_editing;
    QComboBox *m_groups = nullptr;
    ToggleListState m_toggle;
    QString m_opening;
    int m_tab = ByCodeTab;
    int m_group = 0;
    bool m_groupChosen = false;
    bool m_closing = false;
    bool m_vision = false;
};
