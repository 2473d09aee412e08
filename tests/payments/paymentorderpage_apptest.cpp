/*
 * Checks the payment order by what ends up on paper: an order is laid out, drawn onto a ReportPage
 * and written as a PDF, and the words pdftotext finds there are compared with the cells
 * PaymentOrderPage reports. fullOrder supplies the input that the tests then alter, wordsOf turns
 * the PDF into words with boxes in points, and inside compares such a box with a cell in
 * millimetres. draw, ApplyReportFont and cells must get the same font name, or the expected cells
 * would belong to another page. The hidden box test needs no PDF and reads the page's items
 * directly.
 */
#include "payments/paymentorderpage.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/reportfont.h"
#include "core/setup.h"
#include "payments/paymentorderlayout.h"
#include "payments/purposeblock.h"
#include "platform/pdfwriter.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A PDF point is 1/72 inch and an inch is 25.4 mm, so 10 mm come to about 28.35 pt.
constexpr double PtPerMm = 72.0 / 25.4;

// A word as pdftotext reports it, with its entities decoded. The box is in points, while
// PaymentOrderPage::Cell has its rectangle in millimetres.
struct Word
{
    QString text;
    QRectF box; // pt from the top left
};

// The tests start from this order and search the page for some of its values, such as the number
// 99999, the day 25.09.2026 and the kind "электронно". Changing one of these here means changing
// the checks too.
PaymentOrderInput fullOrder()
{
    PaymentOrderInput in;
    in.doc.NUMBER = 1;
    in.doc.NOMER = 99999;
    in.doc.DATEX = DayNumbers::fromDate(QDate(2026, 9, 25));
    in.doc.S1 = 9999999999999;
    in.doc.SR1 = DayNumbers::fromDate(QDate(2026, 9, 28));
    in.doc.QU1 = 5;
    in.doc.STATUS = 1;
    in.doc.ERASE_2 = u"1881017719012345678901234"_s;
    // The document keeps the purpose and fields 104 to 110 in one string, REMARK_1. join packs
    // them into it, and the long names test takes them apart again with split.
    PurposeBlock block;
    block.REMARK = u"Налог на доходы физических лиц с доходов, источником которых является налоговый агент, "
                   u"за сентябрь 2026 года по расчету 6-НДФЛ; удержан с заработной платы работников "
                   u"основного подразделения организации и перечислен в установленный срок без задержки."_s;
    block.P104 = u"18210102010011000110"_s;
    block.P105 = u"45382000000"_s;
    block.P106 = u"ТП"_s;
    block.P107 = u"МС.09.2026"_s;
    block.P108 = u"ДЕ123456789012З"_s;
    // The same day as DATEX above. HiddenBoxesAreNotDrawn relies on this: with the document's date
    // hidden, the text must be found exactly once.
    block.P109 = u"25.09.2026"_s;
    block.P110 = u"00"_s;
    in.doc.REMARK_1 = block.join();
    in.payer.NOMER = 1;
    in.payer.PAY_1 = u"Общество с ограниченной ответственностью \"Производственно-коммерческая фирма "
                     u"Северные строительные материалы и конструкции\""_s;
    in.payer.INN = u"7701234567"_s;
    in.payer.KPP = u"770101001"_s;
    in.payer.COUNT1 = u"40702810900000000001"_s;
    in.payer.BANK1 = u"ПАО Сбербанк, Московский банк, дополнительный офис № 9038/01234 г. Москва"_s;
    in.payer.BIK1 = u"044525225"_s;
    in.payer.COUNT2 = u"30101810400000000225"_s;
    in.payer.NO2SEAL = 1;
    in.recipient.NOMER = 2;
    in.recipient.PAY_1 = u"УФК по г. Москве (Инспекция Федеральной налоговой службы № 1 по г. Москве)"_s;
    in.recipient.INN = u"7701000001"_s;
    in.recipient.KPP = u"770101002"_s;
    in.recipient.COUNT1 = u"03100643000000017300"_s;
    in.recipient.BANK1 = u"ГУ Банка России по ЦФО//УФК по г. Москве г. Москва"_s;
    in.recipient.BIK1 = u"004525988"_s;
    in.recipient.COUNT2 = u"40102810545370000003"_s;
    in.kindName = u"электронно"_s;
    return in;
}

// Undoes the HTML escaping of the pdftotext output. The ampersand has to come last: a printed
// "&lt;" arrives as "&amp;lt;", and decoding the ampersand first would turn it into a bare "<".
QString unescape(QString s)
{
    s.replace(u"&quot;"_s, u"\""_s).replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&#39;"_s, u"'"_s);
    return s.replace(u"&amp;"_s, u"&"_s);
}

QList<Word> wordsOf(const QString &pdf)
{
    // The "-" as output file sends the word list to standard output, so no second file is made.
    // Failures are recorded with EXPECT because ASSERT needs a function returning void; if nothing
    // could be read, the list stays empty and the caller stops at its own check.
    QProcess p;
    p.start(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // The text group can exclude "<" because pdftotext escapes that character inside a word. The
    // coordinates allow digits and a point only, so a word that starts left of or above the page,
    // with a negative coordinate, is not matched and counts as missing.
    static const QRegularExpression re(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    QList<Word> words;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const double x1 = m.captured(1).toDouble(), y1 = m.captured(2).toDouble();
        const double x2 = m.captured(3).toDouble(), y2 = m.captured(4).toDouble();
        words.append(Word{unescape(m.captured(5)), QRectF(QPointF(x1, y1), QPointF(x2, y2))});
    }
    return words;
}

// Converts the cell to points and accepts a word whose whole box lies in it, give or take the
// tolerance on each side. The form code's cell, 14.7 mm wide from 185.2 mm, spans about 525.0 to
// 566.6 pt, so a word between 524.2 and 567.4 pt passes horizontally.
bool inside(const QRectF &word, const QRectF &cellMm)
{
    constexpr double Tolerance = 0.8; // pt: the font's box is a little taller than its ink
    const QRectF cell(cellMm.x() * PtPerMm, cellMm.y() * PtPerMm, cellMm.width() * PtPerMm,
                      cellMm.height() * PtPerMm);
    return word.left() >= cell.left() - Tolerance && word.right() <= cell.right() + Tolerance
        && word.top() >= cell.top() - Tolerance && word.bottom() <= cell.bottom() + Tolerance;
}

bool hasWord(const QList<Word> &words, const QString &text)
{
    return std::any_of(words.begin(), words.end(), [&](const Word &w) { return w.text == text; });
}

// Draws one layout in three faces and looks up the words of each cell in the PDF. A word passes
// only if both its text and its place fit, so a value printed in a neighbouring cell fails
// although it is on the page.
TEST(PaymentOrderPage, EveryFieldLiesInItsCellInThePdf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::SetUp s;
    s.FORMATS = 7;
    s.FORMATNOMERPP = 1;
    s.FORMATDATE = 6;
    const PaymentOrderLayout order = PaymentOrderLayout::build(fullOrder(), s);

    // As designed, and in the report fonts a user picks most (the default
    // Times New Roman, and Arial).
    for (const QString &fontName : {QString(), u"Times New Roman"_s, u"Arial"_s}) {
        SCOPED_TRACE(fontName.toStdString());
        ReportPage page;
        PaymentOrderPage::draw(page, order, fontName);
        ReportOutputSettings eset;
        eset.FONTNAME = fontName;
        eset.LINEW = 3;
        ApplyReportFont(eset, page);
        // Each pass overwrites the same file, which works because its words are read before the
        // next pass begins.
        const QString pdf = dir.filePath(u"order.pdf"_s);
        ASSERT_TRUE(PdfWriter::write(pdf, {page}).ok());
        const QList<Word> words = wordsOf(pdf);
        ASSERT_FALSE(words.isEmpty());

        for (const QString &fixed : {u"0401060"_s, u"Поступ."_s, u"Списано"_s, u"ПЛАТЕЖНОЕ"_s, u"ПОРУЧЕНИЕ"_s,
                                     u"99999"_s, u"прописью"_s, u"Отметки"_s, u"М.П."_s, u"Подписи"_s})
            EXPECT_TRUE(hasWord(words, fixed)) << fixed.toStdString();

        const QList<PaymentOrderPage::Cell> cells = PaymentOrderPage::cells(order, fontName);
        // The count catches a cell that is no longer reported, which the loop below could not
        // notice.
        EXPECT_EQ(cells.size(), 36);
        for (const PaymentOrderPage::Cell &cell : cells) {
            // pdftotext reports single words, so the cell's text is split at whitespace to match,
            // line breaks included.
            for (const QString &w : cell.text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts)) {
                const auto inCell = [&](const QString &piece) {
                    return std::any_of(words.begin(), words.end(), [&](const Word &word) {
                        return word.text == piece && inside(word.box, cell.rect);
                    });
                };
                // A long word may be broken after its hyphen.
                bool found = inCell(w);
                // The hyphen stays with the first piece: "Производственно-коммерческая" is looked
                // up as "Производственно-" and "коммерческая", and both must lie in the cell. Only
                // the first hyphen of a word is tried.
                if (!found && w.contains(u'-')) {
                    const qsizetype cut = w.indexOf(u'-') + 1;
                    found = inCell(w.left(cut)) && inCell(w.mid(cut));
                }
                EXPECT_TRUE(found) << "field " << cell.field << ": \"" << w.toStdString() << "\" not in its cell";
            }
        }
        // The form code's box at the top right, where the facts put it.
        const auto code = std::find_if(words.begin(), words.end(), [](const Word &w) { return w.text == u"0401060"_s; });
        // find_if returns the end when the code was not printed, and the next line dereferences
        // the result, so the test has to stop here.
        ASSERT_NE(code, words.end());
        EXPECT_TRUE(inside(code->box, QRectF(185.2, 6.6, 14.7, 7.3)));
    }
}

// Names and purposes at their limits, as real companies and banks write
// them, in the faces the report fonts are drawn in.
struct LongTexts
{
    const char *name;
    QString payer;
    QString recipient;
    QString bank;
    QString purpose;
};

// Few but long words leave the wrapping little choice of where to break a line, while ShortWords
// offers a break every few characters. Both have 160 characters.
const QString LongWords = u"Межрегиональное научно-производственное объединение высокотехнологичного "
                          u"машиностроительного оборудования Северо-Западного территориального "
                          u"представительства АО"_s;
const QString ShortWords = u"ООО «Лес и сад на юге» ИП Иванов А. Б. и ко, тел. 22-33-44, г. Сочи, ул. Мира, "
                           u"д. 5, кв. 7, а/я 12, оф. 3 и 4, для нас и вас в день и ночь, без бед и зла, все и"_s;
const QString Company = u"Общество с ограниченной ответственностью «Производственно-коммерческая фирма "
                        u"Северные строительные материалы и металлические конструкции Карелии»"_s;
const QString Bank = u"Публичное акционерное общество «Сбербанк России», Северо-Западный банк, "
                     u"доп. офис № 9055/0123 г. СПб"_s;
// The CR LF counts as two of the 210 characters and makes the wrapping deal with a line break that
// belongs to the value itself.
const QString Purpose = u"Оплата по договору поставки № 17/2026-СМ от 12.01.2026 за строительные материалы и "
                        u"металлические конструкции по счету № 345 от 20.09.2026\r\nВ том числе НДС 20 % - "
                        u"166 666-67 рублей. Без претензий, в полной сумме"_s;

QList<LongTexts> longTexts()
{
    return {
        {"long words", LongWords, LongWords, Bank, Purpose},
        {"short words", ShortWords, ShortWords, Bank, Purpose},
        {"company", Company, Company, Bank, Purpose},
        {"mixed", Company, LongWords, Bank, Purpose},
    };
}

// Makes two texts comparable whatever whitespace separates their words: "20.09.2026", CR LF, "В
// том числе" becomes "20.09.2026 В том числе", the same as if the line had been wrapped there.
QString simplified(const QString &text)
{
    return QString(text).replace(u'\n', u' ').replace(u'\r', u' ').simplified();
}

// Four sets of texts in three faces give twelve PDFs. Each is checked for three things: the words
// lie inside their boxes, the texts were not shortened, and no word covers a label.
TEST(PaymentOrderPage, LongNamesPrintWholeInsideTheirBoxesInEveryReportFace)
{
    // The lengths are part of the test. An edit that shortened a text would quietly make it easier
    // to fit, so it is stopped here.
    ASSERT_EQ(LongWords.size(), 160);
    ASSERT_EQ(ShortWords.size(), 160);
    ASSERT_EQ(Company.size(), 145);
    ASSERT_EQ(Bank.size(), 100);
    ASSERT_EQ(Purpose.size(), 210);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::SetUp s;
    s.FORMATDATE = 2;
    // Words of the labels under the wrapping boxes: no value may run onto them.
    const QStringList labelWords = {u"Плательщик"_s, u"Банк"_s, u"плательщика"_s, u"получателя"_s,
                                    u"Получатель"_s, u"Назначение"_s, u"платежа"_s};

    for (const LongTexts &texts : longTexts()) {
        PaymentOrderInput in = fullOrder();
        in.payer.PAY_1 = texts.payer;
        in.recipient.PAY_1 = texts.recipient;
        in.payer.BANK1 = texts.bank;
        in.recipient.BANK1 = texts.bank;
        // Splitting the stored block first keeps fields 104 to 110 of the base order; only the
        // purpose is exchanged before the block is packed again.
        PurposeBlock block = PurposeBlock::split(in.doc.REMARK_1);
        block.REMARK = texts.purpose;
        in.doc.REMARK_1 = block.join();
        const PaymentOrderLayout order = PaymentOrderLayout::build(in, s);

        for (const QString &family : {u"Arial"_s, u"Times New Roman"_s, u"Tahoma"_s}) {
            SCOPED_TRACE(std::string(texts.name) + " in " + family.toStdString());
            ReportPage page;
            PaymentOrderPage::draw(page, order, family);
            ReportOutputSettings eset;
            eset.FONTNAME = family;
            ApplyReportFont(eset, page);
            const QString pdf = dir.filePath(u"order.pdf"_s);
            ASSERT_TRUE(PdfWriter::write(pdf, {page}).ok());
            const QList<Word> words = wordsOf(pdf);
            ASSERT_FALSE(words.isEmpty());

            for (const PaymentOrderPage::Cell &cell : PaymentOrderPage::cells(order, family)) {
                if (!cell.wrap)
                    continue;
                SCOPED_TRACE(cell.field);
                const QStringList printed = cell.text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
                // A matched word is taken out of the pool, so a word that occurs twice in the cell
                // must also be printed twice. Each cell starts with a full copy, since the words
                // of other cells are no concern of its own search.
                QList<Word> pool = words;
                for (const QString &w : printed) {
                    const auto found = std::find_if(pool.begin(), pool.end(), [&](const Word &word) {
                        return word.text == w && inside(word.box, cell.rect);
                    });
                    EXPECT_NE(found, pool.end()) << "\"" << w.toStdString() << "\" not inside its box";
                    if (found != pool.end())
                        pool.erase(found);
                }
            }
            // Printed whole: these texts fit at 6 pt at the latest.
            const auto expectWhole = [&](int field, const QString &original) {
                const QList<PaymentOrderPage::Cell> cells = PaymentOrderPage::cells(order, family);
                const auto cell = std::find_if(cells.begin(), cells.end(),
                                               [&](const PaymentOrderPage::Cell &c) { return c.field == field; });
                ASSERT_NE(cell, cells.end());
                EXPECT_EQ(simplified(cell->text), simplified(original)) << "field " << field;
            };
            expectWhole(8, texts.payer);
            expectWhole(16, texts.recipient);
            expectWhole(10, texts.bank);
            expectWhole(13, texts.bank);
            expectWhole(24, texts.purpose);

            for (const Word &label : words) {
                if (!labelWords.contains(label.text))
                    continue;
                // The label's box is shrunk by 0.3 pt on each side, so boxes that merely touch are
                // no overlap: a label from 100 to 130 pt is tested as 100.3 to 129.7. The label
                // itself is left out by its address, not its text, because the same label word may
                // stand on the form more than once.
                const QRectF core = label.box.adjusted(0.3, 0.3, -0.3, -0.3);
                for (const Word &other : words)
                    EXPECT_TRUE(&other == &label || !other.box.intersects(core))
                        << "\"" << other.text.toStdString() << "\" runs onto the label \""
                        << label.text.toStdString() << "\"";
            }
        }
    }
}

// The two flags set here take the values of fields 4 and 5 off the form, the document's date and
// the kind of payment. Their captions must remain, and cells must leave the two fields out as
// well, so that it agrees with draw.
TEST(PaymentOrderPage, HiddenBoxesAreNotDrawn)
{
    PaymentOrderInput in = fullOrder();
    in.doc.B2 = 1;
    in.doc.ERASE_3 = 1;
    ::SetUp s;
    s.FORMATDATE = 2;
    const PaymentOrderLayout order = PaymentOrderLayout::build(in, s);
    ReportPage page;
    PaymentOrderPage::draw(page, order);
    QStringList texts;
    // Only text runs are collected, each as one string, so the comparisons below need the whole
    // run to be equal and not just a part of it.
    for (const PageItem &item : page.items())
        if (const auto *run = std::get_if<TextRun>(&item))
            texts.append(run->text);
    // Only the basis date of field 109 shows that day.
    EXPECT_EQ(texts.count(u"25.09.2026"_s), 1);
    EXPECT_FALSE(texts.contains(u"электронно"_s));
    // Their labels stay: the form is the same.
    EXPECT_TRUE(texts.contains(u"Дата"_s));
    EXPECT_TRUE(texts.contains(u"Вид платежа"_s));
    for (const PaymentOrderPage::Cell &cell : PaymentOrderPage::cells(order))
        EXPECT_TRUE(cell.field != 4 && cell.field != 5) << cell.field;
}

} // namespace
