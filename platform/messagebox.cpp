/*
 * Routes message boxes to the one handler installed for the process. showMessage, askYesNo and
 * askButtons each fill a MessageRequest and pass it to showMessageBox, which asks
 * messageBoxHandler for the current handler at the time of the call. With none installed, the
 * fallback answers at once from the request itself and logs the box to stderr.
 */
#include "platform/messagebox.h"

#include <atomic>
#include <cstdio>

#include "platform/russianlocale.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const char *iconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return "information";
    case MessageIcon::Warning: return "warning";
    case MessageIcon::Question: return "question";
    case MessageIcon::Error: return "error";
    }
    return "";
}

// Used while no window layer is installed (command-line tools, early
// start-up): nobody can answer, so the default is taken and the box is
// written where a developer sees it.
class FallbackHandler final : public MessageBoxHandler
{
public:
    int show(const MessageRequest &request) override
    {
        const int answer = request.effectiveDefault();
        const QString line = u"[message box, "_s + QLatin1StringView(iconName(request.icon)) + u"] "_s
            + request.caption + u": "_s + request.text + u" ["_s + request.buttonCaptions().join(u'|')
            + u"] -> "_s + QString::number(answer) + u'\n';
        std::fputs(line.toUtf8().constData(), stderr);
        std::fflush(stderr);
        return answer;
    }
};

FallbackHandler g_fallback;
// Null stands for the fallback. Only the pointer is kept, so an installed handler must outlive its
// time here and be replaced before it is destroyed.
std::atomic<MessageBoxHandler *> g_handler{nullptr};

} // namespace

MessageBoxHandler::~MessageBoxHandler() = default;

QString MessageRequest::displayText() const
{
    QString shown = text;
    shown.replace(u'|', u'\n');
    return shown;
}

QStringList MessageRequest::buttonCaptions() const
{
    switch (buttons) {
    case MessageButtons::Ok:
        return {RussianLocale::buttonCaption(RussianLocale::Ok)};
    case MessageButtons::YesNo:
        return {RussianLocale::buttonCaption(RussianLocale::Yes), RussianLocale::buttonCaption(RussianLocale::No)};
    case MessageButtons::Custom:
        // split keeps empty parts, so the position of a caption always matches the button number
        // returned as the answer.
        return customButtons.split(u'|');
    }
    return {};
}

int MessageRequest::effectiveDefault() const
{
    const int count = int(buttonCaptions().size());
    // With two buttons, a default of 0 gives 1 and a default of 5 gives 2.
    if (defaultButton < 1)
        return 1;
    return defaultButton > count ? count : defaultButton;
}

MessageBoxHandler *setMessageBoxHandler(MessageBoxHandler *handler)
{
    // The result is nullptr when the fallback was in use; passing it back later restores that
    // state.
    return g_handler.exchange(handler);
}

MessageBoxHandler *messageBoxHandler()
{
    // Loaded once, so the null test and the returned pointer agree even if the handler is swapped
    // in between.
    MessageBoxHandler *handler = g_handler.load();
    return handler ? handler : &g_fallback;
}

int showMessageBox(const MessageRequest &request)
{
    return messageBoxHandler()->show(request);
}

void showMessage(const QString &text, const QString &caption)
{
    MessageRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = MessageIcon::Warning;
    request.buttons = MessageButtons::Custom;
    request.customButtons = u"&1. Закрыть"_s;
    showMessageBox(request);
}

bool askYesNo(const QString &text, const QString &caption, DefaultAnswer defaultAnswer)
{
    MessageRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = MessageIcon::Question;
    request.buttons = MessageButtons::YesNo;
    request.defaultButton = defaultAnswer == DefaultAnswer::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    // A box closed without a button answers 0, which counts as not agreed.
    return showMessageBox(request) == MessageAnswer::Yes;
}

int askButtons(const QString &text, const QString &caption, const QString &buttons, int defaultButton,
               MessageIcon icon)
{
    MessageRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    request.buttons = MessageButtons::Custom;
    request.customButtons = buttons;
    request.defaultButton = defaultButton;
    return showMessageBox(request);
}
