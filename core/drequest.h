/*
 * Describes one export selection row as plain zero-initialised data, together with the table
 * description and the member walk that generic table code needs. A caller takes the layout from
 * table() and passes a visitor to fields() to read or fill a record, so both must agree on the
 * order of the columns. Copying and comparing work on whole records.
 */
#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/tabledef.h"

// A row of the client-bank export selection (memory table).
struct DRequest
{
    // Indexes into table().keys.
    enum Key { BY_DATE, BY_TYPE, BY_SELECT, BY_NUMBER, BYID };

    qint32 ID = 0;
    qint32 NUMBER = 0;
    quint8 TYPE = 0;
    qint32 DATE = 0;
    qint32 COUNT = 0;
    qint64 SUMMA = 0;
    quint8 PROVODKA = 0;
    qint32 PAY = 0;
    qint32 POTREB = 0;
    qint32 VID = 0;
    quint8 ACTION = 0;
    quint8 MARK = 0;
    QString NAME;
    qint32 OTDEL = 0;
    qint32 OPER = 0;
    quint8 SELECT = 0;
    QString NVID;
    QString NCLIENT;
    QString NENT;
    quint8 ZAKAZ = 0;
    quint8 FLAGBACK = 0;
    quint8 COLOR = 0;
    QString REMARK;
    qint32 CALCREC = 0;
    quint8 SERVICE = 0;
    QString NOPER;
    QString NOTDEL;
    QString NOMER;
    QString NAME1;
    QString NAME2;
    QString INN1;
    QString INN2;
    QString KPP1;
    QString KPP2;
    QString BANK1;
    QString BANK2;
    QString BIK1;
    QString BIK2;
    QString KS1;
    QString KS2;
    qint32 SHET = 0;

    static const TableDef &table();

    // Self is deduced, so one walk serves a const record being read and a mutable one being
    // filled. The visitor gets a reference to each member in declaration order. It is called as an
    // lvalue, so a counter kept inside it advances from field to field.
    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.ID);
        v(self.NUMBER);
        v(self.TYPE);
        v(self.DATE);
        v(self.COUNT);
        v(self.SUMMA);
        v(self.PROVODKA);
        v(self.PAY);
        v(self.POTREB);
        v(self.VID);
        v(self.ACTION);
        v(self.MARK);
        v(self.NAME);
        v(self.OTDEL);
        v(self.OPER);
        v(self.SELECT);
        v(self.NVID);
        v(self.NCLIENT);
        v(self.NENT);
        v(self.ZAKAZ);
        v(self.FLAGBACK);
        v(self.COLOR);
        v(self.REMARK);
        v(self.CALCREC);
        v(self.SERVICE);
        v(self.NOPER);
        v(self.NOTDEL);
        v(self.NOMER);
        v(self.NAME1);
        v(self.NAME2);
        v(self.INN1);
        v(self.INN2);
        v(self.KPP1);
        v(self.KPP2);
        v(self.BANK1);
        v(self.BANK2);
        v(self.BIK1);
        v(self.BIK2);
        v(self.KS1);
        v(self.KS2);
        v(self.SHET);
    }

    // Compares every member, ID included, so two rows with equal contents but different IDs are
    // unequal.
    bool operator==(const DRequest &) const = default;
};
