#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "core/vesk.h"
#include "payments/clientbankdocument.h"
#include "payments/clientbankissue.h"
#include "payments/filltemplate.h"

// The text of a client-bank exchange file (format 1.02, payment orders only)
// before it is encoded: the header, one section per document and the footer,
// with the documents written, left out and to be mended.
class ClientBankText
{
public:
    // A line holds at most this many characters, key and "=" included.
    static constexpr int LineLength = 250;
    // What banks accept: the purpose (field 24), the names (fields 8 and 16).
    static constexpr int PurposeLimit = 210;
    static constexpr int NameLimit = 160;

    static ClientBankText build(const QList<ClientBankDocument> &documents, const ClientBankExportParams &params);

    // The lines, each ended by CR LF; empty when no document is written.
    const QString &text() const { return m_text; }
    // The lines without their ends.
    QStringList lines() const;

    // VES:NUMBER of the documents written, in the order of the input.
    const QList<qint32> &written() const { return m_written; }
    // Positions in the input of the documents written.
    const QList<int> &writtenIndexes() const { return m_writtenIndexes; }
    // Documents not written (characters outside CP1251).
    const QList<ClientBankIssue> &refused() const { return m_refused; }
    // Documents written that a bank would refuse.
    const QList<ClientBankIssue> &warnings() const { return m_warnings; }

    // Turns every control character (CR, LF, tab, the C0 and C1 codes) into a
    // blank, a CR LF pair into one blank, so a value can never begin a line of
    // its own in the file.
    static QString oneLine(const QString &value);
    // The purpose as the file carries it: tax placeholders filled, line breaks
    // and other controls turned into blanks.
    static QString filledPurpose(const Vesk &document, const TemplateTaxes &taxes);

private:
    QString m_text;
    QList<qint32> m_written;
    QList<int> m_writtenIndexes;
    QList<ClientBankIssue> m_refused;
    QList<ClientBankIssue> m_warnings;
};
