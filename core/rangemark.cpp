/*
 * Turns two presses in a list into the row numbers to invert. m_anchor carries the first press
 * over to the second, with 0 meaning that no anchor is set, and m_backwards carries the direction
 * that last found the end over to the next range.
 */
#include "core/rangemark.h"

#include <algorithm>

RangeMark::Outcome RangeMark::press(const std::vector<qint32> &shown, qint32 current, std::vector<qint32> &toInvert)
{
    toInvert.clear();
    if (shown.empty() || current == 0) {
        m_anchor = 0;
        return Outcome::EmptyList;
    }
    if (m_anchor == 0) {
        m_anchor = current;
        return Outcome::AnchorSet;
    }
    const qint32 anchor = m_anchor;
    // Cleared before the search, so a press that ends in AnchorMissing uses up the anchor as well.
    m_anchor = 0;
    if (anchor == current) {
        toInvert.push_back(current);
        return Outcome::Toggled;
    }
    const auto at = std::find(shown.begin(), shown.end(), anchor);
    if (at == shown.end())
        return Outcome::AnchorMissing;
    const qsizetype from = at - shown.begin();
    for (int pass = 0; pass < 2 && toInvert.empty(); ++pass) {
        // With rows 5, 8, 3, 9, anchor 3 and current 5, the forward pass walks 3, 9 without a
        // match; the backward pass then gives 3, 8, 5.
        const bool back = (pass == 0) == m_backwards;
        std::vector<qint32> walk;
        for (qsizetype i = from; i >= 0 && i < qsizetype(shown.size()); i += back ? -1 : 1) {
            walk.push_back(shown[size_t(i)]);
            if (shown[size_t(i)] == current) {
                toInvert = std::move(walk);
                m_backwards = back;
                break;
            }
        }
    }
    return Outcome::Inverted;
}

void RangeMark::reset()
{
    m_anchor = 0;
    m_backwards = false;
}

const char16_t *RangeMark::message(Outcome outcome)
{
    switch (outcome) {
    case Outcome::EmptyList:
        return u"В текущем списке нет записей !";
    case Outcome::AnchorMissing:
        return u"В текущем списке отсутствует первая запись для выбора диапазона !";
    default:
        return u"";
    }
}
