#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/tabledef.h"

// The mark of a payment document whose numbers were taken for an insert that
// has not been saved yet: one row per reserved document, in vesk.dat beside
// the documents. The save of the document removes its row in the same
// transaction; a row that outlives its program (the program died while the
// form was open) tells the next start which document to remove.
struct VeskReserve
{
    enum Key { BY_NUMBER, BY_OWNER };

    qint32 NUMBER = 0;   // VES:NUMBER of the reserved document
    QString OWNER;       // the session of the program that reserved it

    static const TableDef &table();

    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.NUMBER);
        v(self.OWNER);
    }

    bool operator==(const VeskReserve &) const = default;
};
