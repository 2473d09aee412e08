/*
 * Checks what the counterparty list's model hands to its view: colours, icons and texts of single
 * cells, and the row order after clicks on the group header. Each test fills the table first and
 * opens the window afterwards, so the list reads finished data. Expected rows are compared by name
 * in displayed order, which covers both the filter of a tab and its sorting.
 */
#include <QApplication>
#include <QBrush>
#include <QIcon>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/clients.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "core/ui/coreprocedures.h"
#include "core/ui/coreresourcesregistration.h"
#include "core/ui/listprocedures.h"
#include "counterparties/ui/browse_client.h"
#include "counterparties/ui/counterpartiesprocedures.h"
#include "platform/markercolor.h"
#include "platform/ui/launcher.h"
#include "platform/ui/listview.h"
#include "tests/support/windowreset.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The counterparty list's cells and header sorts, as its list model gives them.
class BrowseClientListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        // The window is started by name through the launcher, so its resources and procedures have
        // to be registered before open().
        registerCoreWindowResources();
        registerCoreProcedures();
        registerListProcedures();
        registerCounterpartiesProcedures();
    }
    void TearDown() override
    {
        // Windows are deleted while the data folder is still set, since their lists read from it.
        deleteAllWindows();
        DataDictionary::setDataFolder({});
    }

    // The default INN has a correct check digit, so rows added without one keep the list's
    // ordinary colours.
    void add(const QString &name, qint32 group, quint8 home = 0, const QString &inn = u"7707083893"_s)
    {
        Clients c;
        c.PAY_1 = name;
        c.CVID = group;
        c.HOME = home;
        c.INN = inn;
        ASSERT_TRUE(m_tables.table<Clients>().value()->insert(c).ok());
    }
    Browse_Client *open()
    {
        return static_cast<Browse_Client *>(Launcher::instance().start(u"Browse_Client"_s, {u"0"_s}));
    }
    // Takes the name from column 1 of each row, in the order shown.
    static QStringList names(Browse_Client *w)
    {
        QStringList out;
        for (int r = 0; r < w->list()->model()->rowCount(); ++r)
            out << w->list()->model()->displayText(r, 1).trimmed();
        return out;
    }

    QTemporaryDir m_dir;
    TableManagers m_tables;
};

TEST_F(BrowseClientListTest, CellsShowChecksMarksAndMarkers)
{
    Clients c;
    c.PAY_1 = u"ООО Ромашка"_s;
    // With the weights 2, 4, 10, 3, 5, 9, 4, 6, 8 the first nine digits add up to 279, and 279 mod
    // 11 is 4, but the tenth digit is 0.
    c.INN = u"1234567890"_s;                    // fails its check
    c.BLACKLIS = 1;
    c.MARK = 3;
    c.COLOR = 4;
    ASSERT_TRUE(m_tables.table<Clients>().value()->insert(c).ok());
    add(u"ПАО Сбербанк"_s, 0);
    Browse_Client *w = open();
    ASSERT_NE(w, nullptr);
    WindowedListModel *m = w->list()->model();
    // The list opens sorted by name, so "ООО Ромашка" is row 0 and "ПАО Сбербанк" row 1.
    ASSERT_EQ(m->rowCount(), 2);
    // Cells are found by field number, because a field's number need not be its column's position.
    const int markerColumn = m->format().columnOfField(1);
    const int shortColumn = m->format().columnOfField(3);
    const int innColumn = m->format().columnOfField(5);
    // Gives the cell's colour as a number with red in the lowest byte, or -1 when the model
    // supplies none and the view's own colour applies.
    auto color = [&](int row, int column, int role) {
        const QVariant v = m->data(m->index(row, column), role);
        return v.isValid() ? Markers::fromQColor(v.value<QBrush>().color()) : -1;
    };
    const int marker = Markers::MarkerColor(4, 1);
    EXPECT_EQ(color(0, markerColumn, Qt::BackgroundRole), marker);
    // The marker keeps its colour on the selected row too, so the selection does not hide it.
    EXPECT_EQ(color(0, markerColumn, WindowedListModel::SelectedBackgroundRole), marker);
    // The marker cell is colour alone and has no text.
    EXPECT_EQ(m->displayText(0, markerColumn), QString());
    EXPECT_EQ(color(0, innColumn, Qt::ForegroundRole), 0x0000FF);                         // red
    EXPECT_EQ(color(0, innColumn, WindowedListModel::SelectedForegroundRole), 0x00FFFF);  // yellow
    EXPECT_TRUE(m->data(m->index(0, innColumn), Qt::DecorationRole).isValid());           // black-listed
    EXPECT_TRUE(m->data(m->index(0, shortColumn), Qt::DecorationRole).isValid());         // its flag
    // A counterparty that passes keeps the list's own colours.
    EXPECT_EQ(color(1, markerColumn, Qt::BackgroundRole), -1);
    EXPECT_EQ(color(1, innColumn, Qt::ForegroundRole), -1);
    EXPECT_FALSE(m->data(m->index(1, innColumn), Qt::DecorationRole).isValid());
    EXPECT_FALSE(m->data(m->index(1, shortColumn), Qt::DecorationRole).isValid());
}

TEST_F(BrowseClientListTest, GroupHeaderSortsWithinTheTab)
{
    // Names and groups are arranged so that the two orders differ: by name the groups run 2, 1, 2,
    // 1. The first and last rows are own firms.
    add(u"Альфа"_s, 2, 1);
    add(u"Бета"_s, 1);
    add(u"Гамма"_s, 2);
    add(u"Дельта"_s, 1, 1);
    Browse_Client *w = open();
    ASSERT_NE(w, nullptr);
    const int groupColumn = w->list()->format().columnOfField(11);
    ASSERT_GE(groupColumn, 0);
    EXPECT_EQ(names(w), (QStringList{u"Альфа"_s, u"Бета"_s, u"Гамма"_s, u"Дельта"_s}));
    w->list()->clickHeader(groupColumn);
    // Group 1 comes first, then group 2, and within a group the names stay in order.
    EXPECT_EQ(names(w), (QStringList{u"Бета"_s, u"Дельта"_s, u"Альфа"_s, u"Гамма"_s}));
    // The second click returns to the name order; it does not reverse the groups, which would put
    // Альфа and Гамма ahead of Бета.
    w->list()->clickHeader(groupColumn);
    EXPECT_EQ(names(w), (QStringList{u"Альфа"_s, u"Бета"_s, u"Гамма"_s, u"Дельта"_s}));

    // In the own firms' tab the sort keeps to the tab's rows.
    w->selectTab(Browse_Client::FirmsTab);
    EXPECT_EQ(names(w), (QStringList{u"Альфа"_s, u"Дельта"_s}));
    w->list()->clickHeader(groupColumn);
    // Дельта is in group 1 and Альфа in group 2, so sorting swaps the two firms without letting
    // the other rows in.
    EXPECT_EQ(names(w), (QStringList{u"Дельта"_s, u"Альфа"_s}));
    // A new tab sorts in its own key again.
    w->selectTab(Browse_Client::AllTab);
    // Field 0 means that no header sort is in force, so the one clicked on the firms' tab has not
    // carried over.
    EXPECT_EQ(w->list()->sortField(), 0);
    EXPECT_EQ(names(w), (QStringList{u"Альфа"_s, u"Бета"_s, u"Гамма"_s, u"Дельта"_s}));
}

} // namespace
