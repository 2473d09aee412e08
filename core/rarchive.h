#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/tabledef.h"

// An entry of the report archive.
struct RArchive
{
    // Indexes into table().keys.
    enum Key { BYNUMBER, BYDATE };

    qint32 NUMBER = 0;
    qint32 CDATE = 0;
    qint32 CTIME = 0;
    QString REPORTNAME;
    QString GUID;
    QString SHA1;
    QString REMARK;
    quint8 VERSION = 0;
    qint32 FSIZE = 0;
    qint32 FPAGE = 0;
    // View password of entries made before passwords were hashed; new entries write it blank.
    QString PAROL;
    qint32 ZL1 = 0;
    qint32 ZL2 = 0;
    qint32 ZL3 = 0;
    qint32 ZL4 = 0;
    qint32 ZL5 = 0;
    qint32 ZL6 = 0;
    qint32 ZL7 = 0;
    qint32 ZL8 = 0;
    qint32 ZL9 = 0;
    quint8 TYPES = 0;
    quint8 ZB2 = 0;
    quint8 ZB3 = 0;
    quint8 ZB4 = 0;
    quint8 ZB5 = 0;
    quint8 ZB6 = 0;
    quint8 ZB7 = 0;
    quint8 ZB8 = 0;
    quint8 ZB9 = 0;
    QString ZS1;
    QString ZS2;
    QString ZS3;
    QString ZS4;
    QString ZS5;
    QString ZS6;
    qint64 ZD1 = 0;
    qint64 ZD2 = 0;
    // Salted hash of the view password (a libsodium password-hash string), so the password itself
    // is never stored.
    QString PAROLHASH;

    static const TableDef &table();

    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.NUMBER);
        v(self.CDATE);
        v(self.CTIME);
        v(self.REPORTNAME);
        v(self.GUID);
        v(self.SHA1);
        v(self.REMARK);
        v(self.VERSION);
        v(self.FSIZE);
        v(self.FPAGE);
        v(self.PAROL);
        v(self.ZL1);
        v(self.ZL2);
        v(self.ZL3);
        v(self.ZL4);
        v(self.ZL5);
        v(self.ZL6);
        v(self.ZL7);
        v(self.ZL8);
        v(self.ZL9);
        v(self.TYPES);
        v(self.ZB2);
        v(self.ZB3);
        v(self.ZB4);
        v(self.ZB5);
        v(self.ZB6);
        v(self.ZB7);
        v(self.ZB8);
        v(self.ZB9);
        v(self.ZS1);
        v(self.ZS2);
        v(self.ZS3);
        v(self.ZS4);
        v(self.ZS5);
        v(self.ZS6);
        v(self.ZD1);
        v(self.ZD2);
        v(self.PAROLHASH);
    }

    bool operator==(const RArchive &) const = default;
};
