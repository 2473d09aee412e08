#pragma once

#include <QHash>

#include "core/setup.h"
#include "core/setupoptions.h"
#include "platform/table.h"
#include "platform/ui/windowprocedure.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// The form of one setting variant. The payload is the variant as the list
// read it (a TableRow<SetUp>; for an insert the record the list primed,
// cleared or copied). Requests: insert, change, view, delete. The answer is
// Completed with the variant as saved (a TableRow<SetUp>), or Cancelled.
//
// A delete opens no window: the current variant is refused (and shown
// read-only instead), any other is deleted after the usual confirmation.
class Form_Setup final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit Form_Setup(const ProcedureCall &call, QWidget *parent = nullptr);

    // The request the form runs (a refused delete runs as view).
    int mode() const { return m_mode; }
    const SetUp &record() const { return m_record; }

    QTabWidget *tabs() const { return m_tabs; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    // A control by its design name ("SET:NAME", "LOC:NENT", "LOC:S7", ...).
    QWidget *control(const QString &name) const;
    // The radio of an option by its value.
    QAbstractButton *optionButton(const QString &name, int value) const;

    // Takes the screen values into the record and saves it.
    void accept();

protected:
    bool setUp() override;

private:
    bool runDelete(const TableRow<SetUp> &row);
    void build();
    void fillLists();
    void showRecord();
    void takeScreen();
    void showPaymentKind();
    QButtonGroup *option(const QString &name, const QString &title, const QStringList &texts,
                         const QList<int> &values, QWidget *parent, bool vertical = true);

    int m_mode = 0;
    TableRow<SetUp> m_original;
    SetUp m_record;
    SetupOptions m_options;

    QTabWidget *m_tabs = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QHash<QString, QWidget *> m_controls;
    QHash<QString, QButtonGroup *> m_optionGroups;

    QLineEdit *m_name = nullptr;
    QComboBox *m_firm = nullptr;
    QComboBox *m_project = nullptr;
    QComboBox *m_paymentKind = nullptr;
    QComboBox *m_dateFormat = nullptr;
    QComboBox *m_sumFormat = nullptr;
    QSpinBox *m_period = nullptr;
    QDoubleSpinBox *m_nds = nullptr;
    QLineEdit *m_taxName[3] = {};
    QDoubleSpinBox *m_taxRate[3] = {};
    QCheckBox *m_taxIncluded[3] = {};
    QSpinBox *m_incrementDate = nullptr;
    QSpinBox *m_priority = nullptr;
    QSpinBox *m_copies = nullptr;
    QSpinBox *m_status = nullptr;
    QCheckBox *m_noPaymentKind = nullptr;
    QCheckBox *m_endPoint = nullptr;
    QCheckBox *m_noZeroKopecks = nullptr;
    QCheckBox *m_keepQuotes = nullptr;
    QCheckBox *m_openAtEnd = nullptr;
    QCheckBox *m_bigCalendar = nullptr;
    QCheckBox *m_checkBank = nullptr;
    QCheckBox *m_paymentTerm = nullptr;
    QCheckBox *m_askRecipient = nullptr;
};
