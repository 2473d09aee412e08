#pragma once

#include <QHash>

#include "core/clients.h"
#include "core/vesk.h"
#include "payments/purposeblock.h"
#include "platform/daynumber.h"
#include "platform/table.h"
#include "platform/ui/windowprocedure.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TableManagers;
class VeskPurposeCommands;
struct SetUp;

// What a caller hands to Form_Vesk: the document as stored (for an insert
// the record the caller reserved) and, for an insert, whether it is a copy.
// A new document is primed from the setting variant, a copy moved to the
// working date. A caller may preset a new document's recipient (VES:POTREB).
struct VeskFormCall
{
    TableRow<Vesk> row;
    bool copy = false;
};

// The answer of a completed form: the document as saved and whether the user
// asked to wire it ("Провести"); the caller wires it after the form closed.
struct VeskFormAnswer
{
    TableRow<Vesk> row;
    bool wire = false;
};

// "Платежный документ": one payment document. Requests: insert, change,
// view; a delete request of an unwired document deletes it without a window
// (deleteDocument), of a wired one shows why not and opens it for viewing.
// A wired document always opens read-only.
class Form_Vesk final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit Form_Vesk(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Form_Vesk() override;

    // The standard delete question, then the delete; true when it went.
    static bool deleteDocument(TableManagers &tables, const TableRow<Vesk> &row);

    bool isViewOnly() const { return m_mode == Request::View; }
    int mode() const { return m_mode; }
    // The record as the fields hold it now (purpose block joined, year set);
    // nullopt with a message at the field when a typed value does not read.
    std::optional<Vesk> current(bool tell = true);
    const Vesk &shownRecord() const { return m_doc; }
    bool wireRequested() const { return m_wire; }

    QLineEdit *lineField(const QString &name) const { return m_lines.value(name); }
    QCheckBox *checkField(const QString &name) const { return m_checks.value(name); }
    QPushButton *button(const QString &name) const { return m_buttons.value(name); }
    QPlainTextEdit *purposeField() const { return m_purpose; }
    QPlainTextEdit *noteField() const { return m_note; }
    QLabel *purposeLength() const { return m_length; }
    VeskPurposeCommands *purposeCommands() const { return m_purposeCommands; }
    QLabel *statementText() const { return m_statement; }
    QLabel *partyLabel(const QString &name) const { return m_partyLabels.value(name); }

    // The commands (tests call them as a click does).
    bool save();
    void cancel();
    void wire();
    void pickRecipient();
    void pickPayer();
    void setDefaultFirm();
    // A recipient or payer number accepted in its field (typed or picked).
    void acceptRecipient(qint32 number);
    void acceptPayer(qint32 number);
    // The document date dropped on the term or on the purpose.
    void dropDateOnTerm();
    void dropDateOnPurpose();
    // The calculator on the amount ("RunCalculator"); its answer becomes the amount.
    void calculateAmount();

protected:
    bool setUp() override;
    bool confirmClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildDocumentTab();
    QWidget *buildFirmTab();
    QLineEdit *addLine(const QString &name, int maxLength);
    QPushButton *addButton(const QString &name, const QString &text, const QString &tip = {});
    void show(const Vesk &doc);
    void showParties();
    void buildPurposeCommands();
    // The amount (kopecks) and the document date as typed; 0 when they do not read.
    qint64 typedAmount() const;
    DayNumber typedDate() const;
    void applyViewMode();
    void applyKindVisibility();
    void applyPrintIcons();
    void paintMarker();
    void fillLists();
    void pickDate(const QString &field);
    void pickMarker();
    void showCard(qint32 number, bool payer);
    void focusField(const QString &field);
    // A number typed into the recipient or payer field and left.
    void partyNumberTyped(bool payer);
    // The recipient rule: a blacklisted recipient is refused (message, number cleared).
    bool refuseBlacklisted();
    TableManagers *tables();
    ::SetUp &setUpBuffer();

    int m_mode = Request::None;
    bool m_copy = false;
    bool m_wire = false;
    TableRow<Vesk> m_row;
    Vesk m_doc;
    QString m_storedBlock;
    Vesk m_opened;
    Clients m_recipient;
    Clients m_payer;

    QTabWidget *m_tabs = nullptr;
    QHash<QString, QLineEdit *> m_lines;
    QHash<QString, QCheckBox *> m_checks;
    QHash<QString, QPushButton *> m_buttons;
    QHash<QString, QLabel *> m_partyLabels;
    QPlainTextEdit *m_purpose = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QLabel *m_length = nullptr;
    VeskPurposeCommands *m_purposeCommands = nullptr;
    QLabel *m_statement = nullptr;
    QLabel *m_dateDrag = nullptr;
    QComboBox *m_kind = nullptr;
    QComboBox *m_project = nullptr;
    QFrame *m_markerBox = nullptr;
};
