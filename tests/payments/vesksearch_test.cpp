/*
 * Tests the search over payment documents, which matches a mask against one upper-case text joined
 * from the recipient, the note, the purpose block, the payer and the project. The typed text must
 * first pass through FieldText::searchMask(), and the order of the joined parts matters because a
 * mask can reach from one into the next.
 */
#include "payments/vesksearch.h"

#include <gtest/gtest.h>

#include "core/clients.h"
#include "core/vesk.h"
#include "core/vid.h"
#include "payments/purposeblock.h"
#include "platform/fieldtext.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct MaskCase
{
    const char *name;
    QString typed;
    bool shown;
};

TEST(VeskSearch, MaskOverTheJoinedTexts)
{
    Vesk doc;
    doc.DOC_REM = u"заметка АБ"_s;
    PurposeBlock block;
    block.REMARK = u"ВГ оплата за март"_s;
    block.P104 = u"18210102010011000110"_s;
    block.P106 = u"ТП"_s;
    // The purpose and the budget codes are stored together in REMARK_1, which is how a code such
    // as P104 can be found.
    doc.REMARK_1 = block.join();
    Clients recipient;
    recipient.PAY_1 = u"ООО \"Ромашка\""_s;
    recipient.INN = u"7701234567"_s;
    recipient.NAME = u"Ромашка"_s;
    Clients payer;
    payer.PAY_1 = u"ИП Сидоров"_s;
    payer.INN = u"500100732259"_s;
    Vid project;
    project.NAME = u"Стройка"_s;

    // The note ends in "АБ" and the purpose begins with "ВГ" with nothing between them, so "абвг"
    // is found. The question mark stands for the quote before the name, and the star spans
    // everything from the recipient to the payer.
    const MaskCase cases[] = {
        {"recipient name, any case", u"ромашка"_s, true},
        {"note", u"заметка"_s, true},
        {"purpose", u"ОПЛАТА ЗА"_s, true},
        {"budget code in the block", u"1821010201"_s, true},
        {"recipient INN", u"7701234567"_s, true},
        {"payer name", u"сидоров"_s, true},
        {"payer INN", u"500100732259"_s, true},
        {"project", u"стройка"_s, true},
        {"across note and purpose", u"абвг"_s, true},
        {"question mark", u"ООО ?Ром"_s, true},
        {"star inside", u"ромашка*ип"_s, true},
        {"separator after the name", u"\"|заметка"_s, true},
        {"absent", u"лютик"_s, false},
        {"trailing blanks ignored", u"ромашка   "_s, true},
    };
    for (const MaskCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString mask = FieldText::searchMask(c.typed);
        EXPECT_EQ(VeskSearch::matches(mask, doc, recipient, payer, project), c.shown);
    }
    // An empty mask lets every document through.
    EXPECT_TRUE(VeskSearch::matches(QString(), doc, recipient, payer, project));
    EXPECT_EQ(VeskSearch::text(doc, recipient, payer, project).left(16), u"ООО \"РОМАШКА\"|ЗА"_s);
}

} // namespace
