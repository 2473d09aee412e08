/*
 * Tests the data behind the About window: table statistics, formatted texts, the list of
 * components and the search for LibreOffice. The fixture points the data dictionary at a temporary
 * folder of its own for each test, so record counts start from zero. The component test first uses
 * made-up facts with fixed versions and then the facts of the running installation, where only
 * names and non-empty versions can be checked.
 */
#include "core/aboutinfo.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/brwmem.h"
#include "core/chem.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "core/vesk.h"
#include "platform/database.h"
#include "platform/protectedfile.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class AboutInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
    }
    void TearDown() override
    {
        // The close calls come while the folder still exists: m_dir is a member and removes it
        // only when the fixture is destroyed, after TearDown().
        ProtectedFile::closeAll();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
        DataDictionary::setDataFolder({});
    }
    QTemporaryDir m_dir;
};

TEST_F(AboutInfoTest, TablesGiveTheirCountsAndSizes)
{
    TableManagers tables;
    for (int i = 1; i <= 3; ++i) {
        Chem c;
        c.NUMBER = quint16(i);
        c.NAME = u"Вид %1"_s.arg(i);
        ASSERT_TRUE(tables.table<Chem>().value()->insert(c).ok());
    }
    // Both records are left at their defaults, as only their number matters here.
    for (int i = 0; i < 2; ++i) {
        Vesk v;
        ASSERT_TRUE(tables.table<Vesk>().value()->insert(v).ok());
    }
    const QList<AboutInfo::TableRow> rows = AboutInfo::tableRows(tables);
    // Tables that hold no records are listed too: just two of the twelve were filled above.
    ASSERT_EQ(rows.size(), 12);
    auto find = [&](const QString &name) {
        for (const AboutInfo::TableRow &r : rows)
            if (r.name == name)
                return r;
        // An unknown name gives a blank row, so the name check in the loop below reports it.
        return AboutInfo::TableRow{};
    };
    // Sizes are records times record length in thousandths of a KByte, rounded to nearest: 2 *
    // 1068 * 1000 / 1024 = 2085.9 gives 2086, where cutting off would give 2085.
    struct Case { QString name; qint32 records; qint32 length; qint64 kbThousandths; };
    const Case cases[] = {
        {u"Платежные поручения в банк"_s, 2, 1068, 2086},      // 2136 bytes = 2.0859 KByte
        {u"Справочник видов платежей"_s, 3, 23, 67},            // 69 bytes = 0.0674
        {u"Справочник контрагентов"_s, 0, 1202, 0},
        {u"Архив отчетов"_s, 0, 796, 0},
        {u"Группы кодов бюджета (КБК)"_s, 0, 464, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const AboutInfo::TableRow r = find(c.name);
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.records, c.records);
        EXPECT_EQ(r.recordLength, c.length);
        EXPECT_EQ(r.kilobytesThousandths(), c.kbThousandths);
    }
    // Neighbours are compared in pairs by the rules of the locale, not by character codes; equal
    // names would be accepted.
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_LE(QString::localeAwareCompare(rows.at(i - 1).name, rows.at(i).name), 0);
}

TEST_F(AboutInfoTest, TextsOfTheWindow)
{
    EXPECT_EQ(AboutInfo::buildDateLine(DayNumbers::fromDate(QDate(2026, 8, 21))), u"от  \" 21 \"  августа  2026 г."_s);
    EXPECT_EQ(AboutInfo::databaseSizeText(0), u"0.000 MByte"_s);
    // A MByte is 1024 * 1024 bytes here: 1572864 / 1048576 = 1.5, always shown with three decimals
    // in these texts.
    EXPECT_EQ(AboutInfo::databaseSizeText(1572864), u"1.500 MByte"_s);
    EXPECT_EQ(AboutInfo::workDateText(DayNumbers::fromDate(QDate(2026, 3, 5))), u"05.03.2026 г."_s);
    // The version is picked out of the program's whole output line, without the build number after
    // it; a text with no version gives an empty string.
    EXPECT_EQ(AboutInfo::libreOfficeVersion(u"LibreOffice 7.4.7.2 40(Build:2)\n"_s), u"7.4.7.2"_s);
    EXPECT_EQ(AboutInfo::libreOfficeVersion(u"no version here"_s), QString());
}

TEST_F(AboutInfoTest, ComponentsNameQtAndEveryLibrary)
{
    InstallationFacts facts;
    facts.qtRuntimeVersion = u"6.4.2"_s;
    facts.qtBuildVersion = u"6.4.2"_s;
    // Three different situations: a library with both versions given, one with a single version
    // and no path, and one whose last flag is false, which must appear as not found.
    facts.libraries = {{u"libsqlite3.so.0"_s, u"/usr/lib/libsqlite3.so.0"_s, u"3.40.1"_s, u"3.40.1"_s, true},
                       {u"libpugixml.so.1"_s, {}, u"1.13"_s, {}, true},
                       {u"libcjson.so.1"_s, {}, u"1.7.15"_s, {}, false}};
    const QList<AboutInfo::Component> rows = AboutInfo::components(facts);
    // Qt, the three libraries above and two closing rows that do not come from these facts.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.at(0).name, u"Qt"_s);
    EXPECT_EQ(rows.at(0).version, u"6.4.2"_s);
    EXPECT_EQ(rows.at(1).version, u"3.40.1"_s);
    EXPECT_EQ(rows.at(2).version, u"1.13"_s);         // no version call: the one built against
    EXPECT_EQ(rows.at(3).note, u"Не найдена"_s);
    EXPECT_EQ(rows.at(4).fileName, u"XLSX"_s);
    EXPECT_EQ(rows.at(5).fileName, u"DaData"_s);

    // The real installation names each library it loaded.
    const QList<AboutInfo::Component> real = AboutInfo::components(ProgramStartUp::installationFacts());
    QStringList files;
    for (const AboutInfo::Component &c : real) {
        files.append(c.fileName);
        EXPECT_FALSE(c.version.isEmpty()) << c.fileName.toStdString();
    }
    // The names are searched in one joined text, so version suffixes such as .so.0 do not matter.
    for (const char *lib : {"libcjson", "libpugixml", "libxlsxwriter", "libzip", "libsqlite3"})
        EXPECT_TRUE(files.join(u' ').contains(QString::fromLatin1(lib))) << lib;
}

TEST_F(AboutInfoTest, LibreOfficeWhenInstalled)
{
    if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const std::optional<AboutInfo::Component> lo = AboutInfo::libreOffice();
    // An assertion, because the lines below dereference the optional.
    ASSERT_TRUE(lo.has_value());
    EXPECT_EQ(lo->name, u"LibreOffice"_s);
    EXPECT_FALSE(lo->version.isEmpty());
}

} // namespace
