/*
 * Checks how a window gets its settings variant and the start data for the frame. Variants are
 * written through the fixture's table managers and read back by LoadCurrentSetup through separate
 * managers, as in a real window. The tests cover which variant is chosen, that each window keeps
 * its own buffer, and what the frame receives with and without a matching firm.
 */
#include <gtest/gtest.h>

#include "core/brwmem.h"
#include "core/clients.h"
#include "core/corewindowresources.h"
#include "core/createnewbase.h"
#include "core/datadictionary.h"
#include "core/framestartdata.h"
#include "core/loadcurrentsetup.h"
#include "core/setup.h"
#include "core/tablemanagers.h"
#include "platform/database.h"
#include "platform/protectedfile.h"
#include "platform/workdate.h"

using namespace Qt::StringLiterals;

namespace {

class LoadCurrentSetupTest : public ::testing::Test
{
protected:
    void SetUp() override { DataDictionary::setDataFolder({}); }
    void TearDown() override
    {
        // The managers are released before their files are closed and the shared BrwMem database
        // is dropped.
        m_tables.reset();
        ProtectedFile::closeAll();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
    }

    // Writes one variant. The record is spelled ::SetUp because inside the fixture the plain name
    // means the gtest method. Period 93 is fixed so that the frame data test can recognise it.
    void addVariant(quint16 autox, const QString &name, quint8 current)
    {
        ::SetUp s;
        s.AUTOX = autox;
        s.NAME = name;
        s.CURRENTX = current;
        s.PERIOD = 93;
        auto t = m_tables->table<::SetUp>();
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(t.value()->insert(s).ok());
    }
    ::SetUp load()
    {
        // A window of its own, as every window loads into its own buffer.
        TableManagers window;
        ::SetUp buffer;
        // The buffer starts out dirty, so a load that leaves old values in place is noticed.
        buffer.NAME = u"left over"_s;
        buffer.KE = 9;
        LoadCurrentSetup(window, buffer);
        return buffer;
    }

    std::unique_ptr<TableManagers> m_tables = std::make_unique<TableManagers>();
};

TEST_F(LoadCurrentSetupTest, EmptyTableGivesAClearedBuffer)
{
    EXPECT_EQ(load(), ::SetUp{});
}

TEST_F(LoadCurrentSetupTest, WithoutACurrentVariantTheFirstRecordOfTheFileIsTaken)
{
    // Stored order, not key order: the variant numbered 5 was written first.
    addVariant(5, u"Первая записанная"_s, 0);
    addVariant(2, u"Вторая записанная"_s, 0);
    const ::SetUp s = load();
    EXPECT_EQ(s.NAME, u"Первая записанная"_s);
    EXPECT_EQ(s.AUTOX, 5);
    EXPECT_EQ(s.CURRENTX, 0);
    // The 9 put into KE before loading is gone: the whole record is replaced, not just the name.
    EXPECT_EQ(s.KE, 0);
}

TEST_F(LoadCurrentSetupTest, TheCurrentVariantWinsAndOfTwoTheFirst)
{
    addVariant(1, u"Обычная"_s, 0);
    addVariant(2, u"Текущая"_s, 1);
    EXPECT_EQ(load().NAME, u"Текущая"_s);

    // Two current variants (made outside the program): the first in key order.
    addVariant(3, u"Ещё одна текущая"_s, 1);
    // Both variants have CURRENTX 1, so the flag alone does not decide; number 2 is expected, not
    // 3.
    const ::SetUp s = load();
    EXPECT_EQ(s.NAME, u"Текущая"_s);
    EXPECT_EQ(s.AUTOX, 2);
    EXPECT_EQ(s.CURRENTX, 1);
}

TEST_F(LoadCurrentSetupTest, WindowResourcesCarryTheirOwnBuffer)
{
    addVariant(1, u"Текущая"_s, 1);
    CoreWindowResources first;
    CoreWindowResources second;
    EXPECT_EQ(first.setUp().NAME, u"Текущая"_s);
    // The edit stays in this window's buffer: the second window does not see it, and reloading
    // discards it for the stored name.
    first.setUp().NAME = u"изменена в окне"_s;
    EXPECT_EQ(second.setUp().NAME, u"Текущая"_s);
    first.reloadSetUp();
    EXPECT_EQ(first.setUp().NAME, u"Текущая"_s);
    EXPECT_TRUE(first.tables().isOpen<::SetUp>());
    EXPECT_TRUE(CoreWindowResources::create() != nullptr);
}

TEST_F(LoadCurrentSetupTest, FrameStartDataOfANewBase)
{
    SetWorkDate(0);
    ASSERT_TRUE(CreateNewBase().ok());
    const FrameStartData data = frameStartData();
    EXPECT_TRUE(data.firmFound);
    EXPECT_EQ(data.firmName, u"Свои реквизиты"_s);
    EXPECT_EQ(data.period, 91);
    // The start date is expected to follow from the variant's period code, and the end date to be
    // the work date.
    EXPECT_EQ(data.dateStart, PeriodStartDate(91));
    EXPECT_EQ(data.dateEnd, GetWorkDate());
}

TEST_F(LoadCurrentSetupTest, FrameStartDataWithoutTheFirm)
{
    addVariant(1, u"Текущая"_s, 1);   // names firm 0: there is none
    const FrameStartData data = frameStartData();
    // A missing firm does not stop the rest: the name stays empty, but the period still comes from
    // the variant.
    EXPECT_FALSE(data.firmFound);
    EXPECT_TRUE(data.firmName.isEmpty());
    EXPECT_EQ(data.period, 93);
}

} // namespace
