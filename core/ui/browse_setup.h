#pragma once

#include <memory>

#include <QHash>

#include "core/setup.h"
#include "core/ui/listwindow.h"
#include "platform/tablerowsource.h"

// The list of setting variants: insert, change, view and delete through
// Form_Setup, "Копия" (a new variant with every field of the selected one
// but its number and the current flag), "Текущая" (makes the selected
// variant the only current one), and "Предприятие" (the variant's firm in
// Form_Client, when that window is there). The current variant carries a
// check mark.
class Browse_Setup final : public ListWindow
{
    Q_OBJECT

public:
    explicit Browse_Setup(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Browse_Setup() override;

    // The selected variant, if any.
    std::optional<TableRow<SetUp>> currentVariant() const;

    void insertVariant();
    void copyVariant();
    void changeVariant();
    void deleteVariant();
    void viewVariant();
    void makeCurrent();
    void viewFirm();

protected:
    bool declareList() override;
    bool setUp() override;
    QList<MenuItem> rowMenu() const override;
    void buttonKeyPressed(const QString &id) override;

private:
    void callForm(int request, const TableRow<SetUp> &row);
    void afterForm(const ProcedureResult &result);
    void updateButtons();
    QString firmName(qint32 number);
    QString projectName(quint16 number);

    std::unique_ptr<TableRowSource<SetUp>> m_source;
    QHash<qint32, QString> m_firms;
    QHash<quint16, QString> m_projects;
};
