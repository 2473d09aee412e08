/*
 * Holds one counterparty record as a plain struct. Generic code hands a callable to fields(),
 * which passes it the members one after another, and table() supplies the descriptor that goes
 * with the record type. Clients2 inherits the members and fields() and brings a descriptor of its
 * own, so the two views differ by type and by descriptor address.
 */
#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/tabledef.h"

// A counterparty, own firms included.
struct Clients
{
    // Indexes into table().keys.
    enum Key { BY_NUMBER, BY_NAME, BY_VID, BY_BLACKLIST, BY_HOME };

    // Left 0 for a new record: the insert gives the number, and writeDefaults reads it back from
    // here to link the setting variant.
    qint32 NOMER = 0;
    QString INN;
    QString KPP;
    QString PAY_1;
    QString BANK1;
    QString BANK2;
    QString COUNT1;
    QString COUNT2;
    QString COUNT3;
    QString COUNT4;
    QString BIK1;
    QString BIK2;
    QString BIK3;
    QString BIK4;
    QString ADRESS;
    QString MESSAGEX;
    quint8 BLACKLIS = 0;
    QString PHONE_1;
    QString P_REM_1;
    QString PHONE_2;
    QString P_REM_2;
    quint8 HOME = 0;
    // NUMBER of a CVid record. The relation over this field restricts deleting a group that a
    // counterparty still names.
    qint32 CVID = 0;
    quint8 NOSTAMP = 0;
    quint8 NO2SEAL = 0;
    quint8 FIZIK = 0;
    quint8 ZB1 = 0;
    quint8 ZB2 = 0;
    quint8 ZB3 = 0;
    quint8 MARK = 0;
    quint8 COLOR = 0;
    qint32 ZL1 = 0;
    qint32 ZL2 = 0;
    qint32 ZL3 = 0;
    qint32 ZL4 = 0;
    qint32 ZL5 = 0;
    QString EMAIL;
    QString ZS2;
    QString ZS3;
    QString NAME;
    QString ZS5;
    qint64 ZD1 = 0;
    qint64 ZD2 = 0;

    static const TableDef &table();

    // Self is deduced, so one list serves const records for reading and mutable ones for writing.
    // The same visitor object gets all the calls, so a counter inside it runs from 0 at NOMER to
    // 42 at ZD2.
    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.NOMER);
        v(self.INN);
        v(self.KPP);
        v(self.PAY_1);
        v(self.BANK1);
        v(self.BANK2);
        v(self.COUNT1);
        v(self.COUNT2);
        v(self.COUNT3);
        v(self.COUNT4);
        v(self.BIK1);
        v(self.BIK2);
        v(self.BIK3);
        v(self.BIK4);
        v(self.ADRESS);
        v(self.MESSAGEX);
        v(self.BLACKLIS);
        v(self.PHONE_1);
        v(self.P_REM_1);
        v(self.PHONE_2);
        v(self.P_REM_2);
        v(self.HOME);
        v(self.CVID);
        v(self.NOSTAMP);
        v(self.NO2SEAL);
        v(self.FIZIK);
        v(self.ZB1);
        v(self.ZB2);
        v(self.ZB3);
        v(self.MARK);
        v(self.COLOR);
        v(self.ZL1);
        v(self.ZL2);
        v(self.ZL3);
        v(self.ZL4);
        v(self.ZL5);
        v(self.EMAIL);
        v(self.ZS2);
        v(self.ZS3);
        v(self.NAME);
        v(self.ZS5);
        v(self.ZD1);
        v(self.ZD2);
    }

    bool operator==(const Clients &) const = default;
};

// The second view of the counterparties, used for the payer of a document: the
// same records and keys as Clients, with a buffer and field prefix of its own.
struct Clients2 : Clients
{
    // Hides Clients::table(), so code templated on the record type picks this view's descriptor.
    static const TableDef &table();
    bool operator==(const Clients2 &) const = default;
};
