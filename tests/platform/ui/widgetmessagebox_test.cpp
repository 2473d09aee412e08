/*
 * Puts real message boxes on screen through WidgetMessageBox and answers them from inside the
 * event loop that show() runs. A test first arms whenBoxShows, then calls show(), which returns
 * only after the timer callback has ended the box. The callback copies what the box looked like
 * into a SeenBox, so the checks can run after show() has returned.
 */
#include "platform/ui/widgetmessagebox.h"

#include <functional>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ui/contentfit.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    Qt::TextFormat format = Qt::AutoText;
};

// The events go straight to the widget and are handled before sendEvent returns, so the box needs
// no keyboard focus and the stack-allocated events are still alive.
void pressKey(QWidget *w, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Looks at the box once it is up, then acts on it.
void whenBoxShows(SeenBox &seen, std::function<void(QMessageBox *)> act)
{
    // The timer fires after this function has returned, so act is captured by copy, while seen is
    // a reference and must live until show() returns.
    QTimer::singleShot(0, [&seen, act] {
        QMessageBox *box = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                box = b;
        // On failure this leaves only the lambda, before the null box is used.
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.format = box->textFormat();
        for (QAbstractButton *b : box->buttons())
            seen.buttons.append(b->text());
        if (box->defaultButton())
            seen.defaultButton = box->defaultButton()->text();
        act(box);
    });
}

TEST(WidgetMessageBox, ShowsCustomButtonsAndAnswersTheNumberPressed)
{
    WidgetMessageBox handler;
    MessageRequest r;
    r.caption = u"Вопрос"_s;
    // The bar separates lines here and separates buttons in customButtons; the tags must come out
    // as typed, which is why the format is checked to be plain text.
    r.text = u"Строка 1|<b>Строка 2</b>"_s;
    r.icon = MessageIcon::Question;
    r.buttons = MessageButtons::Custom;
    r.customButtons = u"&1. Первый|&2. Второй|&3. Третий"_s;
    // Buttons count from one: 2 makes the second button the default, and pressing 3 answers 3.
    r.defaultButton = 2;

    SeenBox seen;
    // The number alone chooses its button.
    whenBoxShows(seen, [](QMessageBox *box) { pressKey(box, Qt::Key_3, u"3"_s); });
    EXPECT_EQ(handler.show(r), 3);
    EXPECT_EQ(seen.title, u"Вопрос"_s);
    EXPECT_EQ(seen.text, u"Строка 1\n<b>Строка 2</b>"_s);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons.size(), 3);
    EXPECT_TRUE(seen.buttons.contains(u"&3. Третий"_s));
    EXPECT_EQ(seen.defaultButton, u"&2. Второй"_s);
}

// The text is far shorter than the caption, so a box sized by its text alone would be too narrow.
TEST(WidgetMessageBox, IsAtLeastAsWideAsItsCaption)
{
    WidgetMessageBox handler;
    MessageRequest r;
    r.caption = u"Изменить прохождение банка по документу и по выписке ?"_s;
    r.text = u"Да ?"_s;
    r.buttons = MessageButtons::YesNo;
    SeenBox seen;
    int width = 0;
    int caption = 0;
    whenBoxShows(seen, [&](QMessageBox *box) {
        width = box->width();
        caption = ContentFit::captionWidth(box);
        box->reject();
    });
    handler.show(r);
    EXPECT_GT(caption, 0);
    EXPECT_GE(width, caption);
}

// Return takes the default button, No. Escape must answer No even when the default is Yes, so the
// default is switched before the second show(). The third run clicks Yes by its label.
TEST(WidgetMessageBox, QuestionDefaultsToNoAndEscapeIsNo)
{
    WidgetMessageBox handler;
    MessageRequest r;
    r.caption = u"Вопрос"_s;
    r.text = u"Продолжить ?"_s;
    r.icon = MessageIcon::Question;
    r.buttons = MessageButtons::YesNo;
    r.defaultButton = MessageAnswer::No;

    SeenBox seen;
    whenBoxShows(seen, [](QMessageBox *box) { pressKey(box, Qt::Key_Return); });
    EXPECT_EQ(handler.show(r), MessageAnswer::No);
    EXPECT_EQ(seen.defaultButton, u"&2. Нет"_s);

    SeenBox again;
    whenBoxShows(again, [](QMessageBox *box) { pressKey(box, Qt::Key_Escape); });
    r.defaultButton = MessageAnswer::Yes;
    EXPECT_EQ(handler.show(r), MessageAnswer::No);

    SeenBox yes;
    whenBoxShows(yes, [](QMessageBox *box) {
        for (QAbstractButton *b : box->buttons())
            if (b->text() == u"&1. Да"_s)
                b->click();
    });
    EXPECT_EQ(handler.show(r), MessageAnswer::Yes);
}

TEST(WidgetMessageBox, InstallMakesItTheProcessHandler)
{
    // The cast gives null both for no handler and for one of another type, so either may be in
    // place beforehand.
    EXPECT_EQ(dynamic_cast<WidgetMessageBox *>(messageBoxHandler()), nullptr);
    installWidgetMessageBox();
    EXPECT_NE(dynamic_cast<WidgetMessageBox *>(messageBoxHandler()), nullptr);
    setMessageBoxHandler(nullptr);
}

} // namespace
