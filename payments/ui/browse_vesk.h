#pragma once

#include <memory>

#include <QTimer>

#include "core/ui/listwindow.h"
#include "payments/sumdocuments.h"
#include "payments/ui/veskdocumentactions.h"
#include "payments/veskrowsource.h"
#include "platform/daynumber.h"
#include "platform/ui/togglelistsize.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TableManagers;
struct SetUp;

// "Платёжные документы в банк": the documents of a period in six views,
// with the search, the totals, and the commands that add, copy, change,
// view, delete, wire and mark documents.
class Browse_Vesk final : public ListWindow
{
    Q_OBJECT

public:
    explicit Browse_Vesk(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Browse_Vesk() override;

    VeskRowSource *source() const { return m_source.get(); }
    DayNumber periodStart() const { return m_date1; }
    DayNumber periodEnd() const { return m_date2; }
    // The period as the date fields accept it (start after end becomes the
    // end; end before start becomes the start); the list reads again.
    void setPeriodStart(DayNumber day);
    void setPeriodEnd(DayNumber day);
    void setChosenRecipient(qint32 number);
    void setChosenProject(quint16 number);
    qint32 chosenRecipient() const { return m_recipient; }
    quint16 chosenProject() const { return m_project; }

    QLineEdit *totalField() const { return m_total; }
    QLineEdit *dateField(int which) const { return which == 1 ? m_dateEdit1 : m_dateEdit2; }
    QLabel *recipientLine(int line) const { return m_recipientLines[qBound(0, line, 2)]; }
    bool totalRunning() const { return bool(m_sum); }

    // The commands (tests call them as the buttons and keys do).
    void insertDocument();
    void copyDocument();
    void changeDocument();
    void deleteDocument();
    void viewDocument();
    void wireDocument();
    void markDocument();
    void viewRecipient();
    // Starts the total of a kind (SumDocuments) over the period; it runs in
    // steps, the window stays usable, and the field shows it when done.
    void startTotal(int kind);
    void clearTotal();

protected:
    bool declareList() override;
    bool setUp() override;
    void tearDown() override;

private:
    TableManagers &tables();
    ::SetUp &setUpBuffer();
    void applyTab(int tab);
    void reread();
    // After a document command: reads again, showing the stored document.
    void rereadShowing(const std::optional<TableRow<Vesk>> &shown);
    std::optional<TableRow<Vesk>> currentDocument() const;
    bool needRows();
    void updateRowButtons();
    void showRecipientLines();
    void buildControls();
    void totalStep();
    void totalMenu();
    void showPeriod();
    void pickDate(int which);
    void askPeriod();

    std::unique_ptr<VeskRowSource> m_source;
    DayNumber m_date1 = 0;
    DayNumber m_date2 = 0;
    qint32 m_recipient = 0;
    quint16 m_project = 0;
    int m_tab = VeskRowSource::PeriodTab;
    VeskDocumentActions m_actions;

    QLineEdit *m_dateEdit1 = nullptr;
    QLineEdit *m_dateEdit2 = nullptr;
    QPushButton *m_calendar1 = nullptr;
    QPushButton *m_calendar2 = nullptr;
    QPushButton *m_period = nullptr;
    QPushButton *m_totalButton = nullptr;
    QLineEdit *m_total = nullptr;
    QComboBox *m_clientBox = nullptr;
    QComboBox *m_projectBox = nullptr;
    QLineEdit *m_amount = nullptr;
    QWidget *m_periodRow = nullptr;
    QLabel *m_recipientLines[3] = {};
    QPushButton *m_toggle = nullptr;
    ToggleListState m_toggleState;

    std::unique_ptr<SumDocuments> m_sum;
    QTimer m_sumTimer;
};
