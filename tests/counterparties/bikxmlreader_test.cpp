/*
 * Turns XML documents, given mostly as raw bytes, into queues of flat records and checks the
 * result, one record per matching row element with one value per requested field. One
 * parameterized suite expects the same two records from each layout and encoding; the other
 * expects a failed load with a known code and text. A reader must load a document before its queue
 * can be read. Separate tests cover appending, a file on disk, progress and cancelling.
 */
#include "counterparties/xmlreader.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "platform/cp1251.h"
#include "support/testenvironment.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList kFields = {u"bik"_s, u"ks"_s, u"name"_s, u"city"_s};

QByteArray cp1251(const QString &text)
{
    Result<QByteArray> bytes = Cp1251::encode(text);
    EXPECT_TRUE(bytes.ok()) << text.toStdString();
    return bytes.ok() ? bytes.value() : QByteArray();
}

// Each call uses a new reader and an empty vector. toQueue appends, so with older rows in the
// vector its count would not match the size.
std::vector<XmlRecord> readRows(const QByteArray &text, const QString &rowTag = u"bik"_s,
                                const QStringList &fields = kFields)
{
    XmlReader reader;
    auto loaded = reader.loadText(text);
    EXPECT_TRUE(loaded.ok()) << loaded.error().text.toStdString();
    std::vector<XmlRecord> rows;
    auto n = reader.toQueue(rowTag, fields, rows);
    EXPECT_TRUE(n.ok());
    if (n.ok()) {
        EXPECT_EQ(n.value(), qsizetype(rows.size()));
    }
    return rows;
}

// Values stand in the order of kFields. The second row has no ks in the source, and the empty
// string holds its place so that name and city do not shift.
const std::vector<XmlRecord> kExpected = {
    {u"044525225"_s, u"30101810400000000225"_s, u"ПАО Сбербанк"_s, u"Москва"_s},
    {u"044525593"_s, QString(), u"АО \"Банк\" & Ко"_s, u"Москва"_s},
};

struct FormCase
{
    const char *name;
    QByteArray text;
};

class XmlReaderForms : public ::testing::TestWithParam<FormCase>
{
};

// Values as attributes or as child elements, in UTF-8 or CP1251, upper or
// lower case, with a BOM or in UTF-16: the same queue.
TEST_P(XmlReaderForms, GiveTheSameQueue)
{
    EXPECT_EQ(readRows(GetParam().text), kExpected);
}

// The attribute other is not in kFields and must leave no trace, and the entities in the second
// name must come back as plain quotes and an ampersand.
const QString kAttributes =
    u"<biks version=\"15.03.2024\">\n"
    u"<bik bik=\"044525225\" ks=\"30101810400000000225\" name=\"ПАО Сбербанк\" city=\"Москва\" other=\"x\"/>\n"
    u"<bik bik=\"044525593\" name=\"АО &quot;Банк&quot; &amp; Ко\" city=\"Москва\"/>\n"
    u"</biks>\n"_s;
// A row <bik> holds a child <bik> with the BIK itself.
const QString kElements =
    u"<biks version=\"15.03.2024\">\n"
    u" <bik>\n  <bik>044525225</bik>\n  <ks>30101810400000000225</ks>\n  <name>ПАО Сбербанк</name>\n"
    u"  <city>Москва</city>\n </bik>\n"
    u" <bik><bik>044525593</bik><name><![CDATA[АО \"Банк\" & Ко]]></name><city>Москва</city><okpo>1</okpo></bik>\n"
    u"</biks>\n"_s;
// Mixes the two layouts as well as the case: the first row takes three values from attributes and
// City from a child, the second takes all its values from children.
const QString kUpperCase =
    u"<BIKS VERSION=\"15.03.2024\"><Bik BIK=\"044525225\" Ks=\"30101810400000000225\" NAME=\"ПАО Сбербанк\">"
    u"<City>Москва</City></Bik><BIK><BIK>044525593</BIK><Name>АО \"Банк\" &amp; Ко</Name>"
    u"<CITY>Москва</CITY></BIK></BIKS>"_s;
// Elements and attributes carry the prefix d:, yet the fields are asked for without it. The first
// row lies one level deeper than the second, and both must be found, in document order.
const QString kNamespaced =
    u"<d:biks xmlns:d=\"urn:x\"><d:list><d:bik d:bik=\"044525225\" d:ks=\"30101810400000000225\" "
    u"d:name=\"ПАО Сбербанк\" d:city=\"Москва\"/></d:list><d:bik d:bik=\"044525593\" "
    u"d:name=\"АО &quot;Банк&quot; &amp; Ко\" d:city=\"Москва\"/></d:biks>"_s;

QByteArray declared(const char *encoding, const QByteArray &body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\r\n" + body;
}

// Copies the code units as they lie in memory, which fits the FF FE mark on a little-endian
// machine. size() counts 16-bit units, hence the doubling: "<" becomes 3C 00. The length is passed
// because such zero bytes would end a C string early.
QByteArray utf16le(const QString &text)
{
    QByteArray out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return out;
}

// Encoding names come in capitals, as an alias, and in single quotes with blanks round the equals
// sign. AttributesUtf8 has neither mark nor declaration and is read as UTF-8. The lambda makes the
// test names, so each case needs a unique one.
INSTANTIATE_TEST_SUITE_P(
    Forms, XmlReaderForms,
    ::testing::Values(FormCase{"AttributesUtf8", kAttributes.toUtf8()},
                      FormCase{"ElementsUtf8", declared("UTF-8", kElements.toUtf8())},
                      FormCase{"AttributesCp1251", declared("windows-1251", cp1251(kAttributes))},
                      FormCase{"ElementsCp1251", declared("Windows-1251", cp1251(kElements))},
                      FormCase{"ElementsCp1251SingleQuotes",
                               "<?xml version='1.0' encoding = 'WINDOWS-1251' ?>" + cp1251(kElements)},
                      FormCase{"UpperCaseNames", declared("cp1251", cp1251(kUpperCase))},
                      FormCase{"NamespacePrefixesAndDeeperRows", kNamespaced.toUtf8()},
                      FormCase{"Utf8Bom", "\xEF\xBB\xBF" + declared("utf-8", kAttributes.toUtf8())},
                      FormCase{"Utf16", utf16le(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"_s + kElements)}),
    [](const ::testing::TestParamInfo<FormCase> &info) { return std::string(info.param.name); });

TEST(XmlReader, MapsPathsTextsAndEmptyRowsByTheRules)
{
    const QByteArray text =
        u"<r>"
        // Empty row element: no record.
        u"<row/>"
        // A row with none of the fields: no record.
        u"<row other=\"1\"><more>2</more></row>"
        // An empty value fills its field with nothing but counts as a match.
        u"<row a=\"\"/>"
        // The later of two nodes of one path wins; the row's own text is "#";
        // a deeper path; text after a child element does not count.
        u"<row a=\"first\">own<a>second</a><sub><b>deep</b></sub><c><x/>late</c></row>"
        u"</r>"_s.toUtf8();
    const QStringList fields = {u"a"_s, u"#"_s, u"sub/b"_s, u"c"_s};
    // Four rows give two records. In the second, "second" replaces "first" because the child comes
    // after the attribute, and the value for c is empty because its only text follows the child x.
    const std::vector<XmlRecord> expected = {
        {QString(), QString(), QString(), QString()},
        {u"second"_s, u"own"_s, u"deep"_s, QString()},
    };
    EXPECT_EQ(readRows(text, u"row"_s, fields), expected);
}

TEST(XmlReader, ElementsNestedThirtyThousandDeepAreReadWithoutCrashing)
{
    // Deep chains inside a row and between rows, as a hostile file would have.
    constexpr int depth = 30000;
    // The chain is used twice, inside the first row and between the rows. A reader that called
    // itself for each element would need 30000 nested calls; finding the second row shows that
    // reading goes on afterwards.
    QByteArray chain;
    for (int i = 0; i < depth; ++i)
        chain += "<x>";
    chain += "deep";
    for (int i = 0; i < depth; ++i)
        chain += "</x>";
    const QByteArray text = "<biks><bik bik=\"044525225\"><ks>30101810400000000225</ks>" + chain
                            + "</bik><other>" + chain + "</other><bik bik=\"044525593\"/></biks>";
    const std::vector<XmlRecord> expected = {
        {u"044525225"_s, u"30101810400000000225"_s, QString(), QString()},
        {u"044525593"_s, QString(), QString(), QString()},
    };
    EXPECT_EQ(readRows(text), expected);
}

TEST(XmlReader, QueueIsAppendedToAndNeedsADocument)
{
    XmlReader reader;
    std::vector<XmlRecord> rows{{u"kept"_s}};
    // Nothing is loaded yet, so this call must fail without touching rows. The final size of 3,
    // one old record and two new ones, confirms it.
    auto none = reader.toQueue(u"bik"_s, kFields, rows);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().code, XmlReader::NotLoaded);
    EXPECT_EQ(XmlReader::errorBox(none.error()).text, u"Нет загруженного XML для парсинга"_s);

    ASSERT_TRUE(reader.loadText(kAttributes.toUtf8()).ok());
    EXPECT_EQ(reader.rootName(), u"biks"_s);
    EXPECT_EQ(reader.rootAttribute(u"VERSION"_s), std::optional<QString>(u"15.03.2024"_s));
    EXPECT_EQ(reader.rootAttribute(u"date"_s), std::nullopt);
    auto n = reader.toQueue(u"BIK"_s, kFields, rows);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n.value(), 2);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], XmlRecord{u"kept"_s});
    EXPECT_EQ(rows[2], kExpected[1]);
}

struct BadCase
{
    const char *name;
    QByteArray text;
    int code;
    QString detail;   // a part of the message's second line
};

class XmlReaderBadInput : public ::testing::TestWithParam<BadCase>
{
};

// Broken input never loads, says what is wrong, and drops what was loaded.
TEST_P(XmlReaderBadInput, GivesAClearError)
{
    const BadCase &c = GetParam();
    XmlReader reader;
    // A good document goes in first, so isLoaded() being false below proves that the failed load
    // dropped it.
    ASSERT_TRUE(reader.loadText(kAttributes.toUtf8()).ok());
    auto r = reader.loadText(c.text);
    ASSERT_FALSE(r.ok());
    EXPECT_FALSE(reader.isLoaded());
    EXPECT_EQ(r.error().code, c.code);
    const MessageRequest box = XmlReader::errorBox(r.error());
    EXPECT_EQ(box.caption, u"ToyXML.Init"_s);
    EXPECT_EQ(box.icon, MessageIcon::Warning);
    EXPECT_EQ(box.customButtons, u"&1. Закрыть"_s);
    // The bar separates message lines: a fixed first line, then the detail. A bar inside the
    // detail would make a third part and fail the size check.
    const QStringList lines = box.text.split(u'|');
    ASSERT_EQ(lines.size(), 2) << box.text.toStdString();
    EXPECT_EQ(lines[0], u"Ошибка загрузки объекта XML для парсинга - проверьте данные !"_s);
    EXPECT_TRUE(lines[1].contains(c.detail)) << lines[1].toStdString();
}

// Positions count characters from 1, not bytes. In Truncated the first line takes 28 of the 120
// bytes; the other 92 hold 77 characters, since 15 Cyrillic letters take two bytes each, so the
// text ends at position 78. The cut falls between two letters, which keeps the case Malformed and
// not BadEncoding. In MismatchedTags, position 3 is where the name in the closing tag begins.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlReaderBadInput,
    ::testing::Values(
        BadCase{"Truncated", kAttributes.toUtf8().left(120), XmlReader::Malformed,
                u"Строка 2, позиция 78: текст обрывается"_s},
        BadCase{"TruncatedCp1251", declared("windows-1251", cp1251(kElements)).left(150), XmlReader::Malformed,
                u"текст обрывается"_s},
        BadCase{"MismatchedTags", "<biks>\n<bik>\n</biks>\n<x/>", XmlReader::Malformed,
                u"Строка 3, позиция 3: закрывающий тег не соответствует открывающему"_s},
        BadCase{"BrokenAttribute", "<biks><bik bik=044525225/></biks>", XmlReader::Malformed, u"атрибуте"_s},
        BadCase{"TwoRoots", "<biks/><biks/>", XmlReader::Malformed, u"больше одного корневого"_s},
        BadCase{"NoElement", "<?xml version=\"1.0\"?>\n", XmlReader::Malformed, u"нет ни одного элемента"_s},
        BadCase{"Empty", " \r\n", XmlReader::Unreadable, u"пуст"_s},
        // CP1251 bytes without a declaration that says so.
        BadCase{"UndeclaredCp1251", cp1251(kAttributes), XmlReader::BadEncoding, u"не в кодировке UTF-8"_s},
        // 0x98 is no character of CP1251.
        BadCase{"ByteOutsideCp1251", declared("windows-1251", "<biks name=\"\x98\"/>"), XmlReader::BadEncoding,
                u"CP1251"_s},
        BadCase{"EncodingNotRead", declared("koi8-r", "<biks/>"), XmlReader::BadEncoding,
                u"\"koi8-r\" не поддерживается"_s}),
    [](const ::testing::TestParamInfo<BadCase> &info) { return std::string(info.param.name); });

TEST(XmlReader, ReadsAFileAndNamesOneItCannot)
{
    XmlReader reader;
    auto loaded = reader.loadFile(testDataDir() + u"/bik/elements/base.xml"_s);
    ASSERT_TRUE(loaded.ok()) << loaded.error().text.toStdString();
    std::vector<XmlRecord> rows;
    ASSERT_TRUE(reader.toQueue(u"bik"_s, kFields, rows).ok());
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1], (XmlRecord{u"044030653"_s, u"30101810500000000653"_s, u"Северо-Западный банк ПАО Сбербанк"_s,
                                  u"Санкт-Петербург"_s}));

    const QString missing = QDir::current().filePath(u"нет такого.xml"_s);
    auto r = reader.loadFile(missing);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, XmlReader::Unreadable);
    EXPECT_TRUE(r.error().text.endsWith(u"Не удалось открыть файл "_s + missing)) << r.error().text.toStdString();
}

TEST(XmlReader, ReportsGrowingPercentsAndStopsOnCancel)
{
    QString text = u"<biks>"_s;
    for (int i = 0; i < 250; ++i)
        text += u"<bik bik=\""_s + QString::number(i) + u"\"/>"_s;
    text += u"</biks>"_s;

    XmlReader reader;
    ASSERT_TRUE(reader.loadText(text.toUtf8()).ok());
    QList<int> seen;
    // One row of 250 is 0.4 percent, yet the callback must see each whole percent from 1 to 100
    // once, in rising order.
    reader.setProgress([&seen](int p) { seen.append(p); });
    std::vector<XmlRecord> rows;
    ASSERT_TRUE(reader.toQueue(u"bik"_s, kFields, rows).ok());
    EXPECT_EQ(rows.size(), 250u);
    ASSERT_EQ(seen.size(), 100);
    for (qsizetype i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], int(i + 1));

    std::atomic_bool cancel{false};
    reader.setCancelFlag(&cancel);
    reader.setProgress([&cancel](int p) {
        // Row 100 of 250 is the first to reach 40 percent (row 99 gives 39.6). The flag set here
        // stops the run before another row is added, and the 100 rows already queued stay.
        if (p >= 40)
            cancel = true;
    });
    // The 250 rows of the first run must go, or the size checked below would include them.
    rows.clear();
    auto r = reader.toQueue(u"bik"_s, kFields, rows);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, XmlReader::Cancelled);
    EXPECT_EQ(rows.size(), 100u);
}

} // namespace
