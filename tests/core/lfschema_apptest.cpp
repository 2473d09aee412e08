/*
 * Checks the upgrade of a list layout file from schema version 1 to 2, in which the pixel widths
 * of the current format become dialog units. The test writes a layout through Table, sets the
 * version back with plain SQLite, then opens the file twice and compares the stored formats.
 */
#include "core/brwset.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/database.h"
#include "platform/table.h"
#include "platform/textsizing.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The default format must come through the upgrade unchanged; only CURFORMAT is converted.
const QString Design = u"{f=1 w=44 a=R h='№' p='n04b' r}{f=2 w=180 h='Имя' r}"_s;

// Sets the file's schema version as an older program left it.
void stampVersion(const QString &path, int version)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql = "UPDATE _mervo_schema SET version = " + QByteArray::number(version);
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST(ListLayoutFile, PixelWidthsOfAnOlderFileBecomeDialogUnitsOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"lf.dat"_s);
    // 100 pixels of the program font at 100 %, stored by the older program.
    const int pixels = 100;
    const int units = TextSizing::pixelsToUnitsX(pixels, TextSizing::baseFont());
    // If both numbers were equal, a conversion that never ran would go unnoticed.
    ASSERT_NE(units, pixels);
    {
        Table<BrwSet> t;
        ASSERT_TRUE(t.open(path));
        BrwSet rec;
        rec.IDBROWSE = u"BrwVesk"_s;
        rec.DEFFORMAT = Design;
        rec.CURFORMAT = u"{f=1 w=44 a=R h='№' p='n04b' r}{f=2 w=%1 h='Имя' r}"_s.arg(pixels);
        ASSERT_TRUE(t.insert(rec));
        // Closed first, so that the separate connection can change the version and the next open
        // has to read it.
        t.close();
    }
    stampVersion(path, 1);
    const QString converted = u"{f=1 w=44 a=R h='№' p='n04b' r}{f=2 w=%1 h='Имя' r}"_s.arg(units);
    // Opened twice: the second opening finds it converted and leaves it.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        Table<BrwSet> t;
        ASSERT_TRUE(t.open(path));
        BrwSet probe;
        probe.IDBROWSE = u"BrwVesk"_s;
        auto found = t.fetch(BrwSet::BYID, probe);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->rec.CURFORMAT, converted);
        EXPECT_EQ(found->rec.DEFFORMAT, Design);
        t.close();
    }
    // The recorded version 2 is what tells a later opening that the widths are already converted.
    auto db = Database::open(path);
    ASSERT_TRUE(db.ok());
    EXPECT_EQ(db.value()->schemaVersion(), 2);
}

} // namespace
