/*
 * Tests the filling of tax placeholders in a payment purpose: name, rate and amount for up to
 * three taxes. Amounts go in as whole kopecks and come out as text with a decimal comma. The first
 * tests cover the arithmetic and the text rules, the middle ones the length limit and names that
 * themselves hold placeholders. The last one creates a new database and fills the templates stored
 * there with the taxes from its own settings.
 */
#include "payments/filltemplate.h"

#include "core/createnewbase.h"
#include "core/datadictionary.h"
#include "core/loadcurrentsetup.h"
#include "core/remark.h"
#include "core/setup.h"
#include "core/tablemanagers.h"
#include "payments/purposetext.h"
#include "platform/protectedfile.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kName1 = u"$Имя_налога_1_12345$"_s;
const QString kRate1 = u"$Проц_1$"_s;
const QString kSum1 = u"$Сумма_1_12345$"_s;

// Sets the first tax only; the other two stay at their defaults. The name is padded with blanks,
// which must not reach the filled text. Kind 1 means the tax is included in the amount, 0 that it
// is added on top.
TemplateTaxes vat(double rate, quint8 kind)
{
    TemplateTaxes taxes;
    taxes[0] = {u"НДС                 "_s, rate, kind};
    return taxes;
}

TEST(FillTemplate, TaxAmountAndRateText)
{
    struct Case {
        const char *name;
        qint64 amount;
        double rate;
        quint8 kind;
        QString amountText; // "$Имя_налога_1_12345$ $Сумма_1_12345$"
        QString rateText;   // "$Проц_1$" inside brackets
    };
    // Included tax is amount * rate / (100 + rate): 1200.00 at 20 gives 200.00, while on top it
    // gives 240.00. A rate above 100 is read as a fraction, so 120 takes 20/120 of the amount, and
    // on top it counts as 20 %. Half a kopeck rounds up: 9999999999999 * 20 / 120 is
    // 1666666666666.5, printed as 16666666666,67. A tax of zero prints nothing.
    const Case cases[] = {
        {"20 included", 120000, 20, 1, u"НДС 200,00"_s, u"[   20.00 %]"_s},
        {"20 on top", 120000, 20, 0, u"НДС 240,00"_s, u"[   20.00 %]"_s},
        {"22 included", 122000, 22, 1, u"НДС 220,00"_s, u"[   22.00 %]"_s},
        {"22 on top", 100000, 22, 0, u"НДС 220,00"_s, u"[   22.00 %]"_s},
        {"120 is 20/120", 120000, 120, 1, u"НДС 200,00"_s, u"[20 / 120]"_s},
        {"122 is 22/122", 122000, 122, 1, u"НДС 220,00"_s, u"[22 / 122]"_s},
        // 250 reads as 150/250: the tax included in 1250.00 is 750.00.
        {"250 is 150/250", 125000, 250, 1, u"НДС 750,00"_s, u"[150 / 250]"_s},
        {"250 on top", 100000, 250, 0, u"НДС 1500,00"_s, u"[150 / 250]"_s},
        {"100 gives no tax", 120000, 100, 1, u"НДС"_s, u"[  100.00 %]"_s},
        {"rounded half up", 1, 50, 0, u"НДС 0,01"_s, u"[   50.00 %]"_s},
        {"fraction of a kopeck down", 1, 20, 1, u"НДС"_s, u"[   20.00 %]"_s},
        {"10 included in 110.01", 11001, 10, 1, u"НДС 10,00"_s, u"[   10.00 %]"_s},
        {"large amount", 9999999999999, 20, 1, u"НДС 16666666666,67"_s, u"[   20.00 %]"_s},
        {"no rate", 120000, 0, 1, u"НДС"_s, u"["_s + QString(10, u' ') + u"]"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FillTemplate(kName1 + u' ' + kSum1, c.amount, vat(c.rate, c.kind)), c.amountText);
        // The result is trimmed at both ends, so the brackets protect the blanks of the rate text.
        // A percentage fills ten characters, while a fraction such as "20 / 120" is not padded.
        EXPECT_EQ(FillTemplate(u"[" + kRate1 + u"]", c.amount, vat(c.rate, c.kind)), c.rateText);
    }
}

TEST(FillTemplate, ReplacesEveryOccurrenceOfAllThreeTaxes)
{
    TemplateTaxes taxes;
    taxes[0] = {u"НДС"_s, 20, 1};
    taxes[1] = {u"НСП"_s, 5, 0};
    taxes[2] = {u"Акциз"_s, 120, 0};
    const QString text = u"  В т.ч. $Имя_налога_1_12345$ $Проц_1$ - $Сумма_1_12345$; "
                         u"$Имя_налога_2_12345$ $Сумма_2_12345$, $Имя_налога_3_12345$ $Проц_3$ "
                         u"$Сумма_3_12345$; еще раз $Проц_1$ и $Сумма_1_12345$   "_s;
    // On 1200.00 the second tax is 5 % on top, 60,00, and the third 20 % on top, 240,00. The wide
    // gap before 20.00 is the blank of the text plus three of padding.
    EXPECT_EQ(FillTemplate(text, 120000, taxes),
              u"В т.ч. НДС    20.00 % - 200,00; НСП 60,00, Акциз 20 / 120 240,00; "
              u"еще раз    20.00 % и 200,00"_s);
}

TEST(FillTemplate, UnconfiguredTaxAndPlainText)
{
    // A tax that is not set up has its placeholders removed, not left in the text. The blanks and
    // marks around them stay.
    EXPECT_EQ(FillTemplate(u"Налог: $Имя_налога_2_12345$$Сумма_2_12345$."_s, 120000, vat(20, 1)),
              u"Налог: ."_s);
    // Trimming touches the two ends only; the line break inside survives.
    EXPECT_EQ(FillTemplate(u"   Оплата по счету 7\r\nбез НДС   "_s, 120000, vat(20, 1)),
              u"Оплата по счету 7\r\nбез НДС"_s);
    EXPECT_EQ(FillTemplate(QString(), 120000, vat(20, 1)), QString());
}

TEST(FillTemplate, WorksInABufferOfAThousandCharacters)
{
    // The placeholder is 20 characters and the tail 5, so 975 + 20 + 5 gives exactly 1000.
    const QString head = QString(975, u'а');
    const QString full = head + kName1 + u"хвост"_s; // exactly 1000
    EXPECT_EQ(FillTemplate(full, 120000, vat(20, 1)), head + u"НДСхвост"_s);
    // A replacement that lengthens a full text loses what passes position 1000.
    TemplateTaxes longName;
    // The name has 30 characters, so the filled text would need 975 + 30 + 5 = 1010. The last ten
    // are lost: the end of the name and the whole tail.
    longName[0] = {u"Налог на добавленную стоимость"_s, 20, 1};
    EXPECT_EQ(FillTemplate(full, 120000, longName), head + u"Налог на добавленную стои"_s);
    // A longer text is cut before any placeholder beyond it is seen.
    EXPECT_EQ(FillTemplate(QString(1000, u'б') + kName1, 120000, vat(20, 1)), QString(1000, u'б'));
}

TEST(FillTemplate, NameHoldingAPlaceholderEnds)
{
    TemplateTaxes taxes;
    taxes[0] = {u"X$Имя_налога_1_12345$"_s, 20, 1};
    // One placeholder in the text: one pass, and the one the name brought in stays.
    EXPECT_EQ(FillTemplate(kName1, 120000, taxes), u"X$Имя_налога_1_12345$"_s);
    // Here each replacement puts back the very placeholder it removed, so a loop that ran until
    // none was left would not end. The text comes back unchanged.
    taxes[0].name = kName1;
    EXPECT_EQ(FillTemplate(kName1 + u' ' + kName1, 120000, taxes), kName1 + u' ' + kName1);
    // A name with another tax's placeholder is filled in the same pass.
    taxes[0].name = u"Сбор $Проц_2$"_s;
    taxes[1] = {u"НСП"_s, 5, 0};
    EXPECT_EQ(FillTemplate(kName1, 120000, taxes), u"Сбор     5.00 %"_s);
}

} // namespace

namespace {

// The VAT templates of a new database, filled with its own setting variant's
// taxes: each computes what its name says.
TEST(NewDatabaseVatTemplates, EachComputesTheTaxItsNameSays)
{
    // The data folder is set back to the empty value before and after, so that later tests do not
    // depend on this one.
    DataDictionary::setDataFolder({});
    ASSERT_TRUE(CreateNewBase().ok());
    {
        // The block destroys the table managers before closeAll runs below. The leading colons of
        // the settings type are needed because inside a test body the plain name means the test's
        // own SetUp method.
        TableManagers tables;
        ::SetUp setUp;
        LoadCurrentSetup(tables, setUp);
        const TemplateTaxes taxes = PurposeText::taxesOf(setUp);
        auto remarks = tables.table<Remark>();
        ASSERT_TRUE(remarks.ok());
        auto rows = remarks.value()->read(KeyRead<Remark>{.key = Remark::BY_NUMBER});
        ASSERT_TRUE(rows.ok());
        ASSERT_EQ(rows.value().size(), 4u);
        // The template for tax on top has a no-break space before the rate, and a comparison with
        // an ordinary blank would fail.
        const QString nbsp(QChar(0x00A0));
        // 118 000,00 at 22 %: 21 278,69 of it is VAT; 25 960,00 is VAT on top of it.
        for (const auto &row : rows.value()) {
            SCOPED_TRACE(row.rec.NAME.toStdString());
            const QString filled = FillTemplate(row.rec.REMARK, 11800000, taxes);
            if (row.rec.NAME.startsWith(u"НДС в том числе"_s))
                EXPECT_EQ(filled, u"В том числе НДС    22.00 % 21278,69= руб."_s);
            else
                EXPECT_EQ(filled, u"НДС из расчета"_s + nbsp + u"   22.00 % равен 25960,00= руб."_s);
        }
    }
    ProtectedFile::closeAll();
    DataDictionary::setDataFolder({});
}

} // namespace
