/*
 * Builds the flat list of lines that stands for a two-level tree and changes it in place when a
 * group is opened or closed. A full load reads the groups, then the members of the open ones,
 * while a closed group is only probed for a first member to choose its look. The set of open
 * groups lives apart from the lines: loading reads it, and opening and closing lines keep it up to
 * date.
 */
#include "counterparties/clienttree.h"

#include <cstdlib>

#include "core/clients.h"
#include "core/cvid.h"
#include "core/tablemanagers.h"
#include "counterparties/clientrequisites.h"
#include "platform/fieldtext.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kOpenGroupColor = 0x000080;     // RGB (128, 0, 0)
constexpr int kClosedGroupColor = 0x800080;   // RGB (128, 0, 128)
constexpr int kExcludedColor = 0x808080;      // RGB (128, 128, 128)

ClientTree::Line clientLine(const TableRow<Clients> &row)
{
    const Clients &c = row.rec;
    ClientTree::Line line;
    line.text = u" "_s + FieldText::clip(ClientRequisites(c, 4));
    // Exclusion outranks the enterprise mark: a record with both flags gets the excluded icon and
    // the grey text.
    line.icon = c.BLACKLIS ? ClientTree::ExcludedIcon : c.HOME ? ClientTree::EnterpriseIcon : ClientTree::ClientIcon;
    line.textColor = c.BLACKLIS ? kExcludedColor : -1;
    line.level = ClientTree::Client;
    line.id = row.rowId;
    line.group = c.CVID;
    return line;
}

} // namespace

Result<QList<ClientTree::Line>> ClientTree::members(TableManagers &tables, qint32 group, bool firstOnly)
{
    QList<Line> out;
    auto clients = tables.table<Clients>();
    if (!clients)
        return clients.error();
    Clients bound;
    bound.CVID = group;
    // The same record is both bounds with one key part compared, so the range holds just the
    // counterparties whose CVID equals the group.
    KeyRead<Clients> read{.key = Clients::BY_VID, .lower = &bound, .lowerParts = 1, .upper = &bound, .upperParts = 1};
    if (!m_mask.isEmpty())
        read.filter = [this](const Clients &c) {
            return FieldText::wildcardMatch(m_mask, FieldText::clip(c.PAY_1));
        };
    if (firstOnly)
        read.limit = 1;
    auto r = clients.value()->forEach(read, [&](const TableRow<Clients> &row) {
        out.push_back(clientLine(row));
        // Returning false stops the walk, so a probe ends at the first member that passes the
        // mask.
        return !firstOnly;
    });
    if (!r)
        return r.error();
    return out;
}

Result<void> ClientTree::load(TableManagers &tables, bool expandAll)
{
    QList<Line> lines;
    Line root;
    root.text = u" Группы контрагентов"_s;
    root.icon = ClosedGroupIcon;
    lines.push_back(root);

    auto groups = tables.table<CVid>();
    if (!groups)
        return groups.error();
    // The groups are collected first, so the reads of their members do not run inside the walk
    // over the groups.
    QList<CVid> all;
    auto r = groups.value()->forEach(KeyRead<CVid>{.key = CVid::BY_NAME}, [&](const TableRow<CVid> &row) {
        all.push_back(row.rec);
        return true;
    });
    if (!r)
        return r.error();

    for (const CVid &g : std::as_const(all)) {
        Line line;
        line.text = u" "_s + FieldText::clip(g.NAME);
        line.id = g.NUMBER;
        line.group = g.NUMBER;
        if (expandAll)
            m_openGroups.insert(g.NUMBER);
        if (m_openGroups.contains(g.NUMBER)) {
            auto found = members(tables, g.NUMBER, false);
            if (!found)
                return found.error();
            line.level = OpenGroup;
            line.open = true;
            line.icon = OpenGroupIcon;
            line.textColor = kOpenGroupColor;
            lines.push_back(line);
            lines.append(found.value());
            continue;
        }
        auto first = members(tables, g.NUMBER, true);
        if (!first)
            return first.error();
        const bool hasMembers = !first->isEmpty();
        // A group without members takes the level and look of an open one, but its open flag stays
        // false.
        line.level = hasMembers ? ClosedGroup : OpenGroup;
        line.icon = hasMembers ? ClosedGroupIcon : OpenGroupIcon;
        line.textColor = hasMembers ? kClosedGroupColor : kOpenGroupColor;
        lines.push_back(line);
    }
    // The lines are replaced only here, so a failed load leaves the earlier tree on view.
    m_lines = lines;
    return {};
}

Result<bool> ClientTree::openLine(TableManagers &tables, int index)
{
    if (index < 0 || index >= m_lines.size())
        return false;
    Line &line = m_lines[index];
    // The flag decides, not the level, because a group without members has the OpenGroup level
    // while it is not open.
    if ((line.level != OpenGroup && line.level != ClosedGroup) || line.open)
        return false;
    // Members are read before the line is touched, so a failed read leaves the group closed.
    auto found = members(tables, qint32(line.id), false);
    if (!found)
        return found.error();
    line.level = OpenGroup;
    line.open = true;
    line.icon = OpenGroupIcon;
    line.textColor = kOpenGroupColor;
    m_openGroups.insert(qint32(line.id));
    // Inserting may move the list's storage, so the reference to the line is not used from here
    // on. With the group at index 3, its members go to 4, 5 and so on.
    int at = index + 1;
    for (const Line &m : found.value())
        m_lines.insert(at++, m);
    return true;
}

bool ClientTree::closeLine(int index)
{
    if (index < 0 || index >= m_lines.size())
        return false;
    Line &line = m_lines[index];
    if ((line.level != OpenGroup && line.level != ClosedGroup) || !line.open)
        return false;
    line.open = false;
    m_openGroups.remove(qint32(line.id));
    int removed = 0;
    // Members follow their group directly, so the run of Client lines ends at the next group or at
    // the end of the list.
    while (index + 1 < m_lines.size() && m_lines.at(index + 1).level == Client) {
        m_lines.removeAt(index + 1);
        ++removed;
    }
    // The count of removed lines tells whether the group had members, without another read of the
    // table. The line is reached by index again because the removals may have moved it.
    m_lines[index].level = removed > 0 ? ClosedGroup : OpenGroup;
    m_lines[index].icon = removed > 0 ? ClosedGroupIcon : OpenGroupIcon;
    m_lines[index].textColor = removed > 0 ? kClosedGroupColor : kOpenGroupColor;
    return true;
}

int ClientTree::find(int level, qint64 id) const
{
    // Comparing absolute levels finds a group whether it is shown open (1) or closed (-1), while a
    // counterparty (2) with the same id does not match.
    for (int i = 0; i < m_lines.size(); ++i)
        if (std::abs(m_lines.at(i).level) == std::abs(level) && m_lines.at(i).id == id)
            return i;
    return -1;
}
