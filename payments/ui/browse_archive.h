#pragma once

#include <memory>

#include "core/brwgroup.h"
#include "core/clients.h"
#include "core/ui/listwindow.h"
#include "counterparties/clientlistfilter.h"
#include "payments/ui/veskdocumentactions.h"
#include "payments/veskrowsource.h"
#include "platform/daynumber.h"
#include "platform/tablerowsource.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QTabBar;
class TableManagers;

// "Архив по контрагентам": the counterparties on the left (all, by group,
// the black list, with the search and the form of ownership), and the
// documents whose recipient is the counterparty chosen on the right, of a
// period or all of them, with the commands of the document list.
class Browse_Archive final : public ListWindow
{
    Q_OBJECT

public:
    enum ClientTab { AllTab = 0, GroupTab, BlackTab };
    enum DocumentTab { PeriodDocuments = 0, AllDocuments };

    explicit Browse_Archive(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Browse_Archive() override;

    ListView *documentList() const { return m_docList; }
    QTabBar *documentTabs() const { return m_docTabs; }
    QComboBox *ownershipList() const { return m_ownership; }
    QComboBox *groupList() const { return m_groups; }
    QPushButton *documentButton(const QString &id) const;
    QLineEdit *dateField(int which) const { return which == 1 ? m_dateEdit1 : m_dateEdit2; }
    DayNumber periodStart() const { return m_date1; }
    DayNumber periodEnd() const { return m_date2; }

    // The period as its fields accept it: a start after the end is pulled
    // back to the end, an end before the start raised to the start.
    void setPeriodStart(DayNumber day);
    void setPeriodEnd(DayNumber day);
    void setOwnership(int ownership);
    void setGroup(quint16 group);
    void selectDocumentTab(int tab);

    std::optional<TableRow<Clients>> currentClient() const;
    std::optional<TableRow<Vesk>> currentDocument() const;

    // The document commands (tests call them as the buttons and keys do).
    void insertDocument() { m_actions.insertDocument(); }
    void copyDocument() { m_actions.copyDocument(); }
    void changeDocument() { m_actions.changeDocument(); }
    void deleteDocument() { m_actions.deleteDocument(); }
    void viewDocument();
    void wireDocument();
    void markDocument();
    void printDocument();
    void printRegister();

protected:
    bool declareList() override;
    bool setUp() override;
    void tearDown() override;
    QList<MenuItem> rowMenu() const override;

private:
    TableManagers &tables();
    void applyClientTab(int tab);
    void rereadClients();
    void rereadDocuments(const std::optional<TableRow<Vesk>> &shown = std::nullopt);
    void applyDocumentTab();
    bool needDocuments();
    void updateButtons();
    void buildDocumentSide();
    void showPeriod();
    void pickDate(int which);
    void askPeriod();
    void runClientForm(int request, const TableRow<Clients> &row);
    void showDocumentMenu(const QPoint &globalPos);

    std::unique_ptr<TableRowSource<Clients>> m_clients;
    std::unique_ptr<VeskRowSource> m_docs;
    ClientListFilter m_filter;
    VeskDocumentActions m_actions;
    int m_clientTab = AllTab;
    int m_docTab = PeriodDocuments;
    quint16 m_group = 0;
    DayNumber m_date1 = 0;
    DayNumber m_date2 = 0;
    BrwGroup m_docGroup;

    ListView *m_docList = nullptr;
    QTabBar *m_docTabs = nullptr;
    QWidget *m_periodRow = nullptr;
    QLineEdit *m_dateEdit1 = nullptr;
    QLineEdit *m_dateEdit2 = nullptr;
    QComboBox *m_ownership = nullptr;
    QComboBox *m_groups = nullptr;
    QList<QPushButton *> m_docButtons;
};
