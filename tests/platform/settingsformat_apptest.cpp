#include "platform/settingsformat.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include "platform/messagebox.h"
#include "platform/settings.h"
#include "tests/support/fullfilesystem.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RecordingBoxes final : public MessageBoxHandler
{
public:
    int show(const MessageRequest &request) override
    {
        shown.append(request);
        return 1;
    }
    QList<MessageRequest> shown;
};

// The settings file belongs to the test process: start each test empty.
class SettingsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings all(u"Tarvelo"_s, u"Mervo"_s);
        all.clear();
        all.sync();
        m_previous = setMessageBoxHandler(&m_boxes);
    }
    void TearDown() override { setMessageBoxHandler(m_previous); }

    RecordingBoxes m_boxes;
    MessageBoxHandler *m_previous = nullptr;
};

// Values that Qt's INI text escapes or quotes in its own ways.
const QList<std::pair<QString, QString>> &awkwardValues()
{
    static const QList<std::pair<QString, QString>> values = {
        {u"AnyWinScale"_s, u"11"_s},
        {u"FontName"_s, u"Liberation Sans, кириллица"_s},
        {u"Browse_Vesk/XPos"_s, u"120"_s},
        {u"Config/Mail/Host"_s, u"smtp.пример.рф"_s},
        {u"Config/Mail/Signature"_s, u"  с уважением;\nбухгалтерия \"Север\" = 1\\2  "_s},
        {u"Группа с пробелом/Ключ № 1"_s, u"@начало"_s},
        {u"Empty"_s, QString()},
    };
    return values;
}

TEST_F(SettingsFile, ReadsAndWritesTheSameTextAsQtsIni)
{
    QSettings native(u"Tarvelo"_s, u"Mervo"_s);
    ASSERT_EQ(native.fileName(), SettingsStore::fileName());
    for (const auto &[key, value] : awkwardValues())
        native.setValue(key, value);
    native.sync();
    ASSERT_EQ(native.status(), QSettings::NoError);
    const QByteArray written = fileBytes(native.fileName());
    ASSERT_FALSE(written.isEmpty());

    // Every value reads back unchanged.
    for (const auto &[key, value] : awkwardValues()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(SettingsStore::readText(key), std::optional<QString>(value));
    }
    // A change written by the program and taken back gives Qt's text byte
    // for byte, and the same change gives the same text from either.
    SettingsStore::writeText(u"Browse_Vesk/YPos"_s, u"7, 8"_s);
    const QByteArray ours = fileBytes(native.fileName());
    SettingsStore::remove(u"Browse_Vesk/YPos"_s);
    EXPECT_EQ(fileBytes(native.fileName()), written);
    {
        QSettings again(u"Tarvelo"_s, u"Mervo"_s);
        again.setValue(u"Browse_Vesk/YPos"_s, u"7, 8"_s);
    }
    EXPECT_EQ(fileBytes(native.fileName()), ours);
    EXPECT_TRUE(m_boxes.shown.isEmpty());
}

TEST_F(SettingsFile, TheWriteFunctionChecksTheFinalFlush)
{
    // /dev/full takes the buffered bytes and refuses them when they are
    // flushed, as a full disk does.
    QFile full(u"/dev/full"_s);
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    QSettings::SettingsMap map;
    map.insert(u"AnyWinScale"_s, u"11"_s);
    EXPECT_FALSE(SettingsFormat::write(full, map));
    EXPECT_FALSE(SettingsFormat::lastWriteError().isEmpty());
}

TEST_F(SettingsFile, AFullDiskKeepsTheOldFileAndSaysSo)
{
    SettingsStore::writeText(u"AnyWinScale"_s, u"11"_s);
    const QString path = SettingsStore::fileName();
    const QByteArray old = fileBytes(path);
    ASSERT_FALSE(old.isEmpty());

    // The disk is full for anything longer than the old file.
    const QString big(4000, u'ж');
    bool synced = true;
    {
        FullFileSystem full(old.size() + 16);
        ASSERT_TRUE(full.active());
        SettingsStore::writeText(u"Config/Mail/Signature"_s, big);
        SettingsStore::writeText(u"Config/Mail/Footer"_s, big);
        synced = SettingsStore::sync();
    }

    EXPECT_FALSE(synced);
    EXPECT_EQ(fileBytes(path), old);
    // Said once for the run of failed writes, as the file errors are.
    ASSERT_EQ(m_boxes.shown.size(), 1);
    EXPECT_EQ(m_boxes.shown[0].caption, u"Ошибка создания файла"_s);
    EXPECT_TRUE(m_boxes.shown[0].text.contains(path)) << m_boxes.shown[0].text.toStdString();

    // With room again the next write goes through and says nothing.
    EXPECT_TRUE(SettingsStore::sync());
    EXPECT_EQ(SettingsStore::readText(u"Config/Mail/Footer"_s), std::optional<QString>(big));
    QSettings native(u"Tarvelo"_s, u"Mervo"_s);
    EXPECT_EQ(native.value(u"Config/Mail/Signature"_s).toString(), big);
    EXPECT_EQ(m_boxes.shown.size(), 1);
}

} // namespace
