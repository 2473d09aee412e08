#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/tabledef.h"

// A payment document.
struct Vesk
{
    // Indexes into table().keys.
    enum Key { KEY_1, KEY_3, BY_DATE, BY_VID, BY_POTREB, BY_BANK, BY_SUMMA };

    qint32 NUMBER = 0;
    qint32 DATEX = 0;
    qint32 YEAR = 0;
    qint32 NOMER = 0;
    // Payer: CL2:NOMER. The whole 32-bit counterparty number, so a counterparty numbered 65536 or
    // above is never linked as another one.
    qint32 PAY = 0;
    // Recipient: CLI:NOMER, 32 bits for the same reason as PAY.
    qint32 POTREB = 0;
    qint64 S1 = 0;
    qint32 USL_1 = 0;
    qint32 D_BANK = 0;
    quint16 VID = 0;
    quint16 CHEM_VID = 0;
    quint8 PRINTKPP = 0;
    quint8 QU1 = 0;
    qint32 SR1 = 0;
    // Payment code (the UIN). A UIN has 20 or 25 digits, so the field holds 25 characters.
    QString ERASE_2;
    quint16 ERASE_3 = 0;
    quint8 KE = 0;
    quint16 COLOR = 0;
    quint8 STATUS = 0;
    QString REMARK_1;
    quint8 B1 = 0;
    quint8 B2 = 0;
    quint8 SAKZEPT = 0;
    quint8 ACTION = 0;
    quint16 MARK = 0;
    QString DOC_REM;

    static const TableDef &table();

    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.NUMBER);
        v(self.DATEX);
        v(self.YEAR);
        v(self.NOMER);
        v(self.PAY);
        v(self.POTREB);
        v(self.S1);
        v(self.USL_1);
        v(self.D_BANK);
        v(self.VID);
        v(self.CHEM_VID);
        v(self.PRINTKPP);
        v(self.QU1);
        v(self.SR1);
        v(self.ERASE_2);
        v(self.ERASE_3);
        v(self.KE);
        v(self.COLOR);
        v(self.STATUS);
        v(self.REMARK_1);
        v(self.B1);
        v(self.B2);
        v(self.SAKZEPT);
        v(self.ACTION);
        v(self.MARK);
        v(self.DOC_REM);
    }

    bool operator==(const Vesk &) const = default;
};
