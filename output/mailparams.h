#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// One mail to send: the account, the sender, the recipients, the text and the
// options. Filled by the mail window, the report e-mail and the starters of
// the mail window; read (never changed) by SendMailMessage.
struct MailParams
{
    QString HOST;          // outgoing server
    qint32 PORT = 0;
    QString USER;          // login; empty: no login
    QString PASS;          // never stored in settings, never logged
    quint8 SSL = 0;        // 1 implicit TLS (smtps://), other non-zero STARTTLS required, 0 none
    quint8 CONTIME = 0;    // connect time-out in seconds; outside 1..250 means 30
    QString FROM;          // the sender the user chose
    quint8 FREQUEST = 0;   // read receipt (carried only)
    quint8 FERROR = 0;     // report errors (carried only)
    QString POSTTO;
    QString COPYTO;
    QString SUBJECT;
    QString BODY;
    quint8 FDATE = 0;      // 1: the footer carries the sending date and time
    quint8 IEMBED = 0;     // 1: pictures go inline into an HTML body
    QString FILENAME;      // prefills the mail window's file field
    quint8 DELFILE = 0;    // 1: the listed files are deleted after a successful send
    quint8 VNOTICE = 0;    // carried only
    qint32 CLIENT = 0;     // carried only
};

// The files to attach, in order; blank entries and missing files are skipped.
using MailFileList = QStringList;
