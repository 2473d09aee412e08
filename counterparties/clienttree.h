#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include "platform/result.h"

class TableManagers;

// The lines of the counterparty tree by groups: the root, the groups in name
// order and, under each open group, its counterparties in name order. The
// groups the user opened stay open across loads.
class ClientTree
{
public:
    // Picture slots of the lines.
    enum Icon { ClientIcon = 1, EnterpriseIcon = 2, OpenGroupIcon = 3, ExcludedIcon = 4, ClosedGroupIcon = 5 };
    // Levels: the root, a group shown open (or one without members), a group
    // shown closed that has members, a counterparty.
    enum Level { Root = 0, OpenGroup = 1, ClosedGroup = -1, Client = 2 };

    struct Line
    {
        QString text;
        int icon = 0;
        int level = Root;
        bool open = false;
        int textColor = -1;       // 0xBBGGRR; -1 the list's own
        qint64 id = 0;            // CVI:NUMBER of a group, the row of a counterparty
        qint32 group = 0;         // the group a counterparty line belongs to (its own number for a group)
    };

    // Names that do not match the mask ("*ТЕКСТ*", empty for all) are left
    // out; a group whose members all fail shows as a group without members.
    void setMask(const QString &mask) { m_mask = mask; }
    const QString &mask() const { return m_mask; }

    // Builds the lines afresh. `expandAll` opens every group (and remembers
    // them as open); otherwise the groups the user opened stay open.
    Result<void> load(TableManagers &tables, bool expandAll = false);
    // Keeps a group open from the next load on (a counterparty just added
    // to it is shown).
    void keepOpen(qint32 group) { m_openGroups.insert(group); }
    // Forgets every open group ("Свернуть").
    void forgetOpenGroups() { m_openGroups.clear(); }

    // Opens or closes a group line: its members are loaded below it or
    // removed. False when the line is no group or already so.
    Result<bool> openLine(TableManagers &tables, int index);
    bool closeLine(int index);

    const QList<Line> &lines() const { return m_lines; }
    bool isOpenGroup(qint32 group) const { return m_openGroups.contains(group); }
    // The line of this level and id, or -1.
    int find(int level, qint64 id) const;

private:
    Result<QList<Line>> members(TableManagers &tables, qint32 group, bool firstOnly);

    QList<Line> m_lines;
    QSet<qint32> m_openGroups;
    QString m_mask;
};
