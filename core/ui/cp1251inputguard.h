#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

// Refuses, at the entry field, characters that code page 1251 cannot hold
// (the bank exchange file and the office templates carry the texts in it):
// the refused characters are taken out again and a message names the first.
// Only what the user types or pastes is checked. Attach one guard per
// field; it lives as the field's child.
class Cp1251InputGuard final : public QObject
{
    Q_OBJECT

public:
    static Cp1251InputGuard *attach(QLineEdit *field);
    static Cp1251InputGuard *attach(QPlainTextEdit *field);

    // The message for a refused character.
    static QString refusalText(const QString &character);

private:
    explicit Cp1251InputGuard(QObject *field);
    void checkLine();
    void checkPlain();

    QPointer<QLineEdit> m_line;
    QPointer<QPlainTextEdit> m_plain;
    bool m_restoring = false;
};
