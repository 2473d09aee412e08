/*
 * Tests how bracketed placeholders such as [НОМЕР] in Word and OpenDocument packages are replaced
 * with payment order values. Small hand-written packages are built in memory, filled, and unpacked
 * again so that the XML of single parts can be compared. Further tests put templates on disk and
 * go through OrderTemplateFiles: rejection of unusable input, creation of the editable template
 * copy, and a full run from order data to a filled document. That last run is converted to plain
 * text by LibreOffice when it is installed. The fixture points the data folder at a temporary
 * directory, which must happen before a template is created.
 */
#include "payments/officetemplatefill.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/datadictionary.h"
#include "payments/ordertemplatefiles.h"
#include "payments/purposeblock.h"
#include "platform/libreofficerunner.h"
#include "platform/zippackage.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// [НОМЕР] is cut into three runs, the middle one with its own bold formatting, so no single w:t
// holds the whole placeholder and a plain search of the XML would miss it. [ДАТА] occurs twice, to
// show that repeats are replaced too.
const char *const DocxBody =
    R"(<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="w"><w:body>)"
    R"(<w:p><w:r><w:t>№ [НО</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>МЕ</w:t></w:r><w:r><w:t>Р] от [ДАТА]</w:t></w:r></w:p>)"
    R"(<w:p><w:r><w:t>Назначение: [НАЗН]</w:t></w:r></w:p><w:p><w:r><w:t>[ДАТА]</w:t></w:r></w:p>)"
    R"(</w:body></w:document>)";
const char *const DocxFooter =
    R"(<?xml version="1.0" encoding="UTF-8"?><w:ftr xmlns:w="w"><w:p><w:r><w:t>Стр. [НОМЕР]</w:t></w:r></w:p></w:ftr>)";
// The same text as the Word body, but here a text:span splits the placeholder in the middle of a
// paragraph, and [НАЗН] sits in a heading (text:h) instead of a paragraph.
const char *const OdtContent =
    R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content xmlns:office="o" xmlns:text="t"><office:body><office:text>)"
    R"(<text:p>№ [НО<text:span>МЕ</text:span>Р] от [ДАТА]</text:p><text:h>Назначение: [НАЗН]</text:h><text:p>[ДАТА]</text:p>)"
    R"(</office:text></office:body></office:document-content>)";
const char *const OdtStyles =
    R"(<?xml version="1.0" encoding="UTF-8"?><office:document-styles xmlns:office="o" xmlns:style="s" xmlns:text="t">)"
    R"(<office:master-styles><style:master-page><style:footer><text:p>Стр. [НОМЕР]</text:p></style:footer>)"
    R"(</style:master-page></office:master-styles></office:document-styles>)";

QByteArray package(OfficeTemplateFill::Format format)
{
    ZipPackageWriter w;
    if (format == OfficeTemplateFill::Format::Docx) {
        w.add(u"[Content_Types].xml"_s, "<Types/>");
        w.add(u"word/document.xml"_s, DocxBody);
        w.add(u"word/footer1.xml"_s, DocxFooter);
    } else {
        // The OpenDocument format wants mimetype as the first entry, stored without compression,
        // so it has to be added before the other parts.
        w.add(u"mimetype"_s, "application/vnd.oasis.opendocument.text", ZipPackageWriter::Method::Store);
        w.add(u"content.xml"_s, OdtContent);
        w.add(u"styles.xml"_s, OdtStyles);
    }
    return w.toBytes().value();
}

QString partOf(const QByteArray &zip, const QString &name)
{
    ZipPackageReader r;
    // The function returns a value, so the non-fatal EXPECT is needed; the ASSERT macros only work
    // in functions returning void. A part that can't be read yields an empty string, which then
    // fails the caller's comparison.
    EXPECT_TRUE(r.openBytes(zip, u"filled"_s).ok());
    auto bytes = r.read(name);
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

// The text of an XML part: its elements taken out, entities as they stand.
QString textOf(const QString &xml)
{
    QString t = xml;
    // Line breaks are turned into a visible mark before the tags go, otherwise the next step would
    // delete them without trace.
    t.replace(QRegularExpression(u"<(w:br|text:line-break)/>"_s), u"⏎"_s);
    t.remove(QRegularExpression(u"<[^>]*>"_s));
    return t;
}

// The last value gathers the hard cases: quotes, characters that XML must escape, a carriage
// return that becomes a line break, and a control character that must disappear.
const PlaceholderValues Values = {
    {u"[НОМЕР]"_s, u"17"_s},
    {u"[ДАТА]"_s, u"05.03.2026"_s},
    {u"[НАЗН]"_s, u"ООО \"А&Б\" <ч>\rстрока 2\x01"_s},
};

TEST(OfficeTemplateFill, SplitRunsFootersAndEscapedValuesInBothFormats)
{
    const struct
    {
        const char *name;
        OfficeTemplateFill::Format format;
        QString body;
        QString footer;
    } cases[] = {
        {"docx", OfficeTemplateFill::Format::Docx, u"word/document.xml"_s, u"word/footer1.xml"_s},
        {"odt", OfficeTemplateFill::Format::Odt, u"content.xml"_s, u"styles.xml"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto filled = OfficeTemplateFill::fill(package(c.format), c.format, Values, u"t"_s);
        ASSERT_TRUE(filled.ok()) << filled.error().text.toStdString();
        // Four replacements in the body (number, date, purpose, date again) and one in the footer
        // make 5.
        EXPECT_EQ(filled->replaced, 5);
        const QString body = partOf(filled->package, c.body);
        // Paragraphs run together once the tags are gone, so "строка 2" followed by the date
        // 05.03.2026 reads "строка 205.03.2026". The replace puts plain quotes into the expected
        // text, as quotes need no escaping in element content, while &amp; and &lt; stay escaped.
        EXPECT_EQ(textOf(body),
                  u"№ 17 от 05.03.2026Назначение: ООО &quot;А&amp;Б&quot; &lt;ч&gt;⏎строка 205.03.2026"_s
                      .replace(u"&quot;"_s, u"\""_s))
            << body.toStdString();
        EXPECT_TRUE(body.contains(u"А&amp;Б"_s));
        // XML 1.0 does not allow U+0001 even as a character reference, so one left in would make
        // the part unreadable.
        EXPECT_FALSE(body.contains(QChar(1)));
        EXPECT_EQ(textOf(partOf(filled->package, c.footer)), u"Стр. 17"_s);
        if (c.format == OfficeTemplateFill::Format::Odt) {
            ZipPackageReader r;
            ASSERT_TRUE(r.openBytes(filled->package, u"filled"_s).ok());
            // The rewritten package must keep the entry order, with mimetype still first.
            EXPECT_EQ(r.entryNames().first(), u"mimetype"_s);
        }
    }
}

TEST(OfficeTemplateFill, BadTemplatesAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is closed when the lambda returns, so its bytes are on disk before the path is
    // used. Opening with WriteOnly truncates, which lets the cases share one file name.
    auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    ZipPackageWriter plain;
    // Without its closing bracket "[НОМЕР" does not match the key "[НОМЕР]", so nothing is there
    // to replace.
    plain.add(u"word/document.xml"_s, R"(<w:document xmlns:w="w"><w:p><w:r><w:t>Без полей [НОМЕР</w:t></w:r></w:p></w:document>)");
    ZipPackageWriter broken;
    broken.add(u"word/document.xml"_s, "<w:document><w:p>");
    const QByteArray good = package(OfficeTemplateFill::Format::Docx);
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"no placeholder, an unclosed bracket", plain.toBytes().value(), u"нет ни одного поля"_s},
        {"no zip", "plain text", QString()},
        {"damaged zip", good.left(good.size() / 2), QString()},
        {"XML that does not parse", broken.toBytes().value(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(u"t.docx"_s, c.bytes);
        auto result = OrderTemplateFiles::fillToTemporary(OrderTemplateMode::Docx, path, Values);
        ASSERT_FALSE(result.ok());
        // An empty message in the table means that only a non-zero message number is required, not
        // a certain wording.
        if (!c.message.isEmpty())
            EXPECT_TRUE(result.error().text.contains(c.message)) << result.error().text.toStdString();
        else
            EXPECT_NE(result.error().messageNo, 0);
    }
}

class OrderTemplateFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
    }
    // Runs before m_dir is destroyed, so the shared data folder setting does not keep pointing at
    // a deleted directory.
    void TearDown() override { DataDictionary::setDataFolder({}); }
    QTemporaryDir m_dir;
};

TEST_F(OrderTemplateFilesTest, TemplatesAreCopiedOnceAndNeverOverTheUsersCopy)
{
    for (OrderTemplateMode mode : {OrderTemplateMode::Docx, OrderTemplateMode::Odt}) {
        auto path = OrderTemplateFiles::ensureTemplate(mode, OrderTemplateFiles::builtInTemplate(mode));
        ASSERT_TRUE(path.ok());
        EXPECT_EQ(path.value(), m_dir.filePath(OrderTemplateFiles::templateFileName(mode)));
        QFile f(path.value());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own");
        f.close();
        // The second call finds a file already in place and must succeed without touching it; the
        // marker text read back below proves that.
        ASSERT_TRUE(OrderTemplateFiles::ensureTemplate(mode, OrderTemplateFiles::builtInTemplate(mode)).ok());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("the user's own"));
    }
}

// The program's own templates hold every placeholder of the fill, and
// LibreOffice reads the filled documents with every value in them.
TEST_F(OrderTemplateFilesTest, FilledTemplatesReadBackInLibreOffice)
{
    OrderTemplateInput in;
    in.doc.NUMBER = 4321;
    in.doc.NOMER = 77;
    in.doc.DATEX = DayNumbers::fromDate(QDate(2026, 3, 5));
    // The amount is in kopecks: 123456 is expected below as "1234.56 руб." and, in words, as 1234
    // roubles 56 kopecks.
    in.doc.S1 = 123456;
    PurposeBlock b;
    b.REMARK = u"Оплата по счету & <акт>"_s;
    in.doc.REMARK_1 = b.join();
    in.setUp.FORMATNOMERPP = 1;
    // Differs from the document date, so finding 05.03.2026 in the result shows that the date came
    // from DATEX.
    in.workDate = DayNumbers::fromDate(QDate(2026, 4, 20));
    in.now = QTime(10, 0);
    Clients payer;
    payer.PAY_1 = u"ООО Плательщик"_s;
    in.payer = payer;
    Clients recipient;
    recipient.PAY_1 = u"АО Получатель"_s;
    in.recipient = recipient;
    for (OrderTemplateMode mode : {OrderTemplateMode::Docx, OrderTemplateMode::Odt}) {
        SCOPED_TRACE(int(mode));
        auto path = OrderTemplateFiles::ensureTemplate(mode, OrderTemplateFiles::builtInTemplate(mode));
        ASSERT_TRUE(path.ok());
        const PlaceholderValues values = orderTemplateValues(in, mode);
        auto filled = OrderTemplateFiles::fillToTemporary(mode, path.value(), values);
        ASSERT_TRUE(filled.ok()) << filled.error().text.toStdString();
        // Every placeholder was in the template.
        QFile f(filled.value());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Filling the result once more must replace nothing, which shows that no placeholder with
        // a known value survived. Here fill succeeds with a count of 0, whereas fillToTemporary
        // refuses a template without placeholders.
        auto again = OfficeTemplateFill::fill(f.readAll(),
                                              mode == OrderTemplateMode::Docx ? OfficeTemplateFill::Format::Docx
                                                                              : OfficeTemplateFill::Format::Odt,
                                              values, u"filled"_s);
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(again->replaced, 0);
        // The footer (which the text export leaves out) is filled too.
        QFile copy(filled.value());
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        const QString footer = partOf(copy.readAll(), mode == OrderTemplateMode::Docx ? u"word/footer1.xml"_s
                                                                                       : u"styles.xml"_s);
        // The search runs on raw XML, so label and number must stand together with no tag between
        // them. The two templates space them differently.
        EXPECT_TRUE(footer.contains(mode == OrderTemplateMode::Docx ? u"Документ 4321"_s : u"Документ       4321"_s))
            << footer.toStdString();
        if (!LibreOfficeRunner::isInstalled())
            GTEST_SKIP() << "LibreOffice is not installed";
        Conversion conversion;
        conversion.input = filled.value();
        // The export encoding has to agree with the fromUtf8 call below, or the Cyrillic values
        // would not be found.
        conversion.filter = u"txt:Text (encoded):UTF8"_s;
        auto text = LibreOfficeRunner::convert(conversion);
        ASSERT_TRUE(text.ok()) << text.error().text.toStdString();
        const QString plain = QString::fromUtf8(text->bytes().value());
        for (const QString &v : {u"№ 77"_s, u"05.03.2026"_s, u"Оплата по счету & <акт>"_s, u"1234.56 руб."_s,
                                 u"ООО Плательщик"_s, u"АО Получатель"_s,
                                 u"Одна тысяча двести тридцать четыре рубля 56 копеек"_s})
            EXPECT_TRUE(plain.contains(v)) << v.toStdString() << "\n" << plain.toStdString();
        // None of the values contains a bracket, so one in the text would be a placeholder left
        // unfilled, including one that the value list does not know.
        EXPECT_FALSE(plain.contains(u'[')) << plain.toStdString();
    }
}

} // namespace
