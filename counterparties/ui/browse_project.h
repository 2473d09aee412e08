#pragma once

#include <memory>

#include "core/ui/listwindow.h"
#include "core/vid.h"
#include "platform/table.h"
#include "platform/tablerowsource.h"

class TableManagers;

// The projects: all, open (no end date) and closed, by name. The card
// Form_Project adds, changes and copies a project; a project that payment
// documents name is not deleted.
class Browse_Project final : public ListWindow
{
    Q_OBJECT

public:
    enum Tab { AllTab = 0, OpenTab, ClosedTab };

    explicit Browse_Project(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Browse_Project() override;

    std::optional<TableRow<Vid>> currentProject() const;

    void insertProject();
    void copyProject();
    void changeProject();
    void deleteProject();

protected:
    bool declareList() override;
    bool setUp() override;

private:
    void showTab(int tab);
    void runForm(int request, TableRow<Vid> row);
    void updateButtons();
    TableManagers *tables();

    std::unique_ptr<TableRowSource<Vid>> m_source;
    int m_tab = AllTab;
};
