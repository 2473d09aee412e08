/*
 * Checks message and question boxes without opening a window. A ScriptedMessageBox becomes the
 * current handler while it exists, gives out answers prepared beforehand and records each request,
 * so a test sets the answers first, calls the function and then inspects what was asked. One test
 * covers nested handlers and the case with no scripted handler, where the default button is the
 * answer. The Russian month and button names are checked at the end.
 */
#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include "platform/russianlocale.h"
#include "support/scriptedmessagebox.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(MessageBox, ShowMessageIsAWarningWithOneCloseButton)
{
    ScriptedMessageBox boxes;
    boxes.answer(1);
    showMessage(u"Нет доступа для записи настроек форматов списков !|Строка 2"_s);
    ASSERT_EQ(boxes.count(), 1);
    const MessageRequest r = boxes.last();
    EXPECT_EQ(r.caption, u"Сообщение"_s);
    EXPECT_EQ(r.icon, MessageIcon::Warning);
    EXPECT_EQ(r.buttonCaptions(), QStringList({u"&1. Закрыть"_s}));
    // The raw text keeps "|"; only the shown one breaks lines.
    EXPECT_EQ(r.text, u"Нет доступа для записи настроек форматов списков !|Строка 2"_s);
    EXPECT_EQ(r.displayText(), u"Нет доступа для записи настроек форматов списков !\nСтрока 2"_s);
}

TEST(MessageBox, AskYesNoIsTrueOnlyForYes)
{
    ScriptedMessageBox boxes;
    // Answers are used up in call order, one for each question. None and the unrelated 7 stand for
    // a box closed without a choice and an unexpected reply; neither may count as Yes.
    boxes.answer(MessageAnswer::Yes).answer(MessageAnswer::No).answer(MessageAnswer::None).answer(7);
    EXPECT_TRUE(askYesNo(u"Продолжить ?"_s));
    EXPECT_FALSE(askYesNo(u"Продолжить ?"_s));
    EXPECT_FALSE(askYesNo(u"Продолжить ?"_s));
    EXPECT_FALSE(askYesNo(u"Стереть ?"_s, u"Внимание"_s, DefaultAnswer::Yes));

    const QList<MessageRequest> r = boxes.requests();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].caption, u"Вопрос"_s);
    EXPECT_EQ(r[0].icon, MessageIcon::Question);
    // Without an explicit choice the default is No; the fourth call passes Yes and is checked
    // below.
    EXPECT_EQ(r[0].defaultButton, MessageAnswer::No);
    EXPECT_EQ(r[0].buttonCaptions(),
              QStringList({RussianLocale::buttonCaption(RussianLocale::Yes), RussianLocale::buttonCaption(RussianLocale::No)}));
    EXPECT_EQ(r[3].caption, u"Внимание"_s);
    EXPECT_EQ(r[3].defaultButton, MessageAnswer::Yes);
}

TEST(MessageBox, AskButtonsAnswersTheButtonNumber)
{
    ScriptedMessageBox boxes;
    boxes.answer(3);
    // The 2 is only the preselected button. The scripted answer 3 must come back unchanged, and
    // the default is checked separately in the request.
    EXPECT_EQ(askButtons(u"Что делать ?"_s, u"Вопрос"_s, u"&1. Да|&2. Нет|&3. Отмена"_s, 2), 3);
    const MessageRequest r = boxes.last();
    EXPECT_EQ(r.buttonCaptions(), QStringList({u"&1. Да"_s, u"&2. Нет"_s, u"&3. Отмена"_s}));
    EXPECT_EQ(r.defaultButton, 2);
}

TEST(MessageBox, DefaultIsClampedToTheButtonsThereAre)
{
    MessageRequest r;
    r.buttons = MessageButtons::Custom;
    r.customButtons = u"&1. А|&2. Б"_s;
    // With two buttons the valid range is 1 to 2: 0 is raised to 1, 5 is lowered to 2, and values
    // within it stay.
    for (const auto &[given, expected] : {std::pair{0, 1}, {1, 1}, {2, 2}, {5, 2}}) {
        SCOPED_TRACE(given);
        r.defaultButton = given;
        EXPECT_EQ(r.effectiveDefault(), expected);
    }
}

TEST(MessageBox, HandlersNestAndTheFallbackAnswersTheDefault)
{
    // Remembered so that the end of the test can prove that both scripted handlers put back what
    // they found.
    MessageBoxHandler *const before = messageBoxHandler();
    {
        ScriptedMessageBox outer;
        outer.answerDefaultWhenEmpty();
        {
            ScriptedMessageBox inner;
            inner.answer(MessageAnswer::Yes);
            EXPECT_TRUE(askYesNo(u"Внутри"_s));
            // Only the innermost handler sees a question; it isn't passed on to the outer one.
            EXPECT_EQ(outer.count(), 0);
        }
        // Destroying the inner handler restores the outer one, so handlers have to end in the
        // reverse order of their creation, as scopes ensure.
        EXPECT_EQ(messageBoxHandler(), &outer);
        // Default mode: no failure, the default button is the answer.
        EXPECT_EQ(askButtons(u"Снаружи"_s, u"Вопрос"_s, u"&1. А|&2. Б"_s, 2), 2);
        EXPECT_EQ(outer.count(), 1);
    }
    EXPECT_EQ(messageBoxHandler(), before);
    // No handler installed in the logic tier: the fallback takes the default.
    EXPECT_FALSE(askYesNo(u"Без окон"_s));
    EXPECT_EQ(askButtons(u"Без окон"_s, u"Вопрос"_s, u"&1. А|&2. Б|&3. В"_s, 3), 3);
}

TEST(RussianLocale, MonthsAndButtonsInOrder)
{
    EXPECT_EQ(RussianLocale::monthNames().size(), 12);
    EXPECT_EQ(RussianLocale::monthName(1), u"Января"_s);
    EXPECT_EQ(RussianLocale::monthName(12), u"Декабря"_s);
    EXPECT_EQ(RussianLocale::shortMonthName(5), u"Май"_s);
    EXPECT_EQ(RussianLocale::shortMonthNames().size(), 12);
    // Months count from 1, and a number past 12 gives an empty name instead of an error.
    EXPECT_TRUE(RussianLocale::monthName(13).isEmpty());
    // The joined text checks order and captions together, including where each "&" marks the
    // shortcut letter, which may be inside the word.
    EXPECT_EQ(RussianLocale::standardButtonCaptions().join(u','),
              u"&OK,&1. Да,&2. Нет,Пре&рвать,&Повторить,&Игнорировать,&Отменить,&Справка"_s);
    EXPECT_EQ(RussianLocale::buttonCaption(RussianLocale::Help), u"&Справка"_s);
}

} // namespace
