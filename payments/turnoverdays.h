#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "core/vesk.h"
#include "platform/result.h"
#include "platform/table.h"

// The day sums of the turnover chart: the amounts of the wired documents of
// a month, by document date, beside those of a second month.
struct TurnoverDay
{
    int day = 0;
    qint64 first = 0;    // kopecks
    qint64 second = 0;
};

struct TurnoverMonth
{
    int month = 0;
    int year = 0;
    bool operator==(const TurnoverMonth &) const = default;
};

// One entry per day, from 1 to the length of the longer month; empty when
// neither month has a wired document.
Result<std::vector<TurnoverDay>> turnoverDays(Table<Vesk> &docs, TurnoverMonth first,
                                              std::optional<TurnoverMonth> second);

// "Март 2020 г."
QString turnoverSeriesName(TurnoverMonth month);
// "Оборот по платежкам за март 2026 г.", with " и апрель 2026 г." for a second month.
QString turnoverCaption(TurnoverMonth first, std::optional<TurnoverMonth> second);
