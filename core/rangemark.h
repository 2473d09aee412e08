#pragma once

#include <vector>

#include <QtGlobal>

// The range mark of the lists that mark rows by number: the first press makes
// the current row the anchor; the next press on another row gives every row
// from the anchor to that row (both included) to be inverted, walking the
// rows shown first in the direction that found the end last time (forward
// at first) and then the other way; a press on the anchor itself inverts
// that row alone. Numbers are the rows' own identifiers, never 0.
class RangeMark
{
public:
    enum class Outcome {
        EmptyList,     // "В текущем списке нет записей !"; the anchor is dropped
        AnchorSet,     // the row became the anchor
        Toggled,       // the second press on the anchor row itself
        Inverted,      // the rows from the anchor to the row are to be inverted
        AnchorMissing, // "В текущем списке отсутствует первая запись для выбора диапазона !"
    };

    // One press on the row `current` (0 when no row is current) among the
    // rows shown, in their order. The numbers to invert go into `toInvert`.
    Outcome press(const std::vector<qint32> &shown, qint32 current, std::vector<qint32> &toInvert);

    qint32 anchor() const { return m_anchor; }
    void dropAnchor() { m_anchor = 0; }
    // Forgets the anchor and the direction (a refresh).
    void reset();

    // The message of an outcome; empty for those that say nothing.
    static const char16_t *message(Outcome outcome);

private:
    qint32 m_anchor = 0;
    bool m_backwards = false;
};
