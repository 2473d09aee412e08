#pragma once

#include <memory>

#include "core/chem.h"
#include "core/ui/listwindow.h"
#include "platform/table.h"
#include "platform/tablerowsource.h"

class InPlaceRowEdit;
class TableManagers;

// The payment kinds by name, edited right in the list rows: "Добавить" and
// "Копия" open the name's field on a new row (a copy starts with the copied
// name), "Изменить" on the current row; Enter stores the row, Up and Down
// store it and go on in the row above or below, Esc drops the edit. A kind
// may be deleted while documents name it: they keep its number.
class Browse_Chem final : public ListWindow
{
    Q_OBJECT

public:
    static constexpr int NameWidth = 20;

    explicit Browse_Chem(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Browse_Chem() override;

    InPlaceRowEdit *rowEdit() const { return m_edit; }
    std::optional<TableRow<Chem>> currentKind() const;

    void insertKind();
    void copyKind();
    void changeKind();
    void deleteKind();
    // Stores the edited row; false (the edit stays open) when it was refused.
    bool storeEdit();

protected:
    bool declareList() override;
    bool setUp() override;

private:
    void startEdit(const QString &name, std::optional<TableRow<Chem>> row);
    void updateButtons();
    void showMenu(const QPoint &pos);
    void moveAndEdit(int move);
    TableManagers *tables();

    std::unique_ptr<TableRowSource<Chem>> m_source;
    InPlaceRowEdit *m_edit = nullptr;
    std::optional<TableRow<Chem>> m_editing;  // the row changed; none for a new one
};
