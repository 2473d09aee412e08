#pragma once

#include <QString>
#include <QStringList>

#include "output/mailparams.h"
#include "platform/settings.h"

// The configuration of the program's mail account and of its messages. No
// server, login or address is built in; the password lives in the system
// keyring (MailSettings::passwordKey), never here.
namespace MailSettings {
Setting<QString> host();                 // Config/Mail/Host
Setting<int> port();                     // Config/Mail/Port, 465
Setting<int> tls();                      // Config/Mail/Tls, 1 (as MailParams::SSL)
Setting<QString> login();                // Config/Mail/Login; also the account's own address
Setting<int> connectTimeout();           // Config/Mail/ConnectTimeout, 30 s
Setting<int> timeout();                  // Config/Mail/Timeout, 300 s for the whole send
Setting<int> readReceipt();              // Config/Mail/ReadReceipt, 0
Setting<int> reportErrors();             // Config/Mail/ReportErrors, 1
// A login over a connection without TLS would send the password in the
// clear: refused unless this is on.
Setting<bool> allowPlainLogin();         // Config/Mail/AllowPlainLogin, off
Setting<QString> footerLine();           // Config/Mail/FooterLine
Setting<QString> footerWebAddress();     // Config/Mail/FooterWebAddress
// Addresses that may not be the sender of the mail window, separated by
// ";" or ",", compared in lower case.
Setting<QString> reservedSenders();      // Config/Mail/ReservedSenders
QStringList reservedSenderList();

// The sender the report e-mail remembers (a remembered choice).
Setting<QString> rememberedSender();     // _FromSEMail_

// The keyring key of the account's password.
QString passwordKey(const QString &login);
} // namespace MailSettings

// Fills the account (host, port, login, TLS, time-out, receipt, errors) from
// the settings and the sender by the rule: the remembered sender, else the
// e-mail of the firm `firm` (0: the default firm of the current setting
// variant), else the account's login. The password is left empty: it comes
// from the keyring when sending.
void DefaultMailAccount(MailParams &params, qint32 firm);

// The account part of the settings alone (no table is read).
void FillMailAccount(MailParams &params);
