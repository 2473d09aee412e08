/*
 * Turns the text of a list layout into columns and groups, writes them back as text, and answers
 * questions about them. A column stands in braces, such as {f=3 w=80}, and a group is
 * [attributes](columns). Parsing moves one Reader through the text: parse() finds the brackets,
 * readAttributes() walks the names inside them, and a callback reads each value. The first error
 * gives up the whole text, so no partial layout comes out. A column's `group` is the 1-based
 * position of its group in `groups`, with 0 for none, and the group methods rely on members
 * standing next to each other.
 */
#include "platform/listformat.h"

#include <algorithm>

#include <QStringList>

#include "platform/fieldtext.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A cursor over the text. The reading methods skip leading blanks, so blanks between tokens are
// free. A failed read may leave the cursor moved on, which does no harm because the callers then
// give up.
class Reader
{
public:
    explicit Reader(QStringView text) : m_text(text) {}

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    bool atEnd()
    {
        skipBlanks();
        return m_pos >= m_text.size();
    }
    // Gives a null character at the end, so take() of a bracket simply fails there.
    QChar peek()
    {
        skipBlanks();
        return m_pos < m_text.size() ? m_text.at(m_pos) : QChar();
    }
    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    // An attribute name: letters only.
    QString name()
    {
        // ASCII only and lower-cased, so "W=80" is read like "w=80". An empty result means that no
        // name stands here.
        skipBlanks();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text.at(m_pos).isLetter() && m_text.at(m_pos).unicode() < 128)
            ++m_pos;
        return m_text.mid(start, m_pos - start).toString().toLower();
    }
    // A value after "=": an integer or a quoted text.
    std::optional<QString> text()
    {
        skipBlanks();
        if (m_pos >= m_text.size() || m_text.at(m_pos) != u'\'')
            return std::nullopt;
        ++m_pos;
        QString out;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c == u'\'') {
                // Two quotes in a row stand for one quote inside the text: 'it''s' gives it's. A
                // single quote ends the value, and a text that never closes is an error.
                if (m_pos < m_text.size() && m_text.at(m_pos) == u'\'') {
                    out += u'\'';
                    ++m_pos;
                    continue;
                }
                return out;
            }
            out += c;
        }
        return std::nullopt;
    }
    std::optional<int> integer()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        if (m_pos < m_text.size() && (m_text.at(m_pos) == u'-' || m_text.at(m_pos) == u'+'))
            ++m_pos;
        while (m_pos < m_text.size() && m_text.at(m_pos).isDigit() && m_text.at(m_pos).unicode() < 128)
            ++m_pos;
        bool ok = false;
        // A sign without digits, no digits at all, or a number beyond the range of int fails here.
        const int v = m_text.mid(start, m_pos - start).toInt(&ok);
        if (!ok)
            return std::nullopt;
        return v;
    }
    std::optional<QString> word()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text.at(m_pos).isLetter())
            ++m_pos;
        if (m_pos == start)
            return std::nullopt;
        return m_text.mid(start, m_pos - start).toString();
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// Doubles inner quotes, the reverse of Reader::text().
QString quoted(const QString &text)
{
    QString t = text;
    t.replace(u"'"_s, u"''"_s);
    return u'\'' + t + u'\'';
}

// Attributes up to `close`; each one goes to `apply(name, reader)`, which
// reads its value and returns false on an error.
template <class Apply>
bool readAttributes(Reader &r, QChar close, Apply &&apply)
{
    // Blanks between attributes are needed only where two names would run together: "w=80a=R"
    // reads as two attributes, but "r x" written as "rx" is one unknown name. A repeated attribute
    // overwrites the earlier value.
    for (;;) {
        if (r.take(close))
            return true;
        if (r.atEnd())
            return false;
        const QString n = r.name();
        if (n.isEmpty())
            return false;
        if (!apply(n, r))
            return false;
    }
}

// Takes the "=" itself, so callers must not have taken it. Accepts -1 and 0 to 0xFFFFFF; on an
// error `color` keeps its value.
bool readColor(Reader &r, int &color)
{
    if (!r.take(u'='))
        return false;
    auto v = r.integer();
    if (!v || *v < -1 || *v > 0xFFFFFF)
        return false;
    color = *v;
    return true;
}

bool readColumn(Reader &r, ListColumn &c)
{
    return readAttributes(r, u'}', [&](const QString &n, Reader &in) {
        // Flags have no value and return before any "=" is looked for. The colours come next,
        // because readColor() takes its own "="; the names left over share the one taken below
        // them.
        if (n == u"r") {
            c.resizable = true;
            return true;
        }
        if (n == u"x") {
            c.fixed = true;
            return true;
        }
        if (n == u"ico") {
            c.icon = true;
            return true;
        }
        if (n == u"auto") {
            c.autoSize = true;
            return true;
        }
        if (n == u"hc")
            return readColor(in, c.headerColor);
        if (n == u"fg")
            return readColor(in, c.textColor);
        if (n == u"bg")
            return readColor(in, c.backColor);
        if (n == u"sfg")
            return readColor(in, c.selectedTextColor);
        if (n == u"sbg")
            return readColor(in, c.selectedBackColor);
        if (!in.take(u'='))
            return false;
        if (n == u"h" || n == u"p") {
            auto t = in.text();
            if (!t)
                return false;
            (n == u"h" ? c.header : c.picture) = *t;
            return true;
        }
        if (n == u"a") {
            auto w = in.word();
            if (!w || w->size() != 1)
                return false;
            const QChar a = w->at(0).toUpper();
            if (a != u'L' && a != u'C' && a != u'R')
                return false;
            c.align = a;
            return true;
        }
        auto v = in.integer();
        if (!v)
            return false;
        // A negative width is raised to 0, while a negative field or indent falls through to the
        // error, as does an unknown name.
        if (n == u"f" && *v >= 0)
            c.field = *v;
        else if (n == u"w")
            c.width = std::max(0, *v);
        else if (n == u"i" && *v >= 0)
            c.indent = *v;
        else
            return false;
        return true;
    });
}

void writeColor(QString &out, const char *name, int color)
{
    // -1 is left out of the text, so reading it back leaves the colour ListColumn starts with.
    if (color != -1)
        out += u' ' + QLatin1String(name) + u'=' + QString::number(color);
}

// Field and width are written in any case, the rest only when set: field 3, width 80,
// right-aligned and nothing else gives {f=3 w=80 a=R}. A new attribute must be added here and in
// readColumn(), or it is lost on the way through text.
QString columnText(const ListColumn &c)
{
    QString out = u"{f="_s + QString::number(c.field) + u" w="_s + QString::number(c.width);
    if (c.align != u'L')
        out += u" a="_s + c.align;
    if (c.indent)
        out += u" i="_s + QString::number(c.indent);
    if (!c.header.isEmpty())
        out += u" h="_s + quoted(c.header);
    if (!c.picture.isEmpty())
        out += u" p="_s + quoted(c.picture);
    if (c.resizable)
        out += u" r"_s;
    if (c.fixed)
        out += u" x"_s;
    if (c.icon)
        out += u" ico"_s;
    if (c.autoSize)
        out += u" auto"_s;
    writeColor(out, "hc", c.headerColor);
    writeColor(out, "fg", c.textColor);
    writeColor(out, "bg", c.backColor);
    writeColor(out, "sfg", c.selectedTextColor);
    writeColor(out, "sbg", c.selectedBackColor);
    return out + u'}';
}

// Writes up to the opening parenthesis; the caller adds the columns and the closing one. A group
// without attributes becomes "[](", which parse() accepts.
QString groupOpening(const ListGroup &g)
{
    QString out = u"["_s;
    QStringList parts;
    if (!g.header.isEmpty())
        parts << u"h="_s + quoted(g.header);
    if (g.width)
        parts << u"w="_s + QString::number(g.width);
    if (g.headerColor != -1)
        parts << u"hc="_s + QString::number(g.headerColor);
    return out + parts.join(u' ') + u"]("_s;
}

} // namespace

std::optional<ListFormat> ListFormat::parse(QStringView text)
{
    ListFormat f;
    Reader r(text);
    while (!r.atEnd()) {
        if (r.take(u'{')) {
            ListColumn c;
            if (!readColumn(r, c))
                return std::nullopt;
            f.columns.push_back(c);
        } else if (r.take(u'[')) {
            ListGroup g;
            const bool ok = readAttributes(r, u']', [&](const QString &n, Reader &in) {
                if (n == u"hc")
                    return readColor(in, g.headerColor);
                if (!in.take(u'='))
                    return false;
                if (n == u"h") {
                    auto t = in.text();
                    if (!t)
                        return false;
                    g.header = *t;
                    return true;
                }
                if (n == u"w") {
                    auto v = in.integer();
                    if (!v)
                        return false;
                    g.width = std::max(0, *v);
                    return true;
                }
                return false;
            });
            if (!ok || !r.take(u'('))
                return std::nullopt;
            f.groups.push_back(g);
            // Taken after the push, so the first group has number 1 and 0 stays free for columns
            // outside groups.
            const int number = int(f.groups.size());
            int inGroup = 0;
            // Only columns may stand between the parentheses, so groups do not nest. At the end of
            // the text both takes fail, which rejects an unclosed group.
            while (!r.take(u')')) {
                if (!r.take(u'{'))
                    return std::nullopt;
                ListColumn c;
                if (!readColumn(r, c))
                    return std::nullopt;
                c.group = number;
                f.columns.push_back(c);
                ++inGroup;
            }
            if (inGroup == 0)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // An empty or blank text is therefore not a layout.
    if (f.columns.isEmpty())
        return std::nullopt;
    return f;
}

QString ListFormat::toText() const
{
    QString out;
    int openGroup = 0;
    for (const ListColumn &c : columns) {
        // Brackets open and close where the group number changes: columns with groups 0, 1, 1, 0
        // give one plain column, a group of two, and another plain column. A number without an
        // entry in `groups` is treated as 0, so such a column is written plain.
        if (c.group != openGroup) {
            if (openGroup)
                out += u')';
            openGroup = c.group;
            if (openGroup > 0 && openGroup <= groups.size())
                out += groupOpening(groups.at(openGroup - 1));
            else
                openGroup = 0;
        }
        out += columnText(c);
    }
    if (openGroup)
        out += u')';
    return out;
}

// The unbroken run of columns around `index` that share its group: with groups 0, 1, 1, 2, index 2
// gives 1 and 2. A column outside groups stands alone, though its neighbours also have 0; a bad
// index gives an empty list.
QList<int> ListFormat::groupColumns(int index) const
{
    QList<int> out;
    if (index < 0 || index >= columns.size())
        return out;
    const int g = columns.at(index).group;
    if (g == 0) {
        out << index;
        return out;
    }
    int first = index;
    while (first > 0 && columns.at(first - 1).group == g)
        --first;
    for (int i = first; i < columns.size() && columns.at(i).group == g; ++i)
        out << i;
    return out;
}

// The text of one column, or of its whole group with the brackets, in the form parse() reads. The
// opening and closing depend on the same test, so they stay paired.
QString ListFormat::groupText(int index) const
{
    const QList<int> members = groupColumns(index);
    if (members.isEmpty())
        return {};
    QString out;
    const int g = columns.at(members.first()).group;
    if (g > 0 && g <= groups.size())
        out += groupOpening(groups.at(g - 1));
    for (int i : members)
        out += columnText(columns.at(i));
    if (g > 0 && g <= groups.size())
        out += u')';
    return out;
}

// The first column wins when several show the same field; -1 when none does.
int ListFormat::columnOfField(int field) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).field == field)
            return i;
    return -1;
}

// Counts the fixed columns from the left up to the first that is not; a fixed column further right
// does not count.
int ListFormat::frozenCount() const
{
    int n = 0;
    while (n < columns.size() && columns.at(n).fixed)
        ++n;
    return n;
}

void ListFormat::setFrozen(int index, bool frozen)
{
    if (index < 0 || index >= columns.size())
        return;
    // Works on a whole side, so that the fixed columns stay one block at the left. Freezing index
    // 2 fixes 0 to 2; releasing index 1 then frees 1 and everything after it, and leaves 0 fixed.
    if (frozen)
        for (int i = 0; i <= index; ++i)
            columns[i].fixed = true;
    else
        for (int i = index; i < columns.size(); ++i)
            columns[i].fixed = false;
}

// Call it after a member's width has changed, since the group keeps a width of its own. Members of
// 40 and 60 give 100; a negative width counts as 0 in a sum. Columns outside groups change
// nothing.
void ListFormat::updateGroupWidth(int index)
{
    if (index < 0 || index >= columns.size())
        return;
    const int g = columns.at(index).group;
    if (g <= 0 || g > groups.size())
        return;
    const QList<int> members = groupColumns(index);
    int sum = 0;
    if (members.size() == 1)
        sum = columns.at(index).width;
    else
        for (int i : members)
            sum += std::max(0, columns.at(i).width);
    groups[g - 1].width = sum;
}

void ListFormat::replaceHeaderTokens()
{
    for (ListColumn &c : columns) {
        // The whole header must equal the token: "$$" becomes the sign, "A $$" stays. The columns
        // themselves change, so toText() writes the signs afterwards.
        if (c.header == u"_")
            c.header = u"•"_s;
        else if (c.header == u"[M]")
            c.header = u"™"_s;
        else if (c.header == u"$$")
            c.header = u"±"_s;
    }
}

bool ListFormat::sameDesign(QStringView saved, QStringView present)
{
    // Compares texts without parsing them, and clips both sides the same way, so what clip() takes
    // off does not count as a difference.
    return FieldText::clip(saved) == FieldText::clip(present);
}
