#pragma once

#include <QHash>

#include "core/remark.h"
#include "platform/table.h"
#include "platform/ui/windowprocedure.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TableManagers;

// The card of one purpose template. The payload is a TableRow<Remark> (row id
// 0 for a new one, or a copy primed with another template's fields); the
// answer is 1 with the template as saved. A new template that does not
// already ask for its taxes to be filled is primed to replace the purpose and
// to fill them. Enter in the template text saves at once; Shift+Enter or
// Ctrl+Enter breaks the line. A delete opens no window (deleteRemark()).
class Form_Remark final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit Form_Remark(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Form_Remark() override;

    // Asks the confirmation and deletes; true when it went.
    static bool deleteRemark(TableManagers &tables, const TableRow<Remark> &row);
    // A new record as the form primes it.
    static Remark primed(Remark rec);

    bool isViewOnly() const { return request() == Request::View; }
    QLineEdit *nameField() const { return m_name; }
    QRadioButton *replaceRadio() const { return m_replace; }
    QRadioButton *appendRadio() const { return m_append; }
    QCheckBox *calcBox() const { return m_calc; }
    QPlainTextEdit *textField() const { return m_text; }
    QPushButton *button(const QString &id) const { return m_buttons.value(id); }
    Remark current() const;

    void save();

protected:
    bool setUp() override;
    bool confirmClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TableManagers *tables();

    TableRow<Remark> m_row;
    Remark m_shown;
    bool m_inserting = false;
    QLineEdit *m_name = nullptr;
    QRadioButton *m_replace = nullptr;
    QRadioButton *m_append = nullptr;
    QCheckBox *m_calc = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QHash<QString, QPushButton *> m_buttons;
};
