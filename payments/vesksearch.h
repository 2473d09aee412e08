#pragma once

#include <QString>
#include <QStringView>

struct Clients;
struct Vesk;
struct Vid;

// The search of the document list: the text a document is matched by and
// the match against the mask in force ("*" + upper-cased entry + "*").
namespace VeskSearch {

// The recipient's full name, "|", then with no separator the note, the whole
// purpose block (purpose and budget indicators), the recipient's INN and
// short name, the payer's full name and INN and the project's name, each
// without trailing blanks, upper-cased.
QString text(const Vesk &doc, const Clients &recipient, const Clients &payer, const Vid &project);

// Whether the document is shown under `mask`; an empty mask shows all.
bool matches(QStringView mask, const Vesk &doc, const Clients &recipient, const Clients &payer, const Vid &project);

} // namespace VeskSearch
