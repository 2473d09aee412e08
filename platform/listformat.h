#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringView>

// The layout of a list as one text: its columns in display order, with their
// widths, alignment, headers, pictures, colours and flags, and the column
// groups with their headers. A list window declares its design layout in this
// language; the user's layout is stored in it (lf.dat) and compared as text.
//
// The language
//
//   format := item*                      blanks between items are ignored
//   item   := column | group
//   column := "{" attr* "}"
//   group  := "[" attr* "]" "(" column+ ")"
//   attr   := name | name "=" value      separated by blanks
//   value  := integer | "'" text "'"     a quote inside a text is doubled
//
// Column attributes (all optional; the defaults are left out when written):
//   f=N     the row source's field shown (1-based); 0 shows nothing
//   w=N     width in list units (at 100 % one unit is one pixel); 0 hides it
//   a=L|C|R alignment of the cells (L when absent)
//   i=N     indent of the cell text in list units
//   h='..'  header text ("_" marks the row-marker column, see replaceHeaderTokens)
//   p='..'  display picture (platform/picture.h); the value as text when absent
//   r       the user may resize the column
//   x       frozen: the column does not scroll sideways (leading columns only)
//   ico     the cell shows the icon of the list's icon slot the value names
//   auto    the column takes the width its shown cells need
//   hc=N    header text colour, fg=N text, bg=N background, sfg=N selected
//           text, sbg=N selected background: colours 0xBBGGRR; -1 (the
//           default) leaves the list's own colour
// Group attributes: h='..' group header, w=N group width, hc=N header colour.
//
// Example: a marker column, a frozen number, and a payer group of two:
//   {f=1 w=12 h='_' ico}{f=2 w=50 a=R h='Номер' p='@n6' r x}
//   [h='Плательщик'](  {f=3 w=160 h='Наименование' r}{f=4 w=80 h='ИНН' p='@s12'} )
//
// Texts are written back in one form (attributes in the order above, single
// blanks, no blanks between items), so two layouts that mean the same are
// the same text.
struct ListColumn
{
    int field = 0;
    int width = 0;
    QChar align = u'L';
    int indent = 0;
    QString header;
    QString picture;
    bool resizable = false;
    bool fixed = false;
    bool icon = false;
    bool autoSize = false;
    int headerColor = -1;
    int textColor = -1;
    int backColor = -1;
    int selectedTextColor = -1;
    int selectedBackColor = -1;
    // The group the column belongs to: 1-based index into ListFormat::groups, 0 none.
    int group = 0;

    bool operator==(const ListColumn &) const = default;
};

struct ListGroup
{
    QString header;
    int width = 0;
    int headerColor = -1;

    bool operator==(const ListGroup &) const = default;
};

class ListFormat
{
public:
    // The most characters a stored layout holds.
    static constexpr int StoredLength = 2048;

    ListFormat() = default;

    // nullopt when the text is not in the language (or names no column).
    static std::optional<ListFormat> parse(QStringView text);
    QString toText() const;

    QList<ListColumn> columns;
    QList<ListGroup> groups;

    bool isEmpty() const { return columns.isEmpty(); }
    int columnCount() const { return int(columns.size()); }

    // The columns (0-based indexes) of the group of column `index`, or the
    // column alone when it is in no group.
    QList<int> groupColumns(int index) const;
    int groupSize(int index) const { return int(groupColumns(index).size()); }
    // The format text of the column's group (of the column alone outside a group).
    QString groupText(int index) const;
    // The index of the column showing `field`, or -1.
    int columnOfField(int field) const;

    // The leading columns that stay in place when the list scrolls sideways.
    int frozenCount() const;
    // Freezes the column and every column before it, or releases it and every
    // column after it.
    void setFrozen(int index, bool frozen);

    // The group width follows its columns: the sum of the positive widths of
    // a group of several columns, the width of a single column.
    void updateGroupWidth(int index);

    // Header tokens of design layouts: "_" becomes "•" (the row-marker
    // column), "[M]" "™", "$$" "±"; other headers stay.
    void replaceHeaderTokens();

    // Whether a layout stored for `saved` design text still fits a list whose
    // design text is now `present`: equal once trailing blanks are cut.
    static bool sameDesign(QStringView saved, QStringView present);

    bool operator==(const ListFormat &) const = default;
};
