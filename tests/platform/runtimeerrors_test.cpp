/*
 * Checks the table that turns runtime error codes into Russian messages: some exact texts, codes
 * without a text, and the agreement between the list of codes and the texts.
 */
#include "platform/runtimeerrors.h"

#include <gtest/gtest.h>

namespace {

TEST(RuntimeErrors, TextsByCode)
{
    struct Case {
        int code;
        const char16_t *text;
    };
    const Case cases[] = {
        {RuntimeError::NoFileError, u"Файл не найден"},
        {RuntimeError::AccessDenied, u"Нет доступа"},
        {RuntimeError::RecordNotFound, u"Запись не найдена"},
        {RuntimeError::DuplicateKey, u"Недопустимое повторение ключа"},
        {RuntimeError::RecordChanged, u"Запись была изменена другим пользователем"},
        {RuntimeError::KeyTooLong, u"Длина ключа(индекса) превышает 245"},
        {RuntimeError::VariableNotFound, u"Не найдена переменная"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(runtimeErrorText(c.code), QString::fromUtf16(c.text));
    }
}

TEST(RuntimeErrors, UnknownCodesHaveNoText)
{
    // Zero, a negative number and gaps between known codes must all give an empty text, which is
    // how a caller recognises an unknown code.
    for (int code : {0, 1, 6, 34, 91, 799, 802, -5}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(runtimeErrorText(code).isEmpty());
    }
}

TEST(RuntimeErrors, EveryListedCodeHasAText)
{
    const QList<int> codes = runtimeErrorCodes();
    // Adding or removing a code means changing this count as well.
    EXPECT_EQ(codes.size(), 40);
    for (int code : codes) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(runtimeErrorText(code).isEmpty());
    }
}

} // namespace
