/*
 * Checks how RelationManager decides whether a parent record may be deleted. Groups are parents
 * and members are children, both kept in one database file and linked by two relations of which
 * only one restricts. The tests insert rows, keep their row ids and the numbered buffers, and pass
 * both to remove, which looks for children through the relation list.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/relationmanager.h"
#include "platform/table.h"

using namespace Qt::StringLiterals;

namespace {

// The parent record. Its NUMBER is what a member's GROUP and OTHER hold.
struct Group
{
    qint32 NUMBER = 0;
    QString NAME;
    static const TableDef &table()
    {
        static const TableDef def{
            .label = "Group",
            .prefix = "GRP",
            .file = "rel.dat",
            .innerName = "Groups",
            .fields = {{"NUMBER", FieldType::Int32}, {"NAME", FieldType::Text, 20}},
            .keys = {{.name = "BY_NUMBER", .parts = {{0}}, .primary = true, .unique = true, .autoNumber = 1, .description = ""}},
        };
        return def;
    }
    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.NUMBER);
        v(self.NAME);
    }
    bool operator==(const Group &) const = default;
};

// A member names its group (restricted) and, loosely, a second group.
struct Member
{
    qint32 ID = 0;
    qint32 GROUP = 0;
    qint32 OTHER = 0;
    static const TableDef &table()
    {
        // BY_GROUP and BY_OTHER start with the field that points to a group, so the children of a
        // group lie together in the key. BY_GROUP adds ID to keep them in a fixed order.
        static const TableDef def{
            .label = "Member",
            .prefix = "MEM",
            .file = "rel.dat",
            .innerName = "Members",
            .fields = {{"ID", FieldType::Int32}, {"GROUP", FieldType::Int32}, {"OTHER", FieldType::Int32}},
            .keys = {{.name = "BY_ID", .parts = {{0}}, .primary = true, .unique = true, .autoNumber = 1, .description = ""},
                     {.name = "BY_GROUP", .parts = {{1}, {0}}, .optional = true, .description = ""},
                     {.name = "BY_OTHER", .parts = {{2}}, .optional = true, .description = ""}},
        };
        return def;
    }
    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.ID);
        v(self.GROUP);
        v(self.OTHER);
    }
    bool operator==(const Member &) const = default;
};

std::vector<RelationDef> relations()
{
    // Group's key 0 is paired with Member's 1 and then 2, the positions of both the fields GROUP
    // and OTHER and the keys BY_GROUP and BY_OTHER. The final flag marks the relation that
    // restricts. Reordering Member's fields or keys would break these numbers.
    return {{&Group::table(), 0, &Member::table(), 1, 1, true}, {&Group::table(), 0, &Member::table(), 2, 2, false}};
}

TEST(StorageRelation, RestrictRefusesDeletingAParentThatAChildNames)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"rel.dat"_s);
    Table<Group> groups;
    Table<Member> members;
    ASSERT_TRUE(groups.open(file).ok());
    ASSERT_TRUE(members.open(file).ok());
    // The zeros ask for automatic numbers, so after the inserts these buffers hold 1, 2 and 3.
    Group used{0, u"used"_s}, loose{0, u"loose"_s}, unused{0, u"unused"_s};
    auto usedId = groups.insert(used);
    auto looseId = groups.insert(loose);
    auto unusedId = groups.insert(unused);
    ASSERT_TRUE(usedId.ok() && looseId.ok() && unusedId.ok());
    // Becomes GROUP 1 and OTHER 2: "used" is named through the restricting relation, "loose" only
    // through the other one.
    Member m{0, used.NUMBER, loose.NUMBER};
    auto memberId = members.insert(m);
    ASSERT_TRUE(memberId.ok());

    RelationManager manager(Group::table(), relations());
    auto refused = manager.remove(groups, TableRow<Group>{usedId.value(), used});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().messageNo, 36);
    // The error names the child table that blocks the delete, not the parent's.
    EXPECT_EQ(refused.error().argValue(u"File"_s), u"rel.dat\\!Members"_s);
    EXPECT_TRUE(groups.fetchRow(usedId.value()).ok());
    // A refusal must also end any transaction that remove began, or later writes would join it.
    EXPECT_FALSE(groups.database()->inTransaction());

    // Only the restricted relation refuses; a group nobody names goes.
    EXPECT_TRUE(manager.remove(groups, TableRow<Group>{looseId.value(), loose}).ok());
    EXPECT_TRUE(manager.remove(groups, TableRow<Group>{unusedId.value(), unused}).ok());
    EXPECT_EQ(groups.fetchRow(unusedId.value()).error().code, int(RuntimeError::RecordNotFound));

    // Renumbering the parent leaves the child as it was (update action none).
    Group renumbered = used;
    renumbered.NUMBER = 99;
    // The first argument is the row as last read and the second the new content. The member keeps
    // GROUP 1 although no group has that number now.
    ASSERT_TRUE(groups.update({usedId.value(), used}, renumbered).ok());
    EXPECT_EQ(members.fetchRow(memberId.value())->rec, m);
    // With the child gone, the parent may go.
    ASSERT_TRUE(members.remove({memberId.value(), m}).ok());
    Group old = used;
    old.NUMBER = used.NUMBER;
    // Passes the renumbered buffer because the stored row now holds 99, and a row that differs
    // from the stored one counts as changed by someone else.
    EXPECT_TRUE(manager.remove(groups, TableRow<Group>{usedId.value(), renumbered}).ok());
}

TEST(StorageRelation, ChildTableNotYetCreatedHasNoChildren)
{
    QTemporaryDir dir;
    // No Member table is opened here, so the file holds groups only. The restricting relation must
    // treat the absent table as empty and not fail on it.
    Table<Group> groups;
    ASSERT_TRUE(groups.open(dir.filePath(u"rel.dat"_s)).ok());
    Group g{0, u"g"_s};
    auto id = groups.insert(g);
    ASSERT_TRUE(id.ok());
    RelationManager manager(Group::table(), relations());
    EXPECT_TRUE(manager.remove(groups, TableRow<Group>{id.value(), g}).ok());
}

} // namespace
