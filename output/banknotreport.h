#pragma once

#include "core/reportengine.h"
#include "output/banknotecount.h"

// "Покупюрка": the counted cash on one page, notes and coins with their
// counts, sums and totals, the grand total and the lines for the date and
// the signature. Its one band prints exactly once, whatever the setting
// variants hold.
class BanknotReport final : public ReportEngine
{
    Q_OBJECT

public:
    explicit BanknotReport(const BanknoteCount::Counts &counts, QObject *parent = nullptr);

    static QString title();
    // "Всего  " and the grand total, blank for 0.
    static QString totalLine(const BanknoteCount::Counts &counts);

protected:
    Step printRecord() override;

private:
    class OneRecord final : public ReportRecordSource
    {
    public:
        void reset() override { m_read = false; }
        Read next() override
        {
            if (m_read)
                return Read::End;
            m_read = true;
            return Read::Record;
        }
        qint64 expectedCount() const override { return 1; }

    private:
        bool m_read = false;
    };

    void printBlock(const QString &caption, int from, int to, qint64 count, qint64 sum);

    BanknoteCount::Counts m_counts;
    OneRecord m_source;
};
