/*
 * Drives the purpose commands and the tax period dialog through live widgets, with a small host
 * window in place of a document form. The host builds its fields, then hands them to
 * VeskPurposeCommands with callbacks that read its amount and date, so a test sets those members
 * and the next command sees them. The fixture fills the directories before it starts the host.
 * Windows opened by a command are found with openWindowOf, and the event loop is run after a key,
 * a click or a close so that the result has reached the fields before it is checked. The last test
 * calls AskPNS directly and looks at the answer it returns.
 */
#include <QDate>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/codkbk.h"
#include "core/remark.h"
#include "core/setup.h"
#include "payments/ui/askpns.h"
#include "payments/ui/browse_kbk.h"
#include "payments/ui/browse_remark.h"
#include "payments/ui/vesk_purposecommands.h"
#include "platform/daynumber.h"
#include "platform/fieldtext.h"
#include "platform/ui/listview.h"
#include "support/scriptedmessagebox.h"
#include "tests/payments/ui/directoriesfixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The purpose half of a document form, as the document form hands it over.
class PurposeHost final : public WindowProcedure
{
public:
    explicit PurposeHost(const ProcedureCall &call) : WindowProcedure(call)
    {
        setGuard(Guard::Register);
        setPresentation(Presentation::TopLevel);
    }

    QPlainTextEdit *purpose = nullptr;
    QLineEdit *nds = nullptr;
    QLineEdit *fields[7] = {};
    // Held in hundredths: 120000 is a document of 1200.00, and the tests below expect a tax of
    // 200.00 from it.
    qint64 amount = 0;
    DayNumber date = 0;
    VeskPurposeCommands *commands = nullptr;

    // Maps a field number to its slot: p(104) is fields[0] and p(110) is fields[6]. The number
    // must lie in 104 to 110, as nothing checks it.
    QLineEdit *p(int n) const { return fields[n - 104]; }

protected:
    bool setUp() override
    {
        auto *layout = new QVBoxLayout(this);
        purpose = new QPlainTextEdit(this);
        nds = new QLineEdit(this);
        layout->addWidget(purpose);
        layout->addWidget(nds);
        // The loop variable is a reference to the pointer, so the new field is stored in the array
        // itself. With a plain pointer the array would stay null and so would every p() below.
        for (QLineEdit *&f : fields) {
            f = new QLineEdit(this);
            layout->addWidget(f);
        }
        VeskPurposeCommands::Controls c;
        c.purpose = purpose;
        c.nds = nds;
        c.p104 = p(104);
        c.p105 = p(105);
        c.p106 = p(106);
        c.p107 = p(107);
        c.p108 = p(108);
        c.p109 = p(109);
        c.p110 = p(110);
        // Both callbacks capture the host and read the member at the moment of the call, which is
        // why a test may change the amount or the date after the commands exist.
        commands = new VeskPurposeCommands(this, c, {[this] { return amount; }, [this] { return date; }, {}});
        return true;
    }
};

class PurposeCommands : public DirectoriesTest
{
protected:
    void SetUp() override
    {
        DirectoriesTest::SetUp();
        Launcher::instance().registerProcedure(u"PurposeHost"_s, [](const ProcedureCall &c) { return new PurposeHost(c); });
        // The word struct is needed: inside this method the plain name SetUp finds the method and
        // not the settings record.
        struct SetUp s;
        s.CURRENTX = 1;
        s.NDS = 20;
        s.NAME_NALOG_1 = u"НДС"_s;
        s.PROCENT_NALOG_1 = 20;
        s.NALOG_VID_1 = 1;
        add(s);
        // The only code in the directory. Row 0 of the picker is therefore this one, and a code
        // that differs in a single digit counts as missing.
        CodKBK known;
        known.NUMBER = u"18201061201010000510"_s;
        known.NAME = u"Единый налоговый платеж"_s;
        add(known);
        // The launcher is asked by name, so the window comes back as a general one and has to be
        // cast. A null here is fatal, and the test body is then not run.
        host = dynamic_cast<PurposeHost *>(Launcher::instance().start(u"PurposeHost"_s));
        ASSERT_NE(host, nullptr);
        // The default period indicator in these tests comes from this day: May 2024 gives the
        // "05.2024" part.
        host->date = DayNumbers::fromDate(QDate(2024, 5, 15));
    }

    // Leaving field 104 with Tab, as the keyboard does.
    void leaveCode()
    {
        // The event is sent straight to the field, so its handler runs at once and the test does
        // not depend on where the real focus is. Running the event loop afterwards lets a window
        // opened later by the handler appear.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(host->p(104), &out);
        QApplication::processEvents();
    }
    void typeCode(const QString &text)
    {
        host->p(104)->setText(text);
        // Must follow setText, which resets the modified flag. Without it the text would look as
        // if the program and not the user had put it there.
        host->p(104)->setModified(true);
    }

    PurposeHost *host = nullptr;
};

TEST_F(PurposeCommands, NdsStartsAsTheSettingVariantRate)
{
    EXPECT_EQ(host->nds->text(), u"20.00 %"_s);
    // Leading blanks and the percent sign are skipped. A rate of 120 comes back as it stands; its
    // reading as 20/120 shows only in the VAT line.
    EXPECT_EQ(VeskPurposeCommands::ndsRate(u"  22.00 %"_s), 22.0);
    EXPECT_EQ(VeskPurposeCommands::ndsRate(u"120"_s), 120.0);
}

TEST_F(PurposeCommands, CodeMissingFromTheDirectoryKeepsItsTextAndTheFocusWhenThePickIsCancelled)
{
    // Ends in 511 where the stored code ends in 510, so it has the full length and only the lookup
    // can fail.
    const QString missing = u"18201061201010000511"_s;
    typeCode(missing);
    leaveCode();
    auto *picker = openWindowOf<Browse_KBK>();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isSelectMode());
    EXPECT_TRUE(host->commands->isPicking());
    picker->close();
    QApplication::processEvents();
    EXPECT_EQ(openWindowOf<Browse_KBK>(), nullptr);
    EXPECT_FALSE(host->commands->isPicking());
    EXPECT_EQ(host->p(104)->text(), missing);
    // A cancelled pick must put the focus back on field 104, with the unknown code still there to
    // be corrected.
    EXPECT_EQ(host->focusWidget(), host->p(104));

    // Leaving it again asks again; a pick takes the chosen code.
    leaveCode();
    picker = openWindowOf<Browse_KBK>();
    ASSERT_NE(picker, nullptr);
    picker->list()->setCurrentRow(0);
    picker->chooseCurrent();
    QApplication::processEvents();
    EXPECT_EQ(host->p(104)->text(), u"18201061201010000510"_s);

    // A code in the directory, and a blank untouched field, open nothing.
    leaveCode();
    // Field 104 now holds the picked code, which the directory knows, so leaving it has nothing to
    // ask.
    EXPECT_EQ(openWindowOf<Browse_KBK>(), nullptr);
    host->p(104)->clear();
    host->p(104)->setModified(false);
    leaveCode();
    EXPECT_EQ(openWindowOf<Browse_KBK>(), nullptr);
}

TEST_F(PurposeCommands, KeypadPlusOpensThePicksAndIsNotTyped)
{
    // An unfinished code is enough here: the key opens the picker whatever the field holds, and
    // the text must come back without a plus at its end.
    host->p(104)->setText(u"182"_s);
    sendKey(host->p(104), Qt::Key_Plus, u"+"_s, Qt::KeypadModifier);
    QApplication::processEvents();
    auto *picker = openWindowOf<Browse_KBK>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(host->p(104)->text(), u"182"_s);
    picker->close();
    QApplication::processEvents();

    sendKey(host->p(107), Qt::Key_Plus, u"+"_s, Qt::KeypadModifier);
    QApplication::processEvents();
    auto *dialog = openWindowOf<AskPNS>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(host->p(107)->text().isEmpty());
    // Field 107 was empty, so the dialog made its proposal from the document date, and accepting
    // it unchanged writes that proposal into the field.
    dialog->okButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(host->p(107)->text(), u"Д1.05.2024"_s);
    EXPECT_EQ(host->focusWidget(), host->p(107));
}

TEST_F(PurposeCommands, TemplateIsAppendedAndFilledForTheDocument)
{
    Remark tpl;
    tpl.NAME = u"НДС в том числе"_s;
    tpl.REMARK = u"В том числе НДС $Сумма_1_12345$= руб."_s;
    tpl.TYPE_INS = u"Добавить"_s;
    tpl.CALC = 1;
    add(tpl);
    host->amount = 120000;
    // The text already ends in a line break and the template is appended right behind it, so the
    // result has one break and not two.
    host->purpose->setPlainText(u"Оплата по счету 5\n"_s);
    host->commands->insertTemplate();
    auto *list = openWindowOf<Browse_Remark>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->exampleAmount(), 120000);
    list->chooseCurrent();
    QApplication::processEvents();
    // 120000 with 20 percent included holds 120000 * 20 / 120 = 20000, written as 200,00. The
    // whole marker between the dollar signs is replaced, while the equals sign after it stays.
    EXPECT_EQ(host->purpose->toPlainText(), u"Оплата по счету 5\nВ том числе НДС 200,00= руб."_s);

    // Cancelled, nothing changes.
    host->commands->insertTemplate();
    list = openWindowOf<Browse_Remark>();
    ASSERT_NE(list, nullptr);
    list->close();
    QApplication::processEvents();
    EXPECT_EQ(host->purpose->toPlainText(), u"Оплата по счету 5\nВ том числе НДС 200,00= руб."_s);
}

TEST_F(PurposeCommands, VatLineAsksAndNeedsAnAmount)
{
    ScriptedMessageBox boxes;
    // Answers are queued before the command, because the box is answered while the command is
    // still running. With the amount at 0 the command only reports and puts no question.
    boxes.answer(MessageAnswer::Ok);
    host->commands->addVatLine();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, u"Для расчета НДС необходимо указать сумму документа !"_s);

    host->amount = 120000;
    // A rate typed as 120 is shown as 20/120: 120000 * 20 / 120 = 20000, or 200-00.
    host->nds->setText(u"120"_s);
    // No line break at the end this time, yet the result has one: the command itself starts the
    // new line.
    host->purpose->setPlainText(u"Оплата"_s);
    boxes.answer(MessageAnswer::Yes);
    host->commands->addVatLine();
    EXPECT_EQ(boxes.last().text, u"Добавить в назначение платежа строку:|В том числе НДС: 20/120 на сумму 200-00 руб."_s);
    EXPECT_EQ(boxes.last().caption, u"Вопрос"_s);
    EXPECT_EQ(host->purpose->toPlainText(), u"Оплата\nВ том числе НДС: 20/120 на сумму 200-00 руб."_s);

    // No keeps the purpose; the clearing question empties it on Yes only.
    boxes.answer(MessageAnswer::No);
    host->commands->addVatLine();
    boxes.answer(MessageAnswer::No);
    host->commands->clearPurpose();
    EXPECT_EQ(host->purpose->toPlainText(), u"Оплата\nВ том числе НДС: 20/120 на сумму 200-00 руб."_s);
    boxes.answer(MessageAnswer::Yes);
    host->commands->clearPurpose();
    EXPECT_EQ(boxes.last().text, u"Удалить назначение платежа ?"_s);
    EXPECT_TRUE(host->purpose->toPlainText().isEmpty());
}

TEST_F(PurposeCommands, BasisAndTypePopups)
{
    QStringList offered;
    QString pick = u"ЗД"_s;
    // Stands in for running the menu, which would otherwise wait for a user. It captures pick by
    // reference, so changing pick below steers the next popup without setting a new runner.
    host->commands->setMenuRunner([&](QMenu &menu) -> QAction * {
        offered.clear();
        QAction *chosen = nullptr;
        for (QAction *a : menu.actions()) {
            // Separators are left out, so the count and the list checked below hold real choices
            // only.
            if (a->isSeparator())
                continue;
            offered << a->text();
            // A null pick means the menu was closed. It needs its own test, because comparing
            // strings treats null and empty as equal and would select an item whose data is empty.
            if (!pick.isNull() && a->data().toString() == pick)
                chosen = a;
        }
        return chosen;
    });
    host->commands->pickBasis();
    EXPECT_EQ(host->p(106)->text(), u"ЗД"_s);
    EXPECT_EQ(offered.size(), 13);
    EXPECT_EQ(offered.last(), u"    - ОЧИСТИТЬ"_s);

    pick = u"ПЦ"_s;
    host->commands->pickType();
    EXPECT_EQ(host->p(110)->text(), u"ПЦ"_s);
    EXPECT_EQ(offered, (QStringList{u"ПЕ - уплата пени"_s, u"ПЦ - уплата процентов"_s,
                                    u"0  - на усмотрение налоговых органов"_s, u"    - ОЧИСТИТЬ"_s}));

    // Closed without a choice: nothing changes; "ОЧИСТИТЬ" empties.
    pick = QString();
    host->commands->pickType();
    EXPECT_EQ(host->p(110)->text(), u"ПЦ"_s);
    pick = u""_s;
    host->commands->pickType();
    EXPECT_TRUE(host->p(110)->text().isEmpty());
}

using AskPNSDialog = DirectoriesTest;

TEST_F(AskPNSDialog, OpensOnTheIndicatorAndBuildsItFromTheWidgets)
{
    struct Case {
        QString indicator;
        int kind;
        int month;
        int year;
        QString result;
    };
    // An empty indicator takes kind, month and year from the date. A quarter or a year sets only
    // its kind and year, so the month list stays on the date's month, 5. A text with an unknown
    // prefix or of another shape gives the same result as an empty one.
    const QList<Case> cases{
        {QString(), 1, 5, 2024, u"Д1.05.2024"_s},
        {u"КВ.03.2023"_s, 5, 5, 2023, u"КВ.03.2023"_s},
        {u"Д2.11.2024"_s, 2, 11, 2024, u"Д2.11.2024"_s},
        {u"ГД.00.2022"_s, 7, 5, 2022, u"ГД.00.2022"_s},
        {u"XX.05.2024"_s, 1, 5, 2024, u"Д1.05.2024"_s},
        {u"1234567890"_s, 1, 5, 2024, u"Д1.05.2024"_s},
    };
    const DayNumber date = DayNumbers::fromDate(QDate(2024, 5, 15));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.indicator.toStdString());
        auto *d = qobject_cast<AskPNS *>(
            Launcher::instance().call(makeCall(u"AskPNS"_s, Request::None, AskPNS::Input{date, c.indicator})));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), u"Выбрать показатель налогового периода ?"_s);
        EXPECT_TRUE(d->kindRadio(c.kind)->isChecked());
        // List positions start at 0 and months at 1.
        EXPECT_EQ(d->monthList()->currentIndex() + 1, c.month);
        EXPECT_EQ(d->yearSpin()->value(), c.year);
        EXPECT_EQ(d->resultField()->text(), c.result);
        d->close();
        QApplication::processEvents();
    }

    ProcedureResult answer;
    auto *d = qobject_cast<AskPNS *>(Launcher::instance().call(makeCall(
        u"AskPNS"_s, Request::None, AskPNS::Input{date, QString()}, [&](const ProcedureResult &r) { answer = r; })));
    ASSERT_NE(d, nullptr);
    // May lies in the second quarter, position 1, and in the first half-year, position 0.
    EXPECT_EQ(d->quarterList()->currentIndex(), 1);
    EXPECT_EQ(d->halfYearList()->currentIndex(), 0);
    d->kindRadio(5)->click();
    EXPECT_FALSE(d->monthList()->isEnabled());
    EXPECT_TRUE(d->quarterList()->isEnabled());
    // Position 2 is the third quarter, hence the 03 in the result; in the same way position 1 of
    // the half-years gives 02.
    d->quarterList()->setCurrentIndex(2);
    d->yearSpin()->setValue(2025);
    EXPECT_EQ(d->resultField()->text(), u"КВ.03.2025"_s);
    d->kindRadio(6)->click();
    d->halfYearList()->setCurrentIndex(1);
    EXPECT_EQ(d->resultField()->text(), u"ПЛ.02.2025"_s);
    d->okButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(answer.response, Response::Completed);
    // The pointer form of any_cast yields null for a value of another type instead of throwing, so
    // a wrong answer fails the next check.
    const auto *indicator = std::any_cast<QString>(&answer.value);
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(*indicator, u"ПЛ.02.2025"_s);

    d = qobject_cast<AskPNS *>(Launcher::instance().call(makeCall(
        u"AskPNS"_s, Request::None, AskPNS::Input{date, u"МС.04.2024"_s}, [&](const ProcedureResult &r) { answer = r; })));
    ASSERT_NE(d, nullptr);
    d->kindRadio(7)->click();
    d->cancelButton()->click();
    QApplication::processEvents();
    // The answer still held Completed from the previous dialog, so this also proves that the
    // callback ran again. A cancelled dialog passes no value, even after its kind was changed.
    EXPECT_EQ(answer.response, Response::Cancelled);
    EXPECT_FALSE(answer.value.has_value());
}

} // namespace
