#pragma once

#include <optional>
#include <utility>

#include <QList>
#include <QString>
#include <QTime>

#include "core/clients.h"
#include "core/setup.h"
#include "core/vesk.h"
#include "platform/daynumber.h"

// The values a payment order template is filled with.
struct OrderTemplateInput
{
    Vesk doc;
    QString kindName;                 // CHE:NAME of the document's payment kind
    std::optional<Clients> payer;     // missing: its placeholders stay
    std::optional<Clients> recipient;
    SetUp setUp;
    DayNumber workDate = 0;
    QTime now;
};

// The fill's modes: 1 the DOCX template (values as the word processor of
// that format shows them: trimmed, quotes by SET:SETWORD1), 2 the ODT
// template (values as they stand).
enum class OrderTemplateMode { Docx = 1, Odt = 2 };

using PlaceholderValues = QList<std::pair<QString, QString>>;

// Every placeholder with its value, in the order the fill replaces them (a
// value that brings a later placeholder into the document gets it filled
// too). Values are whole: no field is cut to a command's length.
PlaceholderValues orderTemplateValues(const OrderTemplateInput &input, OrderTemplateMode mode);
