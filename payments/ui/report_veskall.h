#pragma once

#include "core/ui/reportwindow.h"
#include "payments/veskregister.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;

// The payment registers "Report_VeskAll" (by document date),
// "Report_VeskAllV" (by bank statement date) and "Report_RClient" (one
// recipient). The first two take the period's first and last day numbers
// and a third parameter that must stay empty; the recipient register takes
// the last day, the first day and the counterparty's number. An empty or 0
// day lets the output dialog propose the period. The window opens paused
// with its filters (firm, project and mark; the recipient register only the
// mark) and builds the register when "Создать" is pressed.
class Report_VeskAll final : public ReportWindow
{
    Q_OBJECT

public:
    static constexpr char ProcedureName[] = "Report_VeskAll";
    static constexpr char ByBankName[] = "Report_VeskAllV";
    static constexpr char ByClientName[] = "Report_RClient";

    Report_VeskAll(VeskRegisterKind kind, const ProcedureCall &call, QWidget *parent = nullptr);

    static void registerProcedures();

    VeskRegisterKind kind() const { return m_kind; }
    VeskRegisterOptions options() const;
    QCheckBox *firmBox() const { return m_firmBox; }
    QComboBox *firmList() const { return m_firmList; }
    QCheckBox *projectBox() const { return m_projectBox; }
    QComboBox *projectList() const { return m_projectList; }
    QButtonGroup *markGroup() const { return m_mark; }

protected:
    QString reportTitle() const override;
    QString progressText() const override;
    bool withPeriod() const override { return true; }
    std::unique_ptr<ReportEngine> createEngine() override;
    void addOptions(QVBoxLayout *layout) override;
    bool setUp() override;

private:
    void fillLists();

    VeskRegisterKind m_kind;
    qint32 m_recipient = 0;
    QCheckBox *m_firmBox = nullptr;
    QComboBox *m_firmList = nullptr;
    QCheckBox *m_projectBox = nullptr;
    QComboBox *m_projectList = nullptr;
    QButtonGroup *m_mark = nullptr;
};
