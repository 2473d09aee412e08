#pragma once

#include <QString>
#include <QStringList>

// Every message box of the program goes through the one handler installed
// here: the window layer installs the real one, tests install a scripted one
// (tests/support/scriptedmessagebox.h) that answers them.
//
// Boxes are shown on the GUI thread only. Code on a worker thread does not
// show boxes: it passes its error back (Result/Error) and the GUI thread shows it.

enum class MessageIcon { Information, Warning, Question, Error };

enum class MessageButtons {
    Ok,      // one button "&OK"
    YesNo,   // "&1. Да" and "&2. Нет"
    Custom,  // MessageRequest::customButtons
};

// Answers of show(): the 1-based number of the button pressed, in the order
// of MessageRequest::buttonCaptions(); 0 when the box closed without a button.
namespace MessageAnswer {
inline constexpr int None = 0;
inline constexpr int Ok = 1;
inline constexpr int Yes = 1;
inline constexpr int No = 2;
} // namespace MessageAnswer

struct MessageRequest
{
    QString caption;
    // Kept raw, with "|" for line breaks, so tests compare it as written.
    QString text;
    MessageIcon icon = MessageIcon::Warning;
    MessageButtons buttons = MessageButtons::Ok;
    // For Custom: the captions joined by "|", "&1. Да|&2. Нет|&3. Отмена".
    QString customButtons;
    // The 1-based number of the button preselected (and answered by a box
    // that cannot be shown).
    int defaultButton = 1;
    // The text in a fixed-pitch face, so that padded labels line up, and
    // selectable for copying.
    bool fixedPitch = false;

    // The text as shown: every "|" becomes a line break.
    QString displayText() const;
    QStringList buttonCaptions() const;
    // defaultButton clamped to the buttons there are.
    int effectiveDefault() const;
};

class MessageBoxHandler
{
public:
    virtual ~MessageBoxHandler();
    // Shows the box and returns the answer (see MessageAnswer).
    virtual int show(const MessageRequest &request) = 0;
};

// Installs the handler of the process (not owned; nullptr for the fallback,
// which answers the default button and writes the box to stderr). Returns the
// handler installed before.
MessageBoxHandler *setMessageBoxHandler(MessageBoxHandler *handler);
// The installed handler, or the fallback.
MessageBoxHandler *messageBoxHandler();

// Shows a request through the current handler.
int showMessageBox(const MessageRequest &request);

// Information and failures: warning icon, one button "&1. Закрыть".
void showMessage(const QString &text, const QString &caption = QStringLiteral("Сообщение"));

enum class DefaultAnswer { No, Yes };

// A question with Yes and No; true only for Yes. No is preselected unless
// told otherwise.
bool askYesNo(const QString &text, const QString &caption = QStringLiteral("Вопрос"),
              DefaultAnswer defaultAnswer = DefaultAnswer::No);

// A box with numbered buttons "&1. ...|&2. ..."; returns the number pressed
// (0 when closed without one).
int askButtons(const QString &text, const QString &caption, const QString &buttons, int defaultButton = 1,
               MessageIcon icon = MessageIcon::Question);
