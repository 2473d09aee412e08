#pragma once

#include <QString>

struct Clients;

// The part of the counterparty directory that the two registers print, as
// the counterparty list's tab (`par1`) and group (`par2`) name it; both are
// texts as the list passes them (blanks around the number are allowed):
//   1 counterparties with a name, 2 those of group `par2` (0: no group),
//   3 own firms, 4 not on the black list, 5 on the black list, 6 all;
//   any other tab selects nothing.
bool FilterClient(const Clients &client, const QString &par1, const QString &par2);
