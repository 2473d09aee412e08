#pragma once

#include <QString>

#include "core/brwlayoutrecord.h"
#include "platform/tabledef.h"

// A saved list layout; its file (lf.dat) is placed at run time.
struct BrwSet : BrwLayoutRecord
{
    // Indexes into table().keys.
    enum Key { BYID };

    double ZR1 = 0.0;
    QString ZS1;

    static const TableDef &table();

    // Declares the file's schema (once per process; every opening of the
    // file calls it). Version 2 holds column widths in dialog units where
    // version 1 held pixels at 100 %.
    static void declareSchema();
    // A stored layout `current` for the design `design`, its widths given in
    // pixels of `pixelsPerUnit` each, with those widths in dialog units: a
    // column as wide as the design's column of its field was never resized
    // and keeps the design's width; the others are converted. A text that is
    // not a layout is returned as it is.
    static QString pixelWidthsToUnits(const QString &design, const QString &current, double pixelsPerUnit);

    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        BrwLayoutRecord::fields(self, v);
        v(self.ZR1);
        v(self.ZS1);
    }

    bool operator==(const BrwSet &) const = default;
};
