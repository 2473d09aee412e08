/*
 * Checks how the purpose text of a payment is put together: the VAT line worked out from amount
 * and rate, its joining to the text already there, the filling of templates, and the change
 * between the editor's line breaks and the stored ones. One limit runs through it all: the stored
 * text has at most 800 characters, and a line break counts as two of them, CR and LF. The lists of
 * codes offered for basis and payment type are compared at the end.
 */
#include "payments/purposetext.h"

#include <gtest/gtest.h>

#include "core/remark.h"
#include "core/setup.h"
#include "payments/sumprint.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(PurposeTextVatLine, RatesAndAmounts)
{
    struct Case {
        const char *name;
        qint64 amount;
        double rate;
        std::optional<QString> line;
    };
    // Amounts are in hundredths and include the tax: 120000 at 20 % gives 120000 * 20 / 120 =
    // 20000, printed as 200-00, and at 22 % it gives 21639, printed as 216-39. A rate above 100 is
    // a computed one, with the tax share being the rate less 100: 250 means 150/250, or 72000. An
    // amount of zero or less gives no line at all, while rate 0 gives the line "Без НДС".
    const Case cases[] = {
        {"rate 20", 120000, 20, u"В том числе НДС: 20 % на сумму 200-00 руб."_s},
        {"rate 22 of 2026", 120000, 22, u"В том числе НДС: 22 % на сумму 216-39 руб."_s},
        {"computed rate 120 as 20", 120000, 120, u"В том числе НДС: 20/120 на сумму 200-00 руб."_s},
        // Above 199 a modulo would compute 50/150 while the line says 150/250.
        {"computed rate 250 on 150", 120000, 250, u"В том числе НДС: 150/250 на сумму 720-00 руб."_s},
        {"rate 0", 120000, 0, u"Без НДС"_s},
        {"rate 100 gives no tax", 120000, 100, u"В том числе НДС: 100 % на сумму "_s + FormatSumPrint(0, 0) + u" руб."_s},
        {"amount 0", 0, 20, std::nullopt},
        {"negative amount", -100, 20, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PurposeText::vatLine(c.amount, c.rate, 0), c.line);
    }
    // The print style of the setting variant names the amount.
    EXPECT_EQ(PurposeText::vatLine(120000, 20, 5), u"В том числе НДС: 20 % на сумму 200.00 руб."_s);
    // Rate 120 is another way of writing 20 out of 120, so both must give the same tax.
    EXPECT_EQ(PurposeText::vatAmount(120000, 120), PurposeText::vatAmount(120000, 20));
}

TEST(PurposeTextAppend, LineBreaksBlanksAndTheWidth)
{
    struct Case {
        const char *name;
        QString purpose;
        QString addition;
        QString expected;
    };
    const Case cases[] = {
        {"empty purpose: no line break", QString(), u"Без НДС  "_s, u"Без НДС"_s},
        {"blank purpose counts as empty", u"    "_s, u"Без НДС"_s, u"Без НДС"_s},
        {"ends with a line break: no empty line", u"Оплата по счету 5\r\n"_s, u"Без НДС"_s,
         u"Оплата по счету 5\r\nБез НДС"_s},
        {"line break then blanks", u"Оплата\r\n   "_s, u"Без НДС"_s, u"Оплата\r\nБез НДС"_s},
        {"trailing blanks are dropped", u"Оплата по счету 5   "_s, u"Без НДС   "_s,
         u"Оплата по счету 5\r\nБез НДС"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PurposeText::append(c.purpose, c.addition), c.expected);
    }

    // 790 characters and the CR LF leave room for 8 more, so the addition is cut after "В том чи".
    const QString long790 = QString(790, u'я');
    const QString joined = PurposeText::append(long790, u"В том числе НДС 20 %"_s);
    EXPECT_EQ(joined.size(), 800);
    EXPECT_EQ(joined, QString(long790 + u"\r\nВ том чи"_s));
}

TEST(PurposeTextTemplate, ReplaceAppendAndFill)
{
    TemplateTaxes taxes;
    // The entries are name, rate and kind. Marks count from 1, so those with _1 in the template
    // read this entry, index 0.
    taxes[0] = {u"НДС"_s, 20, 1};
    Remark tpl;
    tpl.REMARK = u"В том числе НДС $Проц_1$ $Сумма_1_12345$= руб."_s;

    tpl.TYPE_INS = u"Заменить"_s;
    // With CALC 0 the marks stay in the text unfilled, so the result equals the template itself.
    tpl.CALC = 0;
    EXPECT_EQ(PurposeText::applyTemplate(u"Оплата"_s, tpl, 120000, taxes), tpl.REMARK);

    // Any other insertion mode, a blank one too, appends.
    for (const QString &mode : {u"Добавить"_s, QString()}) {
        SCOPED_TRACE(mode.toStdString());
        tpl.TYPE_INS = mode;
        // With CALC 1 the marks are filled: the rate comes with two decimals and three blanks in
        // front, the sum as 200,00, which is the tax contained in 120000 at 20 %.
        tpl.CALC = 1;
        EXPECT_EQ(PurposeText::applyTemplate(u"Оплата"_s, tpl, 120000, taxes),
                  u"Оплата\r\nВ том числе НДС    20.00 % 200,00= руб."_s);
    }

    // The word struct is needed: in a test body the plain name SetUp finds the method of the gtest
    // base class. The settings count from 1 and the array from 0, so the fields ending in _2 must
    // appear at index 1.
    struct SetUp s;
    s.NAME_NALOG_2 = u"НДС"_s;
    s.PROCENT_NALOG_2 = 120;
    s.NALOG_VID_2 = 1;
    const TemplateTaxes fromSetUp = PurposeText::taxesOf(s);
    EXPECT_EQ(fromSetUp[1].name, u"НДС"_s);
    EXPECT_EQ(fromSetUp[1].rate, 120.0);
    EXPECT_EQ(fromSetUp[1].kind, 1);
}

TEST(PurposeTextEditor, LineBreaksBetweenEditorAndStore)
{
    // A text that already has CR LF must pass through fromEditor unchanged, without a second CR.
    EXPECT_EQ(PurposeText::toEditor(u"а\r\nб\r\n"_s), u"а\nб\n"_s);
    EXPECT_EQ(PurposeText::fromEditor(u"а\nб"_s), u"а\r\nб"_s);
    EXPECT_EQ(PurposeText::fromEditor(u"а\r\nб"_s), u"а\r\nб"_s);
}

TEST(PurposeTextEditor, TheWidthCountsALineBreakAsStored)
{
    // 399 + CR LF + 400 is 801 stored characters, though the editor shows 800.
    const QString shown = QString(399, u'а') + u"\n"_s + QString(400, u'б');
    EXPECT_EQ(PurposeText::storedLength(shown), 800 + 1);
    const QString fitted = PurposeText::fitEditor(shown);
    EXPECT_EQ(fitted, QString(399, u'а') + u"\n"_s + QString(399, u'б'));
    EXPECT_EQ(PurposeText::fromEditor(fitted).size(), 800);
    EXPECT_EQ(PurposeText::fitEditor(fitted), fitted);
    // Trailing blanks are not counted.
    EXPECT_EQ(PurposeText::storedLength(u"а\nб   "_s), 4);

    // A cut at 800 through the middle of a CR LF takes the CR as well.
    const QString stored = QString(799, u'я') + u"\r\nещё"_s;
    EXPECT_EQ(PurposeText::cutToWidth(stored), QString(799, u'я'));
    EXPECT_EQ(PurposeText::fitEditor(PurposeText::toEditor(stored)), QString(799, u'я'));
    EXPECT_EQ(PurposeText::append(QString(799, u'я'), u"Без НДС"_s), QString(799, u'я'));
    // Here the break ends exactly at 800, so it stays whole and only the x is cut off.
    const QString exact = QString(798, u'я') + u"\r\n"_s;
    EXPECT_EQ(PurposeText::cutToWidth(exact + u"x"_s), exact);
}

TEST(PurposeTextChoices, BasisAndTypeCodes)
{
    // The lists are compared with their order, so moving an entry fails as well. Each ends with an
    // empty code, the choice that leaves the field blank.
    QStringList basis;
    for (const PurposeText::Choice &c : PurposeText::basisChoices())
        basis << c.value;
    EXPECT_EQ(basis, (QStringList{u"ТП"_s, u"ЗД"_s, u"ТР"_s, u"РС"_s, u"ОТ"_s, u"РТ"_s, u"ВУ"_s, u"ПР"_s, u"АП"_s,
                                  u"АР"_s, u"БФ"_s, u"0"_s, QString()}));
    QStringList type;
    for (const PurposeText::Choice &c : PurposeText::typeChoices())
        type << c.value;
    EXPECT_EQ(type, (QStringList{u"ПЕ"_s, u"ПЦ"_s, u"0"_s, QString()}));
    // Every caption begins with its code.
    for (const auto *list : {&PurposeText::basisChoices(), &PurposeText::typeChoices()})
        for (const PurposeText::Choice &c : *list) {
            // The empty choice has no code its caption could begin with, so it is left out.
            if (!c.value.isEmpty()) {
                EXPECT_TRUE(c.caption.startsWith(c.value + u" "_s)) << c.caption.toStdString();
            }
        }
}

} // namespace
