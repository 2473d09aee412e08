#pragma once

#include <QHash>

#include "counterparties/clienttree.h"
#include "platform/ui/windowprocedure.h"

class ListSearchField;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TableManagers;

// The counterparties as a tree by groups: the root, the groups by name and
// under each opened group its counterparties by name. Adding puts the new
// counterparty into the group of the selected line; change and delete go
// through the counterparty card. Groups the user opened stay open when the
// tree is read again.
class Browse_TreeClient final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit Browse_TreeClient(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Browse_TreeClient() override;

    QTreeWidget *tree() const { return m_tree; }
    ListSearchField *searchField() const { return m_search; }
    QPushButton *button(const QString &id) const { return m_buttons.value(id); }
    const ClientTree &model() const { return m_model; }
    // The line of the tree that is selected, -1 for none.
    int currentLine() const;
    void selectLine(int index);
    // The texts of the popup, in order ("-" a separator).
    static QStringList popupTexts();

    void insertClient();
    void changeClient();
    void deleteClient();
    void expandAll();
    void contractAll();
    void openLine(int index);
    void closeLine(int index);

protected:
    bool setUp() override;
    void notified(int code, int sender) override;

private:
    void build();
    bool load(bool expandAll = false);
    void fill();
    void reloadSelecting(int level, qint64 id);
    void showMenu(const QPoint &globalPos);
    TableManagers *tables();

    ClientTree m_model;
    QTreeWidget *m_tree = nullptr;
    ListSearchField *m_search = nullptr;
    QHash<QString, QPushButton *> m_buttons;
    bool m_filling = false;
};
