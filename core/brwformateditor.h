#pragma once

#include <vector>

#include <QString>

#include "core/bformat.h"
#include "core/brwgroup.h"
#include "platform/listformat.h"
#include "platform/listlook.h"

// The logic of the list layout editor: one row (BFormat) per column of the
// calling list, and the changes the user makes, each applied at once to the
// list so it shows them. accept() keeps them in the group's look values;
// cancel() puts the list back as it was when the editor opened. Nothing is
// written to BrwFMem or lf.dat here: the list's window stores its layout
// when it closes.
class BrwFormatEditor
{
public:
    enum View { All = 1, Working = 2, Hidden = 3, Narrowed = 4, Widened = 5 };
    static constexpr int MaxWidth = 600;

    explicit BrwFormatEditor(BrwGroup *group);

    bool isValid() const { return m_group && m_group->XBROWSE; }
    BrwGroup *group() const { return m_group; }

    // All rows in position order, and those the view and the search mask show.
    const std::vector<BFormat> &rows() const { return m_rows; }
    std::vector<int> shownRows() const;   // indexes into rows()
    void setView(int view) { m_view = view; }
    int view() const { return m_view; }
    void setMask(const QString &mask) { m_mask = mask; }
    const QString &mask() const { return m_mask; }
    bool hasGroups() const;
    // The row the editor starts on: the column the user clicked, else 0.
    int startRow() const;

    // Width by a step (0 hides); false when refused.
    bool changeWidth(int row, int step);
    bool setWidth(int row, int width);
    // Hides a visible column; shows a hidden one with its width before
    // hiding, its saved width, its design width, or 50.
    bool toggleHidden(int row);
    // Moves a column (or its whole group) left (-1) or right (+1) over the
    // neighbouring column or group. Returns the row's new index, -1 refused.
    int move(int row, int step);
    bool toggleFrozen(int row);
    // The header colour as a 0xBBGGRR colour (-1 none).
    bool setHeaderColor(int row, int color);
    // The design layout, keeping pictures, headers and group headers; the
    // look values go back to their defaults.
    bool setDefault();
    // Zooms by one step; false beyond 8 or 40.
    bool zoom(int step);

    const ListLook &look() const { return m_look; }
    void setLook(const ListLook &look);
    // The look values the list shows: the window's, or the defaults while off.
    ListLook effectiveLook() const;

    // "Да": the tints go, the group takes the look values.
    void accept();
    // "Нет": the list as it was at opening.
    void cancel();

    // The name a column shows in the editor.
    static QString columnName(const ListColumn &column);

private:
    void buildRows();
    void syncRow(int row);
    void tint(int row);
    void removeTints();
    void preview();
    int designWidth(int field) const;

    BrwGroup *m_group = nullptr;
    std::vector<BFormat> m_rows;
    // The colours of each column at opening, by position at opening (kept in the rows too).
    QString m_openingFormat;
    ListLook m_openingLook;
    ListLook m_look;
    int m_view = All;
    QString m_mask;
};
