#pragma once

#include <QString>

// What the text editor window shows beside the text: the counter of the
// characters used against the field's size, and a copy of the text in which
// every Latin letter is red, so that letters typed in the wrong keyboard
// layout stand out in a Russian text.
class EditTextContent
{
public:
    // The most characters the window's own text holds.
    static constexpr int TextLimit = 255;
    // The most characters of the coloured copy's markup.
    static constexpr int MarkupLimit = 8192;

    // "Заполнение поля: N из M символов", N the length without trailing blanks.
    static QString counterText(const QString &text, int fieldSize);
    // The length that counts against the field's size.
    static int usedLength(const QString &text);
    // The coloured copy as rich text (empty for an empty text); the text
    // "Недостаточная длина RTF строки !" when it does not fit.
    static QString colouredMarkup(const QString &text);
    static bool isLatinLetter(QChar c);
    // The text the caller's field receives: line breaks become blanks,
    // trailing blanks go, cut to the field's size.
    static QString savedText(const QString &text, int fieldSize);
};
