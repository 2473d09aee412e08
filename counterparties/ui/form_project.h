#pragma once

#include <QHash>

#include "core/vid.h"
#include "platform/table.h"
#include "platform/ui/windowprocedure.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TableManagers;

// The card of one project. The payload is a TableRow<Vid> (row id 0 for a
// new one); the answer is 1 with the project as saved. A new project with
// no start date starts on the working date. Dates are typed dd.mm.yyyy;
// the keypad's decimal key types the dot whatever the keyboard layout.
// A delete opens no window (deleteProject()).
class Form_Project final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit Form_Project(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Form_Project() override;

    // Asks the confirmation and deletes through the relation rules (refused
    // while a payment document names the project); true when it went.
    static bool deleteProject(TableManagers &tables, const TableRow<Vid> &row);
    // dd.mm.yyyy, empty for 0; and back (nullopt when the text is no date).
    static QString dateText(quint32 day);
    static std::optional<quint32> parseDate(const QString &text);

    bool isViewOnly() const { return request() == Request::View; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *startField() const { return m_start; }
    QLineEdit *endField() const { return m_end; }
    QPlainTextEdit *remarkField() const { return m_remark; }
    QPushButton *button(const QString &id) const { return m_buttons.value(id); }
    Vid current() const;

    void save();

protected:
    bool setUp() override;
    bool confirmClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pickDate(QLineEdit *field);
    TableManagers *tables();

    TableRow<Vid> m_row;
    Vid m_shown;
    bool m_inserting = false;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_start = nullptr;
    QLineEdit *m_end = nullptr;
    QPlainTextEdit *m_remark = nullptr;
    QHash<QString, QPushButton *> m_buttons;
};
