#pragma once

#include <QHash>

#include "core/clients.h"
#include "platform/table.h"
#include "platform/ui/windowprocedure.h"

struct BIKCode;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TableManagers;

// The card of one counterparty (own firms included). The caller hands the
// record as the payload, a TableRow<Clients> (row id 0 for a new card, with
// whatever the new card should start with), and the request: insert,
// change or view. The answer is 1 with the record as saved (a
// TableRow<Clients>) or 2.
//
// A delete opens no window: deleteClient() asks the confirmation and
// removes the record through the relation rules (refused while a payment
// document names the counterparty as its recipient); started by name with
// the delete request the launcher gets no window back.
class Form_Client final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit Form_Client(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Form_Client() override;

    // Asks "Подтвердите Удаление" and deletes; true when the record went.
    static bool deleteClient(TableManagers &tables, const TableRow<Clients> &row);

    // The record as the window's fields hold it now.
    Clients current() const;
    bool isViewOnly() const { return request() == Request::View; }

    QLineEdit *lineField(const QString &name) const;
    QCheckBox *checkField(const QString &name) const;
    QPlainTextEdit *nameField() const { return m_pay1; }
    QComboBox *groupField() const { return m_group; }
    QSpinBox *markerField() const { return m_color; }
    QPushButton *button(const QString &name) const;

    // The buttons' commands (tests call them as a click does).
    void save();
    void cancel();
    void kppFromInn();
    void bankByBik();
    void swapAccounts();
    void editFullName();
    void checkRequisites();
    // "Найти": the company-data search in pick mode with the INN as its
    // query; a picked company's name, INN, KPP, address and flags come in.
    void lookUpCompany();
    void pickMarker();

protected:
    bool setUp() override;
    bool confirmClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void setVisualTabOrder();
    void show(const Clients &client);
    void applyOwnFirmRule();
    void applyViewMode();
    void paintMarker();
    void selectBankByBik();
    // The full name, then the entry fields in window order.
    QList<QWidget *> fieldsInOrder() const;
    void fillBank(const BIKCode &bank, const QString &town);
    TableManagers *tables();

    TableRow<Clients> m_row;
    Clients m_shown;
    bool m_inserting = false;
    QHash<QString, QLineEdit *> m_lines;
    QHash<QString, QCheckBox *> m_checks;
    QHash<QString, QPushButton *> m_buttons;
    QPlainTextEdit *m_pay1 = nullptr;
    QComboBox *m_group = nullptr;
    QSpinBox *m_color = nullptr;
    QFrame *m_colorBox = nullptr;
};
