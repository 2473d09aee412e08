#pragma once

#include <QHash>

#include "core/cvid.h"
#include "platform/table.h"
#include "platform/tablerowsource.h"
#include "platform/ui/windowprocedure.h"

class ListView;
class QLineEdit;
class QPushButton;
class TableManagers;

// The counterparty groups: one column of names edited right in the list.
// "Добавить" and "Копия" open the name's edit field on a new row (a copy
// starts with the copied name), "Изменить" on the current row; Enter writes
// the row, Esc drops the edit. A group that counterparties still name is
// not deleted.
class Browse_CVid final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit Browse_CVid(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Browse_CVid() override;

    ListView *list() const { return m_list; }
    QLineEdit *editor() const { return m_editor; }
    QPushButton *button(const QString &id) const { return m_buttons.value(id); }
    bool isEditing() const;
    std::optional<TableRow<CVid>> currentGroup() const;

    void insertGroup();
    void copyGroup();
    void changeGroup();
    void deleteGroup();
    // Writes the edited row; false (and the edit stays open) when the file
    // manager refused it.
    bool commitEdit();
    void cancelEdit();

protected:
    bool setUp() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void startEdit(const QString &text, std::optional<TableRow<CVid>> row);
    void updateButtons();
    TableManagers *tables();

    std::unique_ptr<TableRowSource<CVid>> m_source;
    std::optional<TableRow<CVid>> m_editing;  // the row changed; none for a new one
    ListView *m_list = nullptr;
    QLineEdit *m_editor = nullptr;
    QHash<QString, QPushButton *> m_buttons;
};
