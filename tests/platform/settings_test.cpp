/*
 * Checks typed settings that are stored as texts under a name and an optional group. A Setting
 * object is a key with a default, and its value lives in the shared store, so the tests can look
 * at the same data through a plain QSettings. Because the store outlasts a single test, the
 * fixture clears it before each one.
 */
#include "platform/settings.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The settings file belongs to the test process: start each test empty.
class Settings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings all(u"Tarvelo"_s, u"Mervo"_s);
        all.clear();
    }
};

TEST_F(Settings, TypedValuesRoundTripAsTexts)
{
    const Setting<int> scale{"AnyWinScale", 11};
    const Setting<qint64> big{"Big", 0};
    const Setting<double> ratio{"Ratio", 1.5};
    const Setting<bool> flag{"Flag", false};
    const Setting<QString> name{"FontName", "Arial"};

    scale.setValue(-14);
    big.setValue(9'000'000'000'000LL);
    ratio.setValue(0.1);
    flag.setValue(true);
    name.setValue(u"Liberation Sans, кириллица"_s);

    EXPECT_EQ(scale.value(), -14);
    EXPECT_EQ(big.value(), 9'000'000'000'000LL);
    // Compared exactly on purpose: the stored text must have enough digits to give back the same
    // double.
    EXPECT_EQ(ratio.value(), 0.1);
    EXPECT_EQ(flag.value(), true);
    EXPECT_EQ(name.value(), u"Liberation Sans, кириллица"_s);

    // Stored as texts, a bool as 1 or 0.
    QSettings raw(u"Tarvelo"_s, u"Mervo"_s);
    EXPECT_EQ(raw.value(u"AnyWinScale"_s).toString(), u"-14"_s);
    EXPECT_EQ(raw.value(u"Flag"_s).toString(), u"1"_s);
    flag.setValue(false);
    // raw was created before this change and still sees it, because QSettings objects for the same
    // file share their data within a process.
    EXPECT_EQ(raw.value(u"Flag"_s).toString(), u"0"_s);
}

TEST_F(Settings, GroupIsASubkey)
{
    const Setting<int> vesk{"XPos", 0, "Browse_Vesk"};
    const Setting<int> client{"XPos", 0, "Browse_Client"};
    vesk.setValue(120);
    // Two settings with the same name and different groups do not touch each other: the client
    // still reads its default after the other was set.
    EXPECT_EQ(client.value(), 0);
    EXPECT_EQ(vesk.value(), 120);
    QSettings raw(u"Tarvelo"_s, u"Mervo"_s);
    EXPECT_EQ(raw.value(u"Browse_Vesk/XPos"_s).toString(), u"120"_s);
}

TEST_F(Settings, MissingOrUnparsableValueReadsTheDefault)
{
    const Setting<int> scale{"AnyWinScale", 11};
    const Setting<bool> flag{"Flag", true, "Frame"};
    const Setting<double> ratio{"Ratio", 2.5};
    EXPECT_FALSE(scale.exists());
    EXPECT_EQ(scale.value(), 11);
    EXPECT_EQ(flag.value(), true);

    QSettings raw(u"Tarvelo"_s, u"Mervo"_s);
    raw.setValue(u"AnyWinScale"_s, u"десять"_s);
    raw.setValue(u"Frame/Flag"_s, u""_s);
    // The decimal comma is not accepted, so the default 2.5 comes back and not 1.5 or 1.
    raw.setValue(u"Ratio"_s, u"1,5"_s);
    raw.sync();
    // exists() asks only whether the key is stored; value() decides separately whether its text
    // can be used.
    EXPECT_TRUE(scale.exists());
    EXPECT_EQ(scale.value(), 11);
    EXPECT_EQ(flag.value(), true);
    EXPECT_EQ(ratio.value(), 2.5);

    // Blanks around a number are ignored, unlike the word stored above.
    raw.setValue(u"AnyWinScale"_s, u" 14 "_s);
    EXPECT_EQ(scale.value(), 14);
    scale.remove();
    EXPECT_FALSE(scale.exists());
    EXPECT_EQ(scale.value(), 11);
}

TEST_F(Settings, ClearLooksKeepsConfiguration)
{
    const Setting<int> scale{"AnyWinScale", 11};
    const Setting<int> place{"XPos", 0, "Browse_Vesk"};
    const Setting<QString> choice{"Period", "", "AskPeriod1_Orlam"};
    const Setting<QString> host{"Host", "", "Mail", SettingKind::Config};
    const Setting<QString> rootConfig{"UserAgent", "", SettingKind::Config};

    scale.setValue(14);
    place.setValue(30);
    choice.setValue(u"3"_s);
    host.setValue(u"smtp.example.ru"_s);
    rootConfig.setValue(u"agent"_s);
    // The same name as a look and as configuration are two values.
    const Setting<QString> lookHost{"Host", "", "Mail"};
    lookHost.setValue(u"look"_s);
    EXPECT_EQ(host.value(), u"smtp.example.ru"_s);

    // Everything without SettingKind::Config goes, whether it has a group or not, while both
    // configuration values stay.
    SettingsStore::clearLooks();

    EXPECT_FALSE(scale.exists());
    EXPECT_FALSE(place.exists());
    EXPECT_FALSE(choice.exists());
    EXPECT_FALSE(lookHost.exists());
    EXPECT_EQ(host.value(), u"smtp.example.ru"_s);
    EXPECT_EQ(rootConfig.value(), u"agent"_s);
}

} // namespace
