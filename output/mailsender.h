#pragma once

#include <atomic>

#include <QString>

#include "output/mailparams.h"

// What a send came to. `text` is for the user: "Успешная отправка
// сообщения на E-Mail: ..." or "Ошибка при отправке на E-Mail: ...: reason".
struct MailSendResult
{
    bool ok = false;
    QString text;
    int curlCode = 0;              // libcurl's result; -1 when nothing was sent
    bool loginRefused = false;     // the server refused the login (a wrong password)
    bool cancelled = false;
};

struct MailSendOptions
{
    // The whole exchange, beside the connect time-out of MailParams::CONTIME;
    // 0: the setting.
    int timeoutSeconds = 0;
    // Looked at while the exchange runs.
    const std::atomic_bool *cancel = nullptr;
    // The service account's login (empty: the setting).
    QString serviceLogin;
};

// Builds one MIME message of `params` and `files` and sends it over SMTP or
// SMTPS with libcurl. Blocks until the server answered: run it on a worker.
// The caller's texts are not changed; with DELFILE the listed files are
// deleted only after a successful send. libcurl's verbose output stays off,
// so the password shows nowhere.
MailSendResult SendMailMessage(const MailParams &params, const MailFileList &files,
                               const MailSendOptions &options = {});
