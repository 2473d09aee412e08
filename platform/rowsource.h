#pragma once

#include <any>
#include <memory>
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/result.h"

// What a list reads its rows from: rows in key order, read forwards and
// backwards from the first row, the last row, a row already shown or a
// located value, in windows of a few dozen. A source never counts its rows:
// a list of 100 000 opens and reaches its end as fast as one of 100.
//
// A row is opaque to the list: its identity and the source's own record.
// Fields are numbered from 1 in the order the source declares them; the list
// layout's columns name them (ListColumn::field).
class RowSource
{
public:
    struct Row
    {
        qint64 rowId = 0;
        std::shared_ptr<const void> data;
    };
    using Rows = std::vector<Row>;

    // How one cell looks beyond its row's and its column's colours. Colours
    // are 0xBBGGRR, -1 leaves the row's or the column's (and, selected, the
    // list's own); the icon is a picture's design name ("~Flag1.ico") shown
    // before the cell's text.
    struct CellStyle
    {
        int foreground = -1;
        int background = -1;
        int selectedForeground = -1;
        int selectedBackground = -1;
        QString icon;
        bool bold = false;

        bool operator==(const CellStyle &) const = default;
    };

    virtual ~RowSource() = default;

    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    // The value of a field: integers, reals, texts; a day number or
    // hundredths of a second for date and time pictures.
    virtual QVariant value(const Row &row, int field) const = 0;
    // Integers of the field are scaled by 10^scale (money in kopecks: 2).
    virtual int fieldScale(int field) const = 0;
    // Colours of a whole row (0xBBGGRR), -1 for the list's own.
    virtual int rowBackground(const Row &) const { return -1; }
    virtual int rowForeground(const Row &) const { return -1; }
    // The look of the cell of `field` in the row (red invalid values, flags,
    // marker colours): lists need no painting of their own for them.
    virtual CellStyle cellStyle(const Row &, int /*field*/) const { return {}; }

    // All reads return their rows in key order (readBefore and readLast too).
    virtual Result<Rows> readFirst(int count) = 0;
    virtual Result<Rows> readLast(int count) = 0;
    virtual Result<Rows> readAfter(const Row &row, int count) = 0;
    virtual Result<Rows> readBefore(const Row &row, int count) = 0;
    // The rows from the first one at or past the value typed into the list's
    // locator, in the present order. No rows when the order has no locator.
    virtual bool canLocate() const = 0;
    virtual Result<Rows> readFrom(const QString &locator, int count) = 0;
    // The rows from about `fraction` (0 first .. 1 last) of the way through.
    virtual Result<Rows> readNear(double fraction, int count) = 0;
    // Where a row stands, 0 .. 1, estimated without counting.
    virtual double position(const Row &row) = 0;
    // The row read again (after a change elsewhere); an error when it is gone.
    virtual Result<Row> reread(const Row &row) = 0;

    // The source's record of the row (a TableRow<R> for a table source).
    virtual std::any record(const Row &row) const = 0;
};
