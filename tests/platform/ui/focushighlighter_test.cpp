/*
 * Checks that the input field with the focus gets a highlight colour and that the one before it
 * gets its own colour back. The fixture shows a window with a required field, a plain field and a
 * check box, then attaches a highlighter with the program's settings; the tests move the focus and
 * read palettes. Two tests need no window: they pin the order of the colour bytes and the settings
 * themselves.
 */
#include "platform/ui/focushighlighter.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class FocusHighlighterTest : public ::testing::Test
{
protected:
    // The window is shown and activated first, because a widget in an inactive window does not get
    // the focus. The required mark is set before the highlighter is created. The normal colour is
    // read from the plain field before a test focuses it, so it is a colour without highlight.
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        required = new QLineEdit(&window);
        plain = new QLineEdit(&window);
        check = new QCheckBox(u"Флаг"_s, &window);
        layout->addWidget(required);
        layout->addWidget(plain);
        layout->addWidget(check);
        FocusHighlightClass::setRequired(required, true);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
        highlighter = new FocusHighlightClass(&window);
        highlighter->initForProgram();
        normalBase = plain->palette().color(QPalette::Base);
    }
    // Processes events after the move, so that work queued by the focus change is done before a
    // test reads colours.
    void focus(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    QWidget window;
    QLineEdit *required = nullptr;
    QLineEdit *plain = nullptr;
    QCheckBox *check = nullptr;
    FocusHighlightClass *highlighter = nullptr;
    QColor normalBase;
};

TEST(FocusHighlighterColours, ReadAsBlueGreenRed)
{
    // The lowest byte is red: 0xE0FFFF has blue E0, green FF and red FF, while QColor takes red
    // first.
    EXPECT_EQ(FocusHighlightClass::fromBgr(0xE0FFFF), QColor(0xFF, 0xFF, 0xE0));   // pale yellow
    EXPECT_EQ(FocusHighlightClass::fromBgr(0xE0E0FF), QColor(0xFF, 0xE0, 0xE0));   // pale pink
    // -1 stands for no colour, as in the box fill settings below.
    EXPECT_FALSE(FocusHighlightClass::fromBgr(-1).isValid());
}

TEST(FocusHighlighterSettings, ProgramSettingsInTheirOrder)
{
    const auto s = FocusHighlightClass::programSettings();
    EXPECT_TRUE(s.changeColor);
    EXPECT_EQ(s.backgroundColor, 0xE0FFFF);
    EXPECT_FALSE(s.useBoldText);
    EXPECT_EQ(s.backgroundColorRequired, 0xE0E0FF);
    EXPECT_FALSE(s.displayBox);
    EXPECT_EQ(s.boxFillColor, -1);
    EXPECT_EQ(s.boxBorderColor, 0);
    EXPECT_EQ(s.boxSize, 1);
    EXPECT_EQ(s.boxFillColorRequired, -1);
    EXPECT_EQ(s.boxBorderColorRequired, 0);
    EXPECT_FALSE(s.displayIndicator);
    EXPECT_EQ(s.indicatorColor, 0x808080);
    EXPECT_EQ(s.indicatorCharacter, u"»"_s);
    EXPECT_EQ(s.indicatorOffset, 8);
}

TEST_F(FocusHighlighterTest, TabbingMovesTheHighlightAndRestoresTheOld)
{
    focus(required);
    EXPECT_EQ(highlighter->highlighted(), required);
    // The required field gets backgroundColorRequired, 0xE0E0FF, instead of the general background
    // colour.
    EXPECT_EQ(required->palette().color(QPalette::Base), QColor(0xFF, 0xE0, 0xE0));

    focus(plain);
    EXPECT_EQ(highlighter->highlighted(), plain);
    EXPECT_EQ(plain->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xE0));
    EXPECT_EQ(required->palette().color(QPalette::Base), normalBase);
}

TEST_F(FocusHighlighterTest, ExcludedKindsChangeNothing)
{
    // The plain field is highlighted first, so that there is something to take back when the focus
    // goes to the check box.
    focus(plain);
    focus(check);
    // The check box gets no highlight, yet the old one is still removed; otherwise two controls
    // would seem to have the focus.
    EXPECT_EQ(highlighter->highlighted(), nullptr);
    EXPECT_EQ(plain->palette().color(QPalette::Base), normalBase);
    EXPECT_EQ(FocusHighlightClass::controlKind(check), 12);
    EXPECT_FALSE(highlighter->IsEligible(check));
}

TEST_F(FocusHighlighterTest, TouchKeyboardIsOffForTheProgram)
{
    EXPECT_FALSE(highlighter->screenKeyboardEnabled());
    // This one never gets initForProgram, so the keyboard is off by default and not only through
    // the program's settings.
    FocusHighlightClass other(&window);
    EXPECT_FALSE(other.screenKeyboardEnabled());
}

} // namespace
