/*
 * Holds one setting variant in memory, each member starting at zero or an empty string. fields()
 * hands the members to a visitor in the order of their declaration, so code that works on a whole
 * record need not name them, and the defaulted comparison tells whether two records differ. A new
 * member needs its own line in fields() as well as its declaration: the comparison picks it up by
 * itself, the visitor does not.
 */
#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/tabledef.h"

// A setting variant.
struct SetUp
{
    // Indexes into table().keys.
    enum Key { BY_CURRENT, BY_AUTO };

    // Default payer: CLI:NOMER. The whole 32-bit counterparty number, so a counterparty numbered
    // 65536 or above is never linked as another one.
    qint32 PAY_OUT_DEFAULT = 0;
    quint16 CHEM_VID = 0;
    quint8 DISPLAYNOTE = 0;
    // SetupOptions reads this as ten digits by position. newDefaults() leaves it empty, which
    // reads there as ten zeros.
    QString SOTA;
    qint16 INCRIMENT_DATE = 0;
    quint8 QU = 0;
    quint16 PERIOD = 0;
    QString ERASE_1;
    quint16 KE = 0;
    quint8 EXCELSLOW = 0;
    QString NAME_NALOG_1;
    QString NAME_NALOG_2;
    QString NAME_NALOG_3;
    // Rates are in percent: 22.0 means 22 %, not a fraction such as 0.22.
    double PROCENT_NALOG_1 = 0.0;
    double PROCENT_NALOG_2 = 0.0;
    double PROCENT_NALOG_3 = 0.0;
    quint8 NALOG_VID_1 = 0;
    quint8 NALOG_VID_2 = 0;
    quint8 NALOG_VID_3 = 0;
    double NDS = 0.0;
    quint16 L0 = 0;
    quint16 L1 = 0;
    quint16 L3 = 0;
    quint8 REGISTER = 0;
    QString NEWREZERV5;
    QString DOPOLN;
    quint16 NOPRINTVP = 0;
    quint16 STATUS = 0;
    quint16 FLAGSROK = 0;
    quint16 CHECKBANK = 0;
    quint8 F_SALE = 0;
    quint8 F_SF = 0;
    quint8 SETWORD1 = 0;
    quint8 B2 = 0;
    quint8 B3 = 0;
    quint8 SETKOLVO = 0;
    quint8 NOCLIENT = 0;
    quint8 DOWN = 0;
    QString RUR_UE;
    quint8 ENDPOINT = 0;
    quint8 CALC = 0;
    quint8 PRINTNDS = 0;
    quint16 PROJECT = 0;
    quint8 FORMATNOMERPP = 0;
    quint8 FORMATS = 0;
    quint8 NOPROTOCOL = 0;
    QString STR_11;
    QString STR_12;
    QString STR_13;
    QString STR_21;
    QString STR_22;
    QString STR_23;
    quint8 TYPECOPY = 0;
    quint8 LOGO = 0;
    quint8 SCRIPT = 0;
    quint8 PRESS = 0;
    quint8 NOTZERROPRINT = 0;
    quint8 CASSATION = 0;
    quint8 REQOST = 0;
    quint8 FORMATDATE = 0;
    quint8 NSP = 0;
    qint64 SCIDKA = 0;
    QString NAME;
    // Zero means not current. SetupVariants::makeCurrent() writes 1 to the chosen variant and 0 to
    // the others that held the flag.
    quint8 CURRENTX = 0;
    quint16 L_KA = 0;
    quint16 LNOPRINT = 0;
    // copyOf() sets it to 0, while primeNew() carries it over when it replaces the rest of the
    // record.
    quint16 AUTOX = 0;

    static const TableDef &table();

    // Self is deduced as SetUp or const SetUp, so one list serves both reading and writing. The
    // visitor is called as an lvalue each time and may keep state between calls: one that counts
    // from 0 meets PAY_OUT_DEFAULT as 0, CHEM_VID as 1 and SOTA as 3.
    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.PAY_OUT_DEFAULT);
        v(self.CHEM_VID);
        v(self.DISPLAYNOTE);
        v(self.SOTA);
        v(self.INCRIMENT_DATE);
        v(self.QU);
        v(self.PERIOD);
        v(self.ERASE_1);
        v(self.KE);
        v(self.EXCELSLOW);
        v(self.NAME_NALOG_1);
        v(self.NAME_NALOG_2);
        v(self.NAME_NALOG_3);
        v(self.PROCENT_NALOG_1);
        v(self.PROCENT_NALOG_2);
        v(self.PROCENT_NALOG_3);
        v(self.NALOG_VID_1);
        v(self.NALOG_VID_2);
        v(self.NALOG_VID_3);
        v(self.NDS);
        v(self.L0);
        v(self.L1);
        v(self.L3);
        v(self.REGISTER);
        v(self.NEWREZERV5);
        v(self.DOPOLN);
        v(self.NOPRINTVP);
        v(self.STATUS);
        v(self.FLAGSROK);
        v(self.CHECKBANK);
        v(self.F_SALE);
        v(self.F_SF);
        v(self.SETWORD1);
        v(self.B2);
        v(self.B3);
        v(self.SETKOLVO);
        v(self.NOCLIENT);
        v(self.DOWN);
        v(self.RUR_UE);
        v(self.ENDPOINT);
        v(self.CALC);
        v(self.PRINTNDS);
        v(self.PROJECT);
        v(self.FORMATNOMERPP);
        v(self.FORMATS);
        v(self.NOPROTOCOL);
        v(self.STR_11);
        v(self.STR_12);
        v(self.STR_13);
        v(self.STR_21);
        v(self.STR_22);
        v(self.STR_23);
        v(self.TYPECOPY);
        v(self.LOGO);
        v(self.SCRIPT);
        v(self.PRESS);
        v(self.NOTZERROPRINT);
        v(self.CASSATION);
        v(self.REQOST);
        v(self.FORMATDATE);
        v(self.NSP);
        v(self.SCIDKA);
        v(self.NAME);
        v(self.CURRENTX);
        v(self.L_KA);
        v(self.LNOPRINT);
        v(self.AUTOX);
    }

    // Compares the doubles exactly and includes AUTOX and CURRENTX, so a copy with another number
    // is not equal to its source.
    bool operator==(const SetUp &) const = default;
};
