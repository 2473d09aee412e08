#pragma once

#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

#include "core/reportoutputsettings.h"
#include "output/mailparams.h"

class QTemporaryDir;

// One attachment format of the report e-mail.
struct MailReportFormat
{
    int value = 0;          // 1 to 12, what is remembered
    QString label;
    QString group;          // "Встроенный", "Принтер", "MS Word", "OO Writer"
    QString exporter;       // formats 2 to 11: the registered exporter
    int kind = 0;
};

// The report e-mail without its window: the fields, the format, the
// remembered values (read when made, stored only by storeRemembered after a
// successful send) and the message it sends.
class MailReportModel
{
public:
    // The twelve formats in the order the window shows them.
    static const QList<MailReportFormat> &formats();
    static const MailReportFormat *format(int value);

    // Reads the account and the sender (DefaultMailAccount with eset.PAY)
    // and the remembered values.
    MailReportModel(const ReportOutputSettings &eset, int pageCount);

    QString from, to, copy, subject, text;
    bool readReceipt = false;
    bool withDate = false;
    bool embed = false;
    int fileFormat = 2;

    const MailParams &account() const { return m_account; }
    QString sheetsText() const;
    // The embed choice belongs to the page pictures only.
    bool embedOffered() const { return fileFormat == 1; }
    bool picksEnabled() const { return m_user != 0; }
    const QString &title() const { return m_title; }

    // The refusal of the sender or the recipients; empty when both pass.
    QString addressError() const;
    // The message for SendMailMessage: the account, the fields, embedding for
    // the page pictures only, nothing deleted by the sender.
    MailParams mailParams() const;
    // After a successful send.
    void storeRemembered() const;

    // The remembered text's key: "_MailBody_" and the title's first 10 characters.
    static QString bodyKey(const QString &title);

private:
    MailParams m_account;
    QString m_title;
    int m_user = 0;
    int m_pageCount = 0;
};

// The pages as PNG pictures in `folder`: "0001_<page name>.png" and on, in
// order. A page file that is missing is named in `missing` and skipped.
struct PagePictures
{
    QStringList files;
    QStringList missing;
    QString error;           // a picture that could not be written
};
PagePictures writePagePictures(const QStringList &pages, const QString &folder);

// A folder of its own for one send's attachments, inside GetTempFolder();
// it goes with its files when the object does.
std::shared_ptr<QTemporaryDir> makeMailAttachmentFolder();
