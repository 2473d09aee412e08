/*
 * Runs DefaultLooks::restore on real table files and checks what survives it. One test stores
 * settings and layout rows and expects the look values and rows to go while the configured address
 * stays. The other holds a write lock on the layout file through a second SQLite connection and
 * expects message boxes and surviving rows. Both the tests and restore work through the fixture's
 * table managers.
 */
#include "core/defaultlooks.h"

#include <sqlite3.h>

#include <QSettings>

#include <gtest/gtest.h>

#include "core/brwmem.h"
#include "core/brwset.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "platform/database.h"
#include "platform/protectedfile.h"
#include "platform/settings.h"
#include "support/scriptedmessagebox.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DefaultLooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With an empty folder, relative names resolve against the current directory, so the lock
        // test can open lf.dat by its bare name.
        DataDictionary::setDataFolder({});
        QSettings(u"Tarvelo"_s, u"Mervo"_s).clear();
        m_tables->setListFormatPath(u"lf.dat"_s);
    }
    void TearDown() override
    {
        // The managers go before the files are closed and the shared BrwMem database is dropped,
        // so no table of this test is still in use by then.
        m_tables.reset();
        ProtectedFile::closeAll();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
    }
    // True only if the read succeeds and finds no record, so a failed read does not pass for an
    // empty table.
    template <class R>
    bool empty()
    {
        auto t = m_tables->table<R>();
        EXPECT_TRUE(t.ok());
        auto first = t.value()->first(0);
        return first.ok() && !first.value().has_value();
    }

    std::unique_ptr<TableManagers> m_tables = std::make_unique<TableManagers>();
};

TEST_F(DefaultLooksTest, LooksGoAndTypedConfigurationStays)
{
    // The only setting here given SettingKind::Config explicitly, and the only one expected to
    // keep its value.
    const Setting<QString> address{"BaseUrl", "https://example.invalid", "DaData", SettingKind::Config};
    const Setting<int> place{"XPos", 0, "Browse_Setup"};
    const Setting<int> scale{"AnyWinScale", 11};
    const Setting<int> choice{"AskPeriod1_Orlam", 0};
    address.setValue(u"http://127.0.0.1:8080"_s);
    place.setValue(120);
    scale.setValue(14);
    choice.setValue(6);

    for (const char *id : {"BrwSetup", "BrwClient"}) {
        BrwSet s;
        s.IDBROWSE = QString::fromLatin1(id);
        s.CURFORMAT = u"{f=1 w=10}"_s;
        ASSERT_TRUE(m_tables->table<BrwSet>().value()->insert(s).ok());
        BrwMem m;
        m.IDBROWSE = s.IDBROWSE;
        ASSERT_TRUE(m_tables->table<BrwMem>().value()->insert(m).ok());
    }

    ScriptedMessageBox boxes;
    DefaultLooks::restore(*m_tables);

    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(address.value(), u"http://127.0.0.1:8080"_s);
    EXPECT_FALSE(place.exists());
    EXPECT_FALSE(scale.exists());
    EXPECT_FALSE(choice.exists());
    EXPECT_TRUE(empty<BrwSet>());
    EXPECT_TRUE(empty<BrwMem>());
}

TEST_F(DefaultLooksTest, ALockedLayoutFileIsReported)
{
    BrwSet s;
    s.IDBROWSE = u"BrwSetup"_s;
    ASSERT_TRUE(m_tables->table<BrwSet>().value()->insert(s).ok());
    // Another program holds a write transaction on lf.dat.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open("lf.dat", &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write, so the
    // deletes in restore meet a locked file.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    ScriptedMessageBox boxes;
    boxes.answerDefaultWhenEmpty();
    DefaultLooks::restore(*m_tables);
    // Frees the lock before the rows are read again; nothing was written, so the rollback changes
    // no data.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.requests().at(0).text, u"Нет доступа для удаления настроек форматов списков !"_s);
    EXPECT_EQ(boxes.requests().at(1).caption, u"Предупреждение"_s);
    EXPECT_FALSE(empty<BrwSet>());
}

} // namespace
