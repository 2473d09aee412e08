#pragma once

#include <memory>
#include <optional>

#include <QPoint>

#include "core/rangemark.h"
#include "core/rarchive.h"
#include "core/ui/listwindow.h"
#include "output/reportarchivelist.h"
#include "platform/tablerowsource.h"

class DateSpinBox;
class QPushButton;

// The report archive list "Архив отчетов": the entries of a period found by
// a search over name and remark, marked singly or in ranges, opened in the
// desktop's viewer (behind their view password) and deleted with their
// stored files.
class Browse_RArchive final : public ListWindow
{
    Q_OBJECT

public:
    explicit Browse_RArchive(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Browse_RArchive() override;

    DateSpinBox *startDate() const { return m_start; }
    DateSpinBox *endDate() const { return m_end; }
    const ReportArchiveList::Marks &marks() const { return m_marks; }
    ReportArchiveList::Period period() const { return m_period; }

    void setStart(DayNumber date);
    void setEnd(DayNumber date);
    void setPeriod(DayNumber start, DayNumber end);
    // A row's date dropped on a date field (true: the start date).
    void dropDate(bool onStart, DayNumber date);
    // The single mark of the current row, then the cursor moves by `step`.
    void toggleCurrent(int step = 0);
    void rangeMark();
    void viewCurrent();
    void deleteEntries();
    void refreshAll();

protected:
    bool declareList() override;
    bool setUp() override;
    QList<MenuItem> rowMenu() const override;
    void buttonKeyPressed(const QString &id) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPeriod();
    void applyPeriod();
    void reload();
    void updateCaption();
    void updateButtons();
    bool saysEmpty();
    std::optional<TableRow<RArchive>> current() const;
    void openChecked(const RArchive &entry, const QString &stored);

    std::unique_ptr<TableRowSource<RArchive>> m_source;
    ReportArchiveList::Period m_period;
    ReportArchiveList::Marks m_marks;
    RangeMark m_range;
    DateSpinBox *m_start = nullptr;
    DateSpinBox *m_end = nullptr;
    QPoint m_pressAt;
};
