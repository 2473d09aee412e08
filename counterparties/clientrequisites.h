#pragma once

#include <QString>

struct Clients;

// One line (or two) of a counterparty's requisites in a fixed layout, as the
// tree, the reports, the payment order template and the bank export print it.
// Only the low byte of `mode` counts:
//   2 "ИНН <inn> " then the name; 3 the same with a line break after the INN;
//   4 the name then " ИНН <inn>"; 5 "ИНН <inn> КПП <kpp> ", a line break, the
//   name; 6 "ИНН <inn>  КПП <kpp>" without the name; 7 the bank line (empty
//   unless bank name and BIK are both given); any other mode the name alone.
// Each part that would carry an empty value is left out, except the accounts
// of mode 7. The line break is "\n".
QString ClientRequisites(const Clients &client, unsigned mode);

// Flattens a multi-line text into one line: every line break (CR LF, a lone
// CR or a lone LF) becomes one blank, except that breaks at the very start are
// dropped; trailing blanks are removed.
QString CRLFToSpace(const QString &text);
