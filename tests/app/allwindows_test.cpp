// Every window the program registers, opened as its menu command opens it,
// at 70 %, 100 % and 150 %: no visible label, check box, button, tab or
// fixed-capacity entry narrower than its text, no caption wider than its
// window, and every fixed-picture column of a list as wide as its widest value.
#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/programprocedures.h"
#include "core/datadictionary.h"
#include "core/vesk.h"
#include "core/opendatafolder.h"
#include "core/programstartup.h"
#include "payments/ui/form_vesk.h"
#include "platform/picture.h"
#include "platform/table.h"
#include "platform/textsizing.h"
#include "platform/ui/contentfit.h"
#include "platform/ui/fontscaling.h"
#include "platform/ui/launcher.h"
#include "platform/ui/listview.h"
#include "platform/ui/windowprocedure.h"
#include "platform/ui/windowregistry.h"
#include "support/scriptedmessagebox.h"
#include "support/windowreset.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void expectWhole(WindowProcedure *window, const QString &started)
{
    const QString name = window->procedureName();
    for (const ContentFit::Cut &cut : ContentFit::cutWidgets(window))
        ADD_FAILURE() << started.toStdString() << " / " << name.toStdString() << ": " << cut.widget.toStdString()
                      << " is " << cut.width << " px wide, its text needs " << cut.needed;
    for (ListView *list : window->findChildren<ListView *>()) {
        QTableView *table = list->table();
        const QFontMetrics fm(table->font());
        const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
        const ListFormat &format = list->format();
        for (int i = 0; i < format.columns.size(); ++i) {
            const ListColumn &c = format.columns.at(i);
            const Picture picture = Picture::parse(c.picture);
            if (c.width <= 0 || c.icon || !TextSizing::hasFixedWidth(picture))
                continue;
            EXPECT_GE(table->columnWidth(i), TextSizing::pictureAdvance(picture, fm) + margin)
                << name.toStdString() << ": column \"" << c.header.toStdString() << "\" (" << c.picture.toStdString()
                << ")";
        }
    }
}

class AllWindows : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        setLfPath(m_dir.filePath(u"lf.dat"_s));
        resetWindows();
        // The sizes are those of 100 % before any scale is applied.
        (void)AnyFontClass::baseFont();
        AnyFontClass::setProgramScale(GetParam());
        AnyFontClass::setAppFont(GetParam(), true);
        ASSERT_TRUE(openDataFolder().ok());
        registerProgramProcedures();
        m_boxes.answerDefaultWhenEmpty();
    }
    void TearDown() override
    {
        closeAll();
        Launcher::instance().reset();
        AnyFontClass::setProgramScale(AnyFontClass::BaseScale);
        AnyFontClass::setAppFont(AnyFontClass::BaseScale, true);
        setLfPath({});
        DataDictionary::setDataFolder({});
    }
    static void closeAll()
    {
        WindowProcedure::setCloseAllFlag(true);
        Launcher::instance().closeAll();
        QApplication::processEvents();
        WindowProcedure::setCloseAllFlag(false);
    }

    QTemporaryDir m_dir;
    ScriptedMessageBox m_boxes;
};

TEST_P(AllWindows, ShowEveryValueWhole)
{
    const QStringList names = Launcher::instance().registeredNames();
    ASSERT_FALSE(names.isEmpty());
    int opened = 0;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // A menu command starts it; a form that only answers a caller opens
        // as its callers open it: for a new record, or with a document.
        if (!Launcher::instance().start(name)) {
            const QList<std::pair<int, std::any>> requests{
                {Request::Insert, std::any()}, {Request::Insert, VeskFormCall{}}, {Request::Change, TableRow<Vesk>{}}};
            for (const auto &[request, payload] : requests) {
                ProcedureCall call;
                call.name = name;
                call.request = request;
                call.payload = payload;
                if (Launcher::instance().call(std::move(call)))
                    break;
            }
        }
        QApplication::processEvents();
        for (WindowProcedure *w : Launcher::instance().openWindows()) {
            ++opened;
            expectWhole(w, name);
            // Checks that show more fields (an own firm's flags) leave them whole too.
            for (QCheckBox *check : w->findChildren<QCheckBox *>()) {
                if (!check->isVisible() || !check->isEnabled())
                    continue;
                check->click();
                QApplication::processEvents();
                expectWhole(w, name + u" after \""_s + check->text() + u'"');
            }
        }
        closeAll();
    }
    EXPECT_GT(opened, 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, AllWindows, ::testing::Values(8, 11, 16),
                         [](const ::testing::TestParamInfo<int> &info) { return "Scale" + std::to_string(info.param); });

} // namespace
