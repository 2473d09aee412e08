/*
 * Keeps exported reports as files named by GUID, each beside a record in the RArchive table.
 * Adding copies the file first and inserts the record second, so no record is written for a copy
 * that failed. The way back leads from a record's GUID to its path through the same GUID test that
 * chose the name. New records carry a password as a hash, while those with a plain-text one can
 * still be verified.
 */
#include "output/reportarchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sodium.h>

#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "platform/daynumber.h"
#include "platform/filehelpers.h"
#include "platform/wholefile.h"
#include "platform/workdate.h"

using namespace Qt::StringLiterals;

namespace ReportArchive {

namespace {

QString leftTrimmed(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return text.mid(i);
}

// Blanks on the left go first, so the width counts from the first visible character: "  abcd" with
// width 3 gives "abc".
QString fitted(const QString &text, int width)
{
    return leftTrimmed(text).left(width);
}

// Copies `from` to `to` through the checked writer, so a full disk leaves no
// cut file. The reason of a failure is the system's text.
Result<void> copyWhole(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return WholeFile::failure(to, in.errorString());
    WholeFile out(to);
    if (auto r = out.open(); !r)
        return r;
    QByteArray chunk;
    while (!in.atEnd()) {
        // Reads at most 1 MiB (1 << 20 = 1048576 bytes) at a time, so a large report is not held
        // whole in memory.
        chunk = in.read(1 << 20);
        // An empty chunk alone is no failure; with an error set it is, and the output is cancelled
        // so that a partial copy is not committed.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancel();
            return WholeFile::failure(to, in.errorString());
        }
        if (!out.write(chunk))
            return out.error();
    }
    return out.commit();
}

} // namespace

QString kindText(int kind)
{
    // Codes 3, 5 and 7 have no constant in Kind but still map to a format, so an entry carrying
    // one keeps its text and extension.
    switch (kind) {
    case 1:
    case 3:
    case 5:
        return u"PDF"_s;
    case 2:
    case 7:
        return u"DOC"_s;
    case 4:
        return u"ODT"_s;
    case 6:
        return u"XPS"_s;
    default:
        return u"???"_s;
    }
}

QString kindExtension(int kind)
{
    const QString text = kindText(kind);
    // Derived from the display text: 4 gives "ODT" and so ".odt". Changing a text above changes
    // the extension too.
    return text == u"???"_s ? u".doc"_s : u"."_s + text.toLower();
}

bool isGuidText(const QString &text)
{
    // \A and \z tie the pattern to the whole text; "$" would also accept a line break at the end.
    static const QRegularExpression guid(
        u"\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"_s);
    return text.size() == 36 && guid.match(text).hasMatch();
}

QString storedFilePath(const QString &guid)
{
    QString name = guid;
    while (name.endsWith(u' '))
        name.chop(1);
    if (!isGuidText(name))
        return {};
    return DataDictionary::resolvePath(u"RArchive/"_s + name + u".arm"_s);
}

QString hashPassword(const QString &password)
{
    const QByteArray utf8 = password.trimmed().toUtf8();
    if (utf8.isEmpty())
        return {};
    // sodium_init returns 1 when the library is already set up, so just a negative result is a
    // failure and repeated calls do no harm.
    if (sodium_init() < 0)
        return {};
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool isProtected(const RArchive &entry)
{
    return !entry.PAROLHASH.trimmed().isEmpty() || !entry.PAROL.trimmed().isEmpty();
}

bool passwordMatches(const RArchive &entry, const QString &typed)
{
    if (!isProtected(entry))
        return true;
    const QByteArray given = typed.trimmed().toUtf8();
    const QString hash = entry.PAROLHASH.trimmed();
    if (!hash.isEmpty()) {
        if (sodium_init() < 0)
            return false;
        const QByteArray stored = hash.toLatin1();
        // The stored string carries its own salt and cost limits, so hashes made with other limits
        // than those in hashPassword still verify.
        return crypto_pwhash_str_verify(stored.constData(), given.constData(), quint64(given.size())) == 0;
    }
    // An older entry keeps its password as text: compare without telling by
    // the time taken how much of it matched.
    const QByteArray kept = entry.PAROL.trimmed().toUtf8();
    // sodium_memcmp takes one length for both buffers, so unequal sizes must be answered first or
    // it would read past the shorter one.
    if (kept.size() != given.size())
        return false;
    return sodium_memcmp(kept.constData(), given.constData(), size_t(kept.size())) == 0;
}

QString copyFailedMessage(const QString &why)
{
    return u"Ошибка копирования отчета в архив: "_s + why;
}

QString insertFailedMessage()
{
    return u"Ошибка добавления отчета в архив !"_s;
}

AddOutcome addToArchive(TableManagers &tables, const Addition &addition)
{
    AddOutcome outcome;
    const QString file = addition.file.trimmed();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return outcome;

    // The stored copy takes the exported file's GUID name; a file named
    // otherwise gets a new one, since only GUID names are ever opened again.
    QString guid = GetPathPart(file, 3).left(36);
    if (!isGuidText(guid))
        guid = NewGuidString();
    const QString target = DataDictionary::resolvePath(u"RArchive/"_s + guid + u".arm"_s);
    if (QFileInfo::exists(target))
        QFile::remove(target);

    // A failed open is not looked at until the insert. It then takes the same way as a refused
    // insert: the stored copy is removed and the same message shown. If the copy fails as well,
    // the copy's message is the one reported.
    auto table = tables.table<RArchive>();
    if (auto copied = copyWhole(file, target); !copied) {
        outcome.message = copyFailedMessage(copied.error().argValue(u"ErrorText"_s));
    } else {
        RArchive rec;
        rec.CDATE = GetWorkDate();
        rec.CTIME = DayNumbers::now();
        rec.REPORTNAME = fitted(addition.reportName, NameWidth);
        rec.GUID = guid;
        rec.REMARK = fitted(addition.remark, RemarkWidth);
        rec.PAROLHASH = addition.passwordHash;
        rec.VERSION = addition.kind;
        rec.FPAGE = addition.pages;
        const qint64 size = GetFileSize(target);
        // FSIZE has 32 bits: a file of 3221225472 bytes exceeds 2147483647 and is recorded as 0
        // instead of wrapping to a negative number.
        rec.FSIZE = size > 0 && size <= std::numeric_limits<qint32>::max() ? qint32(size) : 0;
        rec.TYPES = FormatMarker;
        Result<qint64> inserted = table ? table.value()->insert(rec) : Result<qint64>(table.error());
        if (!inserted) {
            QFile::remove(target);
            outcome.message = insertFailedMessage();
        } else {
            // The number is read back from `rec`, so this relies on insert having filled in
            // NUMBER.
            outcome.number = rec.NUMBER;
        }
    }
    QFile::remove(file);
    return outcome;
}

} // namespace ReportArchive
