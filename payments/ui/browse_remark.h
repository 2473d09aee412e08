#pragma once

#include <memory>

#include "core/remark.h"
#include "core/ui/listwindow.h"
#include "platform/table.h"
#include "platform/tablerowsource.h"

class QLineEdit;
class QPlainTextEdit;
class TableManagers;

// The purpose templates by name. Under the list the highlighted template's
// insertion mode and text, and a worked example: its text with the tax
// placeholders filled for an amount the user types (100.00 at first; in
// select mode the calling document's amount, given as the payload in
// kopecks). The card Form_Remark adds, changes and copies a template.
// Choosing a template for a document leaves the clipboard as it was.
class Browse_Remark final : public ListWindow
{
    Q_OBJECT

public:
    explicit Browse_Remark(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Browse_Remark() override;

    std::optional<TableRow<Remark>> currentRemark() const;
    qint64 exampleAmount() const { return m_amount; }
    QLineEdit *amountField() const { return m_amountField; }
    QLineEdit *typeField() const { return m_type; }
    QPlainTextEdit *templateText() const { return m_text; }
    QPlainTextEdit *exampleText() const { return m_example; }

    void insertRemark();
    void copyRemark();
    void changeRemark();
    void deleteRemark();
    // Takes the typed amount and computes the example again.
    void acceptAmount();

protected:
    bool declareList() override;
    bool setUp() override;

private:
    void buildDetails();
    void updateDetails();
    void updateButtons();
    void showMenu(const QPoint &pos);
    void runForm(int request, TableRow<Remark> row);
    TableManagers *tables();

    std::unique_ptr<TableRowSource<Remark>> m_source;
    qint64 m_amount = 10000;
    QLineEdit *m_amountField = nullptr;
    QLineEdit *m_type = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QPlainTextEdit *m_example = nullptr;
};
