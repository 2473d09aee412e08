/*
 * Defines the table of saved list layouts and upgrades the texts stored in an older file. table()
 * first calls declareSchema(), which registers version 2 of the lf.dat schema together with its
 * upgrade step. For a file at version 1 that step runs convertWidths(), which passes each row's
 * design and current layout to pixelWidthsToUnits() and writes back only the texts that changed.
 */
#include "core/brwset.h"

#include <cmath>
#include <mutex>

#include <sqlite3.h>

#include <QGuiApplication>

#include "platform/database.h"
#include "platform/fieldtext.h"
#include "platform/listformat.h"
#include "platform/runtimeerrors.h"
#include "platform/textsizing.h"

using namespace Qt::Literals::StringLiterals;

namespace {

int toUnits(int pixels, double pixelsPerUnit)
{
    return pixels <= 0 ? pixels : std::max(1, int(std::lround(pixels / pixelsPerUnit)));
}

// Version 1 to 2: the stored current layouts' widths become dialog units.
Result<void> convertWidths(Database &db)
{
    sqlite3_stmt *exists = db.statement("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'BrwSet'");
    if (!exists)
        return db.error(sqlite3_errcode(db.handle()));
    const bool hasTable = sqlite3_step(exists) == SQLITE_ROW && sqlite3_column_int(exists, 0) > 0;
    sqlite3_reset(exists);
    // Without the table there are no stored widths, so the upgrade succeeds with nothing to do.
    if (!hasTable)
        return {};
    // The pixels of a unit at 100 %, the scale the widths were stored at:
    // measured in the program font, so only a program with fonts converts.
    if (!QGuiApplication::instance())
        return Error(RuntimeError::DriverError, 0, u"list widths need the program font to be converted"_s);
    const double pixelsPerUnit = TextSizing::unitX(TextSizing::baseFont());
    // Changed rows are collected first and written after the read has ended, so no UPDATE touches
    // the table while the SELECT is still stepping through it.
    struct Row { sqlite3_int64 id; QString text; };
    QList<Row> changed;
    sqlite3_stmt *read = db.statement("SELECT rowid, DEFFORMAT, CURFORMAT FROM BrwSet");
    if (!read)
        return db.error(sqlite3_errcode(db.handle()));
    int rc;
    while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
        auto text = [&](int column) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(read, column)),
                                     sqlite3_column_bytes(read, column));
        };
        const QString current = text(2);
        const QString converted = BrwSet::pixelWidthsToUnits(text(1), current, pixelsPerUnit);
        if (converted != current)
            changed.append({sqlite3_column_int64(read, 0), converted});
    }
    // Ends the read even when the loop stopped on an error; rc still holds the loop's result for
    // the check below.
    sqlite3_reset(read);
    if (rc != SQLITE_DONE)
        return db.error(rc);
    for (const Row &row : std::as_const(changed)) {
        sqlite3_stmt *write = db.statement("UPDATE BrwSet SET CURFORMAT = ?1 WHERE rowid = ?2");
        if (!write)
            return db.error(sqlite3_errcode(db.handle()));
        const QByteArray utf8 = row.text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, as utf8 lives only for
        // this pass of the loop.
        sqlite3_bind_text(write, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(write, 2, row.id);
        rc = sqlite3_step(write);
        sqlite3_reset(write);
        if (rc != SQLITE_DONE)
            return db.error(rc);
    }
    return {};
}

} // namespace

void BrwSet::declareSchema()
{
    static std::once_flag once;
    // table() comes here on each call, but the schema is registered once per process, even with
    // several threads.
    std::call_once(once, [] {
        Database::registerSchema(u"lf.dat"_s, {2, [](Database &db, int from) -> Result<void> {
                                                                    // Only version 1 holds pixels. Converting from
                                                                    // another version would shrink widths that are
                                                                    // already in units.
                                                                    if (from == 1)
                                                                        return convertWidths(db);
                                                                    return {};
                                                                }});
    });
}

QString BrwSet::pixelWidthsToUnits(const QString &design, const QString &current, double pixelsPerUnit)
{
    std::optional<ListFormat> layout = ListFormat::parse(FieldText::clip(current));
    if (!layout || pixelsPerUnit <= 0)
        return current;
    // When the design text does not parse, no column has a counterpart and all widths and indents
    // are converted.
    const std::optional<ListFormat> designed = ListFormat::parse(FieldText::clip(design));
    for (int i = 0; i < layout->columns.size(); ++i) {
        ListColumn &c = layout->columns[i];
        const int d = designed && c.field > 0 ? designed->columnOfField(c.field) : -1;
        const ListColumn *same = d >= 0 ? &designed->columns.at(d) : nullptr;
        // Width and indent are judged separately. With a design width of 50 and 2.0 pixels per
        // unit, a stored 50 stays 50 and a stored 80 becomes 40, while an indent equal to the
        // design's is kept in both cases.
        if (!same || same->width != c.width)
            c.width = toUnits(c.width, pixelsPerUnit);
        if (!same || same->indent != c.indent)
            c.indent = toUnits(c.indent, pixelsPerUnit);
    }
    // A second pass, so that group widths are updated only once every column has its final width.
    for (int i = 0; i < layout->columns.size(); ++i)
        if (layout->columns.at(i).group > 0)
            layout->updateGroupWidth(i);
    return layout->toText();
}

const TableDef &BrwSet::table()
{
    // Whoever opens the file names the table first.
    declareSchema();
    // The shared fields come first, as in BrwLayoutRecord, then ZR1 and ZS1, matching the order of
    // BrwSet::fields().
    static const TableDef def{
        .label = "BrwSet",
        .prefix = "BRW",
        // The usual name; the full path is decided at start-up (the list-format
        // file may live outside the data folder) and given when the table is opened.
        .file = "lf.dat",
        .innerName = "BrwSet",
        .fields = {
            {"IDBROWSE", FieldType::CText, 21},
            {"DEFFORMAT", FieldType::CText, 2049},
            {"CURFORMAT", FieldType::CText, 2049},
            {"FSETUP", FieldType::UInt8},
            {"GRIDCOLOR", FieldType::UInt8},
            {"BARCOLOR", FieldType::UInt8},
            {"HLINE", FieldType::UInt8},
            {"FONTSIZE", FieldType::UInt8},
            {"FONTCOD", FieldType::UInt8},
            {"WHEELSCROLL", FieldType::UInt8},
            {"ZB1", FieldType::UInt8},
            {"ZB2", FieldType::UInt8},
            {"ZL1", FieldType::Int32},
            {"ZL2", FieldType::Int32},
            {"ZR1", FieldType::Real},
            {"ZS1", FieldType::CText, 41},
        },
        .keys = {
            {.name = "BYID",
             .parts = {{F_IDBROWSE}},
             .primary = true,
             .unique = true,
             .description = "По идентификатору списка"},
        },
    };
    return def;
}
