#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "output/mailparams.h"
#include "platform/result.h"

// How a message travels: the server's URL, the TLS demand and the time-outs.
struct MailTransport
{
    QString url;                 // "smtps://host:port" or "smtp://host:port"
    bool requireTls = false;     // TLS for the whole connection (libcurl's CURLUSESSL_ALL)
    int connectTimeoutSeconds = 30;
    bool login = false;          // a login is sent (USER not empty)
};

MailTransport mailTransport(const MailParams &params);

// One file of the message.
struct MailFilePart
{
    QString path;
    QString name;                // file name with extension
    QString contentId;           // inline pictures only
    QByteArray contentType;      // inline pictures: "image/png; name=\"a.PNG\""
};

// Everything the message is made of, before libcurl sees it.
struct MailPlan
{
    QByteArray envelopeFrom;
    QList<QByteArray> recipients;    // the envelope's
    QList<QByteArray> headers;       // in order, "Name: value"
    QString body;                    // HTML when there is an alternative, else plain
    QString alternative;             // the plain alternative; empty when none
    bool html = false;
    QList<MailFilePart> inlineImages;
    QList<MailFilePart> attachments;
};

// Builds the message of `params` with the files of `files` that exist. The
// caller's texts are only read: the reply line of the service account goes
// into the plan's body. An address holding a control character, or a login
// without TLS that the settings do not allow, is an error (its text for the
// user). `now` stamps the Date header and the footer's date.
Result<MailPlan> planMail(const MailParams &params, const MailFileList &files, const QString &serviceLogin,
                          const QDateTime &now = QDateTime::currentDateTime());

// "Tue, 5 Mar 2026 14:03:09 +0300".
QByteArray mailDate(const QDateTime &when);
// "=?utf-8?B?...?=" of the text's UTF-8 form; `charset` spells the label.
QByteArray encodedWord(const QString &text, const char *charset = "utf-8");
// "name <address>" with the name as an encoded word; a text without "<" as it is.
QByteArray mailboxHeaderValue(const QString &text);
// The Content-Disposition of an attachment: its name as an encoded word and
// as RFC 2231 "filename*=UTF-8''...".
QByteArray attachmentDisposition(const QString &fileName);
// The MIME type of an inline picture by its extension (with the dot,
// any case); "application/octet-stream" when unknown.
QByteArray pictureContentType(const QString &extension);
// Whether a file with this extension is sent inline when pictures are embedded.
bool isPictureExtension(const QString &extension);
