#pragma once

#include "platform/ui/windowprocedure.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

// What a caller hands to the text editor window ("EditText") as its payload:
// the field's text and its size in characters. The answer is 1 with the
// saved text (a QString) or 2 when the window closed without saving. With
// the view request (6) the text is read only.
struct EditTextRequest
{
    QString text;
    int size = 250;
    // Refuse characters that code page 1251 cannot hold.
    bool cp1251Only = false;
};

// The text editor window for one long text field: the entry, a counter of
// the characters used against the field's size and a read-only copy of the
// text with every Latin letter in red. "Клавиатура" starts the desktop's
// on-screen keyboard (ScreenKeyboard).
class EditText final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit EditText(const ProcedureCall &call, QWidget *parent = nullptr);
    ~EditText() override;

    QPlainTextEdit *entry() const { return m_entry; }
    QTextBrowser *view() const { return m_view; }
    QLabel *counter() const { return m_counter; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *keyboardButton() const { return m_keyboard; }
    bool isViewOnly() const { return request() == Request::View; }

    // Brings the counter and the coloured copy up to date.
    void updateViews();
    // "Сохранить".
    void save();

protected:
    bool setUp() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EditTextRequest m_request;
    QString m_builtFrom;
    bool m_built = false;
    QLabel *m_counter = nullptr;
    QPlainTextEdit *m_entry = nullptr;
    QTextBrowser *m_view = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_keyboard = nullptr;
};
