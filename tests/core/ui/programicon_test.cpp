/*
 * Checks that the program's picture names and theme icon names resolve to icons that really paint
 * something. The first test sends a list of names through named() and looks at the rendered
 * pixels, since an icon object may exist and still draw nothing. The second follows the fallbacks
 * of themed() and the null result for unknown names. Each test calls setUpTheme() itself, so
 * either can run alone.
 */
#include "platform/ui/programicon.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every picture the windows name shows something on a desktop without an
// icon theme of its own (a bare X server), as the program sets it up.
TEST(ProgramIcon, EveryPictureTheWindowsNameShowsSomething)
{
    ProgramIcon::setUpTheme();
    const QStringList names{
        u"Ok.ico"_s,       u"Cancel.ico"_s,     u"~exclude.ico"_s, u"~calendar.ico"_s, u"~fix.ico"_s,
        u"select.ico"_s,   u"~select.ico"_s,    u"print.ico"_s,    u"~print32.ico"_s,  u"below.ico"_s,
        u"~below.ico"_s,   u"above.ico"_s,      u"GoToWeb.ico"_s,  u"~z_view1.ico"_s,  u"~z_Calcul.ico"_s,
        u"~lock1.ico"_s,   u"~edit.ico"_s,      u"~check.ico"_s,   u"~uncheck.ico"_s,  u"~add.ico"_s,
        u"~Restore.ico"_s, u"~Flag1.ico"_s,     u"~Flag2.ico"_s,   u"~Flag3.ico"_s,    u"~Flag4.ico"_s,
        u"upload.ico"_s,   u"true.ico"_s,       u"false.ico"_s,    u"flag_r.ico"_s,    u"default.ico"_s,
        u"cut.ico"_s,      u"backspace.ico"_s,  u"Copy.ico"_s,     u"~z_smsel.ico"_s,  u"~start.ico"_s,
        u"~plus2.ico"_s,   u"~Minus.ico"_s,     u"~period.ico"_s,  u"~calc.ico"_s,     u"~Enterprise.ico"_s,
        u"~Client1.ico"_s, u"z_refresh.ico"_s,  u"z_color.ico"_s,  u"z_About.ico"_s,   u"tree.ico"_s,
        u"travel.ico"_s,   u"repeat.ico"_s,     u"Pen3.ico"_s,     u"insert.ico"_s,    u"document.ico"_s,
        u"delete.ico"_s,   u"change.ico"_s,     u"cloud.ico"_s,    u"clients.ico"_s,   u"briefcase.ico"_s,
        u"bank.ico"_s,     u"KeyBoard.ico"_s,   u"GrClient.ico"_s,
    };
    for (const QString &name : names) {
        // A failed EXPECT does not stop the loop, so the trace is what ties each failure to its
        // picture name.
        SCOPED_TRACE(name.toStdString());
        const QIcon icon = ProgramIcon::named(name);
        const QImage image = icon.pixmap(16).toImage();
        EXPECT_FALSE(image.isNull());
        // Something is drawn, not a blank square.
        bool drawn = false;
        // Both loop conditions test drawn, so the scan ends at the first pixel with alpha above 0.
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(drawn);
    }
}

TEST(ProgramIcon, ThemeNamesFallBackToTheirSymbolicVariantThenToTheProgramsOwn)
{
    ProgramIcon::setUpTheme();
    // Adwaita ships this one only as "-symbolic".
    EXPECT_FALSE(ProgramIcon::themed({u"object-select"_s}).isNull());
    EXPECT_TRUE(ProgramIcon::themed({u"no-such-icon-anywhere"_s}).isNull());
    // The same unknown name as in the line above now gives an icon, so it can only come from the
    // second argument.
    EXPECT_FALSE(ProgramIcon::themed({u"no-such-icon-anywhere"_s}, u":/icons/orlam.svg"_s).isNull());
    EXPECT_TRUE(ProgramIcon::named(u"no-such-picture.ico"_s).isNull());
}

} // namespace
