/*
 * Checks how a message number and an error become the text of a message box, and how the reply
 * comes back to the caller. The error supplies values for the %Name placeholders of a numbered
 * message, with the text of its code filling in for a missing ErrorText; a scripted box then
 * records what would be shown and gives queued answers in place of a user. The manager is a single
 * instance, so its list of open windows is shared by the tests and has to be left empty.
 */
#include "platform/errormanager.h"

#include <gtest/gtest.h>

#include "platform/messagetable.h"
#include "platform/runtimeerrors.h"
#include "support/scriptedmessagebox.h"

using namespace Qt::Literals::StringLiterals;

namespace {

ErrorManager &em()
{
    return ErrorManager::instance();
}

TEST(ErrorManager, FillsPlaceholdersOfMessages)
{
    EXPECT_EQ(em().formatMessage(15, {{u"Message"_s, u"CLI:BY_NAME"_s}}),
              u"Добавление этой записи создает дублирование для ключа: CLI:BY_NAME"_s);
    EXPECT_EQ(em().formatMessage(36, {{u"File"_s, u"vesk.dat"_s}}),
              u"Эта запись связана с файлом vesk.dat. Удаление записи невозможно пока существует эта связь."_s);

    // The error carries its code and the number of the message to show. The 36 and its wording in
    // the expected text come from the code, while the file name and the other values come from the
    // arguments added here.
    Error corrupt(RuntimeError::FileCorrupt, 26);
    corrupt.arg(u"File"_s, u"CdKBK.dat"_s).arg(u"FileErrorCode"_s, u"11"_s).arg(u"FileError"_s, u"database disk image is malformed"_s);
    EXPECT_EQ(em().formatMessage(corrupt),
              u"Повреждена структура файла CdKBK.dat.|Ошибка: 36 - Поврежденный файл данных"
              u"|FileError: 11 - database disk image is malformed|"_s);
}

TEST(ErrorManager, ErrorTextDefaultsToTheCodeText)
{
    Error locked(RuntimeError::RecordLocked, 1);
    locked.arg(u"File"_s, u"vesk.dat"_s);
    EXPECT_EQ(em().formatMessage(locked),
              u"Ошибка: (Запись уже захвачена) возникла при доступе к файлу vesk.dat.  Возвращаемся к предыдущему окну."_s);

    // A given text wins; a code with no text falls back to the error's own text.
    Error given(RuntimeError::RecordLocked, 4);
    given.arg(u"ErrorText"_s, u"диск полон"_s);
    EXPECT_EQ(em().formatMessage(given), u"Возникла ошибка при создании записи. Ошибка: диск полон."_s);
    EXPECT_EQ(em().formatMessage(Error(12345, 4, u"disk I/O error"_s)),
              u"Возникла ошибка при создании записи. Ошибка: disk I/O error."_s);
}

TEST(ErrorManager, ValuesAreNotExpandedAgainAndUnknownPercentsStay)
{
    // A file name that looks like a placeholder is shown as it is.
    EXPECT_EQ(em().formatMessage(45, {{u"File"_s, u"%Message%Key.dat"_s}, {u"Message"_s, u"x"_s}}),
              u"Попытка работы с файлом (%Message%Key.dat) до его открытия"_s);
    // A lone percent sign and a name with no value stay as written; %Key alone is replaced.
    EXPECT_EQ(em().fillPlaceholders(u"100% %Unknown %Key"_s, Error().arg(u"Key"_s, u"K"_s)), u"100% %Unknown K"_s);
}

TEST(ErrorManager, ProcedureNamesTheCurrentWindow)
{
    const QString text = u"Ошибка в %Procedure"_s;
    EXPECT_EQ(em().fillPlaceholders(text, Error()), u"Ошибка в "_s);
    {
        // A scope keeps a window name in the list for its own lifetime, while a name added with
        // pushProcedure needs its own popProcedure. %Procedure shows the newest name.
        ErrorManager::ProcedureScope frame(u"Main"_s);
        ErrorManager::ProcedureScope list(u"Browse_Vesk"_s);
        em().pushProcedure(u"Form_Vesk"_s);
        EXPECT_EQ(em().fillPlaceholders(text, Error()), u"Ошибка в Form_Vesk"_s);
        // Windows may close out of order.
        em().popProcedure(u"Browse_Vesk"_s);
        // Browse_Vesk was taken out of the middle, so the newer Form_Vesk stays on top.
        EXPECT_EQ(em().procedures(), QStringList({u"Main"_s, u"Form_Vesk"_s}));
        em().popProcedure();
        EXPECT_EQ(em().currentProcedure(), u"Main"_s);
    }
    // The scope for Browse_Vesk closed after its name had been popped by hand, and the list still
    // ends up empty.
    EXPECT_TRUE(em().procedures().isEmpty());
}

TEST(ErrorManager, QuestionReturnsTheAnswer)
{
    ScriptedMessageBox boxes;
    // Answers are used up in the order queued, one for each box shown below.
    boxes.answer(MessageAnswer::Yes).answer(MessageAnswer::No).answer(MessageAnswer::None);
    Error autoinc(RuntimeError::DuplicateKey, 38);
    EXPECT_EQ(em().throwError(autoinc), MessageAnswer::Yes);
    EXPECT_EQ(em().throwMessage(11), MessageAnswer::No);
    // A box closed without a button is a No.
    EXPECT_EQ(em().throwMessage(41), MessageAnswer::No);

    ASSERT_EQ(boxes.count(), 3);
    const MessageRequest first = boxes.requests().at(0);
    EXPECT_EQ(first.caption, u"Ошибка автоматического увеличения"_s);
    EXPECT_EQ(first.text,
              u"Попытка автоматического нумерования этой записи привела к ошибке: Недопустимое повторение ключа. Попробовать еще раз ?"_s);
    EXPECT_EQ(first.icon, MessageIcon::Question);
    EXPECT_EQ(first.buttonCaptions(), QStringList({u"&1. Да"_s, u"&2. Нет"_s}));
    // No is preselected, in line with a box closed without a button counting as No.
    EXPECT_EQ(first.defaultButton, MessageAnswer::No);
}

TEST(ErrorManager, OtherLevelsShowOneButtonAndReturnTheLevel)
{
    ScriptedMessageBox boxes;
    // Four boxes follow, so four answers are queued. The caller gets the level of the message
    // back, not the button pressed.
    boxes.answer(1).answer(1).answer(1).answer(1);
    EXPECT_EQ(em().throwMessage(36, {{u"File"_s, u"vesk.dat"_s}}), MessageLevel::Notice);
    EXPECT_EQ(boxes.last().icon, MessageIcon::Warning);
    EXPECT_EQ(boxes.last().caption, u"Ошибка удаления связанной записи"_s);
    EXPECT_EQ(boxes.last().buttonCaptions(), QStringList({u"&1. Закрыть"_s}));

    EXPECT_EQ(em().throwMessage(29, {{u"File"_s, u"vesk.dat"_s}}), MessageLevel::Fatal);
    EXPECT_EQ(boxes.last().icon, MessageIcon::Error);
    EXPECT_EQ(em().throwMessage(45), MessageLevel::ProgramError);

    // A number outside the table still tells the user something.
    EXPECT_EQ(em().throwError(Error(RuntimeError::AccessDenied, 0)), MessageLevel::ProgramError);
    EXPECT_EQ(boxes.last().caption, u"Сообщение"_s);
    EXPECT_EQ(boxes.last().text, u"Нет доступа"_s);
}

} // namespace
