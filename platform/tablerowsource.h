/*
 * Turns the records of one table into rows a list can page through, in the order of the current
 * key. A read starts in base(), which gathers the key, the range bounds and the filter with the
 * mask into a KeyRead. The calling method may add a starting row or value, and run() then executes
 * it through Table::forEach and wraps each record into a Row. Pages read backwards are reversed
 * before they are returned, so a page comes out in key order either way.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <type_traits>

#include <QHash>
#include <QList>

#include "platform/fieldtext.h"
#include "platform/rowsource.h"
#include "platform/table.h"

// A list's rows from one table in the order of one of its keys, within range
// limits, through a filter and the list's search mask (matched here, never in
// SQL). The table stays its window's; the source only reads it.
//
//   TableRowSource<Clients> src(&table, Clients::BY_NAME);
//   src.addField(u"Наименование"_s, [](const Clients &c) { return c.NAME; });
//   src.addField(u"Сумма"_s, [](const Clients &c) { return c.SUMMA; }, 2);
//   src.setLocator(Clients::BY_NAME, [](const QString &t) { Clients c; c.NAME = t; return c; });
template <class R>
class TableRowSource final : public RowSource
{
public:
    using Extract = std::function<QVariant(const R &)>;
    using Filter = std::function<bool(const R &)>;
    using Probe = std::function<std::optional<R>(const QString &)>;

    TableRowSource(Table<R> *table, int key) : m_table(table), m_key(key) {}

    // Declares the next field (numbers 1, 2, ... in order); returns its number.
    int addField(const QString &name, Extract extract, int scale = 0)
    {
        // The number returned is the size after the push, so the first field gets 1 and sits at
        // index 0; the accessors below subtract 1 again.
        m_fields.push_back({name, std::move(extract), scale});
        return int(m_fields.size());
    }

    Table<R> *table() const { return m_table; }
    int key() const { return m_key; }
    void setKey(int key) { m_key = key; }

    // Only rows whose leading key components lie between the bounds (either
    // may be absent). Set for one key: cleared when the key changes unless
    // given again.
    void setRange(std::optional<R> lower, int lowerParts, std::optional<R> upper, int upperParts)
    {
        // The bounds are kept in the source because base() hands out pointers to them. The part
        // counts say how many leading components of each bound are compared.
        m_lower = std::move(lower);
        m_lowerParts = lowerParts;
        m_upper = std::move(upper);
        m_upperParts = upperParts;
    }
    void clearRange() { setRange(std::nullopt, 0, std::nullopt, 0); }
    void setFilter(Filter filter) { m_filter = std::move(filter); }

    // The search: rows whose text matches the mask ("*ТЕКСТ*", FieldText::
    // wildcardMatch); an empty mask shows all rows.
    void setSearchText(std::function<QString(const R &)> text) { m_searchText = std::move(text); }
    void setSearchMask(const QString &mask) { m_mask = mask; }
    const QString &searchMask() const { return m_mask; }

    // How typed text becomes a located value in the order of `key`: a probe
    // record whose leading `parts` components hold it (nullopt: the text
    // locates nothing).
    void setLocator(int key, Probe probe, int parts = 1) { m_locators[key] = {std::move(probe), parts}; }

    void setRowColors(std::function<int(const R &)> background, std::function<int(const R &)> foreground = {})
    {
        m_background = std::move(background);
        m_foreground = std::move(foreground);
    }

    // The look of single cells, by the record and the field shown.
    void setCellStyle(std::function<CellStyle(const R &, int field)> style) { m_cellStyle = std::move(style); }

    // The record of a row of this source.
    static const TableRow<R> &tableRow(const Row &row) { return *static_cast<const TableRow<R> *>(row.data.get()); }

    // --- RowSource ----------------------------------------------------------

    int fieldCount() const override { return int(m_fields.size()); }
    QString fieldName(int field) const override
    {
        return field >= 1 && field <= int(m_fields.size()) ? m_fields[size_t(field - 1)].name : QString();
    }
    QVariant value(const Row &row, int field) const override
    {
        // tableRow() dereferences row.data unchecked, so a row without a record has to be stopped
        // here. Such a row, like a field number outside 1..n, gives an invalid QVariant.
        if (field < 1 || field > int(m_fields.size()) || !row.data)
            return {};
        return m_fields[size_t(field - 1)].extract(tableRow(row).rec);
    }
    int fieldScale(int field) const override
    {
        return field >= 1 && field <= int(m_fields.size()) ? m_fields[size_t(field - 1)].scale : 0;
    }
    int rowBackground(const Row &row) const override
    {
        return m_background && row.data ? m_background(tableRow(row).rec) : -1;
    }
    int rowForeground(const Row &row) const override
    {
        return m_foreground && row.data ? m_foreground(tableRow(row).rec) : -1;
    }
    CellStyle cellStyle(const Row &row, int field) const override
    {
        return m_cellStyle && row.data ? m_cellStyle(tableRow(row).rec, field) : CellStyle();
    }

    Result<Rows> readFirst(int count) override { return run(base(false), count); }
    // Reading backwards makes the limit count from the end. With keys 1 to 9 and a count of 3 the
    // table yields 9, 8, 7, and the reversal returns 7, 8, 9.
    Result<Rows> readLast(int count) override { return reversed(run(base(true), count)); }
    Result<Rows> readAfter(const Row &row, int count) override
    {
        KeyRead<R> r = base(false);
        // A pointer into the caller's row, which must carry a record and stay alive until run()
        // returns. It leads to the whole TableRow, rowid included, not just to the record.
        r.after = &tableRow(row);
        return run(r, count);
    }
    Result<Rows> readBefore(const Row &row, int count) override
    {
        // The backward read meets the nearest preceding row first, so the limit keeps the rows
        // adjacent to `row`.
        KeyRead<R> r = base(true);
        r.after = &tableRow(row);
        return reversed(run(r, count));
    }
    bool canLocate() const override { return m_locators.contains(m_key); }
    Result<Rows> readFrom(const QString &locator, int count) override
    {
        // Locators are stored by key index, so a key without one finds nothing; canLocate() tells
        // this in advance.
        auto it = m_locators.constFind(m_key);
        if (it == m_locators.constEnd())
            return Rows{};
        std::optional<R> probe = it->probe(locator);
        if (!probe)
            return Rows{};
        return readFromValue(*probe, it->parts, count);
    }
    Result<Rows> readNear(double fraction, int count) override
    {
        if (fraction <= 0.0)
            return readFirst(count);
        if (fraction >= 1.0)
            return readLast(count);
        // Both end rows are read through the same range, filter and mask as the list, so the
        // fraction is measured across the rows shown, not across the whole table.
        auto first = run(base(false), 1);
        if (!first)
            return first.error();
        auto last = run(base(true), 1);
        if (!last)
            return last.error();
        if (first->empty() || last->empty())
            return Rows{};
        const KeyDef &k = m_table->def().keys[size_t(m_key)];
        const int field = k.parts[0].field;
        // Under a descending key the first row holds the greatest value, so the ends are swapped
        // and the fraction mirrored. With values from 100 down to 0 and a fraction of 0.25, f is
        // 0.75 and the probe 75, a quarter of the way from the top.
        const double f = k.parts[0].descending ? 1.0 - fraction : fraction;
        const R &lo = tableRow(k.parts[0].descending ? last->front() : first->front()).rec;
        const R &hi = tableRow(k.parts[0].descending ? first->front() : last->front()).rec;
        // Just the first key component of this copy is replaced. The other members play no part,
        // as the read below compares one component.
        R probe = lo;
        bool set = false;
        int i = 0;
        // `fields` has no access by index, so the visitor counts members up to the key's. The
        // increment stands inside the test so that skipped members are counted too.
        R::fields(probe, [&](auto &m) {
            using T = std::remove_cvref_t<decltype(m)>;
            if (i++ != field)
                return;
            // The inner visitors are compiled for each member type, so the type test must be `if
            // constexpr`: storing the address of another type would not compile. At the index
            // sought the types agree, since lo and hi are the same struct as the probe.
            const T *a = nullptr;
            const T *b = nullptr;
            int j = 0;
            R::fields(lo, [&](const auto &x) {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(x)>, T>)
                    if (j == field)
                        a = &x;
                ++j;
            });
            j = 0;
            R::fields(hi, [&](const auto &x) {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(x)>, T>)
                    if (j == field)
                        b = &x;
                ++j;
            });
            if (!a || !b)
                return;
            // Decimals are interpolated as their scaled qint64. For integers the cast drops the
            // fraction: from 10 to 21 at 0.5 gives 15.5, so the probe is 15.
            if constexpr (std::is_arithmetic_v<T>) {
                m = T(double(*a) + (double(*b) - double(*a)) * f);
                set = true;
            } else if constexpr (std::is_same_v<T, QString>) {
                m = between(*a, *b, f);
                set = true;
            }
        });
        // A first component that is neither arithmetic nor QString, such as a blob, cannot be
        // interpolated, so the nearer end is shown.
        if (!set)
            return fraction < 0.5 ? readFirst(count) : readLast(count);
        // The interpolated value may lie beyond the last matching row; the last page then replaces
        // an empty one. An error is returned as it is, because `rows` is tested first.
        auto rows = readFromValue(probe, 1, count);
        if (rows && rows->empty())
            return readLast(count);
        return rows;
    }
    double position(const Row &row) override
    {
        if (!row.data)
            return 0.0;
        auto p = m_table->approximatePosition(m_key, tableRow(row).rec);
        return p ? p.value() : 0.0;
    }
    Result<Row> reread(const Row &row) override
    {
        auto r = m_table->fetchRow(row.rowId);
        if (!r)
            return r.error();
        // The record may have changed since it was listed. One that no longer passes the filter or
        // mask is reported as not found, although it still exists in the table.
        if (!passes(r->rec))
            return Error(RuntimeError::RecordNotFound, 0);
        return wrap(std::move(r.value()));
    }
    std::any record(const Row &row) const override
    {
        if (!row.data)
            return {};
        // The std::any holds a copy of the TableRow<R>, so an any_cast has to name that type and
        // not R.
        return tableRow(row);
    }

private:
    struct Field
    {
        QString name;
        Extract extract;
        int scale = 0;
    };
    struct Locator
    {
        Probe probe;
        int parts = 1;
    };

    // Taken by value so that reread() can move its result in while run() copies from a reference.
    // The rowid is read before the move; copies of the Row then share one const record.
    static Row wrap(TableRow<R> row)
    {
        Row out;
        out.rowId = row.rowId;
        out.data = std::make_shared<const TableRow<R>>(std::move(row));
        return out;
    }
    static Result<Rows> reversed(Result<Rows> rows)
    {
        if (rows)
            std::reverse(rows.value().begin(), rows.value().end());
        return rows;
    }
    // A text about `f` of the way from a to b, by its first three characters.
    static QString between(const QString &a, const QString &b, double f)
    {
        // Reads three UTF-16 units as digits of a base 65536 number, with 0 for missing ones. The
        // result needs 48 bits, which a double holds exactly.
        auto weigh = [](const QString &t) {
            double w = 0;
            for (int i = 0; i < 3; ++i)
                w = w * 65536.0 + (i < t.size() ? t.at(i).unicode() : 0);
            return w;
        };
        double w = weigh(a) + (weigh(b) - weigh(a)) * f;
        QString out;
        for (int i = 2; i >= 0; --i) {
            // Takes the digits off again, highest first. Halfway from "А" (1040) to "Я" (1071) the
            // first digit is 1055, "П", and the remaining half becomes 32768 as the second; the
            // third is 0 and is left out. The clamp stays below the surrogates, which start at
            // 0xD800.
            const double unit = std::pow(65536.0, i);
            const int c = int(std::floor(w / unit));
            w -= c * unit;
            if (c > 0)
                out += QChar(char16_t(std::clamp(c, 1, 0xD7FF)));
        }
        return out;
    }

    bool passes(const R &rec) const
    {
        if (m_filter && !m_filter(rec))
            return false;
        // A mask has no effect without a search text to match. base() repeats this condition to
        // decide whether a filter is needed, so the two must change together.
        if (!m_mask.isEmpty() && m_searchText && !FieldText::wildcardMatch(m_mask, m_searchText(rec)))
            return false;
        return true;
    }
    KeyRead<R> base(bool backwards) const
    {
        KeyRead<R> r;
        r.key = m_key;
        r.backwards = backwards;
        if (m_lower) {
            // Points into a member, so the KeyRead must be used up before setRange() is called
            // again.
            r.lower = &*m_lower;
            r.lowerParts = m_lowerParts;
        }
        if (m_upper) {
            r.upper = &*m_upper;
            r.upperParts = m_upperParts;
        }
        if (m_filter || (!m_mask.isEmpty() && m_searchText))
            r.filter = [this](const R &rec) { return passes(rec); };
        return r;
    }
    Result<Rows> readFromValue(const R &probe, int parts, int count)
    {
        // The located start comes on top of the range bounds, which still apply. The probe is
        // passed by pointer and has to live until run() returns.
        KeyRead<R> r = base(false);
        r.from = &probe;
        r.fromParts = parts;
        return run(r, count);
    }
    Result<Rows> run(KeyRead<R> read, int count)
    {
        if (!m_table)
            return Rows{};
        read.limit = count;
        Rows rows;
        // A negative count would become a huge size_t, hence the lower limit of 0.
        rows.reserve(size_t(std::max(0, count)));
        auto r = m_table->forEach(read, [&](const TableRow<R> &row) {
            rows.push_back(wrap(row));
            return true;
        });
        // On failure the rows gathered so far are dropped and just the error is returned.
        if (!r)
            return r.error();
        return rows;
    }

    Table<R> *m_table = nullptr;
    int m_key = 0;
    std::vector<Field> m_fields;
    std::optional<R> m_lower;
    int m_lowerParts = 0;
    std::optional<R> m_upper;
    int m_upperParts = 0;
    Filter m_filter;
    std::function<QString(const R &)> m_searchText;
    QString m_mask;
    QHash<int, Locator> m_locators;
    std::function<int(const R &)> m_background;
    std::function<int(const R &)> m_foreground;
    std::function<CellStyle(const R &, int)> m_cellStyle;
};
