/*
 * Writes small zip packages, reads them back and checks how broken input and failed writes are
 * refused. Entries are collected in a ZipPackageWriter, which puts them out to a file or to bytes;
 * ZipPackageReader then opens either form and returns entries by name. Some tests look at the raw
 * bytes, because a round trip alone cannot show the entry layout or the compression. Errors are
 * compared by code and message number, so callers can tell a missing file or entry from a damaged
 * one.
 */
#include "platform/zippackage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/runtimeerrors.h"
#include "tests/support/fullfilesystem.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Creates an input file without the zip classes. It closes on return, so a reader opened next sees
// all the bytes.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Reads a 16-bit number stored low byte first, as zip headers do: bytes 2E 00 give 46. The quint8
// casts stop a byte of 0x80 or more from being sign-extended and spoiling the upper half. The
// caller must make sure that at + 1 lies inside the array.
quint16 le16(const QByteArray &b, qsizetype at)
{
    return quint16(quint8(b.at(at)) | (quint8(b.at(at + 1)) << 8));
}

// A small ODF-like package: a stored mimetype first, then compressible XML
// with Cyrillic text and an entry in a subfolder.
ZipPackageWriter samplePackage()
{
    ZipPackageWriter writer;
    writer.add(u"mimetype"_s, "application/vnd.oasis.opendocument.spreadsheet", ZipPackageWriter::Method::Store);
    writer.add(u"content.xml"_s, QString(u"<t>Контрагент ООО «Ромашка»</t>"_s).repeated(200).toUtf8());
    writer.add(u"META-INF/manifest.xml"_s, "<manifest/>");
    // A zero-length entry has no data to compress, so it tests a separate edge of both writing and
    // reading.
    writer.add(u"empty.txt"_s, QByteArray());
    return writer;
}

TEST(ZipPackage, WritesEntriesInOrderAndReadsThemBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"book.ods"_s);
    ASSERT_TRUE(samplePackage().write(path).ok());

    ZipPackageReader reader;
    ASSERT_TRUE(reader.open(path).ok());
    // The names must come back in the order they were added. Sorting would move
    // META-INF/manifest.xml to the front and push mimetype from first place.
    EXPECT_EQ(reader.entryNames(),
              (QStringList{u"mimetype"_s, u"content.xml"_s, u"META-INF/manifest.xml"_s, u"empty.txt"_s}));
    EXPECT_TRUE(reader.contains(u"content.xml"_s));
    EXPECT_FALSE(reader.contains(u"styles.xml"_s));

    const Result<QByteArray> content = reader.read(u"content.xml"_s);
    ASSERT_TRUE(content.ok()) << content.error().text.toStdString();
    EXPECT_EQ(QString::fromUtf8(*content), QString(u"<t>Контрагент ООО «Ромашка»</t>"_s).repeated(200));
    const Result<QByteArray> empty = reader.read(u"empty.txt"_s);
    // An empty entry is a success with no bytes, which keeps it distinct from an entry that is not
    // there.
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->isEmpty());
}

// An ODF reader finds the type at a fixed place: the first local header is
// `mimetype`, stored (method 0), its bytes right after the name.
TEST(ZipPackage, StoredMimetypeComesFirstUncompressed)
{
    const Result<QByteArray> bytes = samplePackage().toBytes();
    ASSERT_TRUE(bytes.ok());
    const QByteArray &b = *bytes;
    // Stops the test before the fixed offsets below are read. With no extra field, the last byte
    // needed is at 30 + 8 + 46 - 1 = 83.
    ASSERT_GT(b.size(), 100);
    EXPECT_EQ(b.left(4), QByteArray("PK\x03\x04"));
    EXPECT_EQ(le16(b, 8), 0); // compression method
    // The name starts at offset 30 and the data follows the name and the extra field, so both
    // lengths are needed to find it. The type text is 46 bytes long.
    const quint16 nameLength = le16(b, 26);
    const quint16 extraLength = le16(b, 28);
    EXPECT_EQ(b.mid(30, nameLength), QByteArray("mimetype"));
    EXPECT_EQ(b.mid(30 + nameLength + extraLength, 46), QByteArray("application/vnd.oasis.opendocument.spreadsheet"));
    // The XML really is compressed.
    EXPECT_LT(b.size(), QString(u"<t>Контрагент ООО «Ромашка»</t>"_s).repeated(200).toUtf8().size());
}

// One unusable file and the error code it must give. `missing` is needed because empty bytes alone
// would also describe a file that exists with no content.
struct BadFileCase
{
    const char *name;
    QByteArray bytes; // empty with `missing` for a file that is not there
    bool missing;
    int code;
};

TEST(ZipPackage, RefusesMissingEmptyAndForeignFiles)
{
    // Wrong content shares one code, while an absent file has its own. The cut row begins like a
    // real package, but the zip directory stands at the end and is lost, so checking the first
    // bytes is not enough.
    const BadFileCase cases[] = {
        {"missing", {}, true, RuntimeError::NoFileError},
        {"empty", {}, false, RuntimeError::FileCorrupt},
        {"text", "ИНН;КПП\n7707083893;773601001\n", false, RuntimeError::FileCorrupt},
        // An encrypted office document is an OLE compound file, not a zip.
        {"compound", QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0'), false, RuntimeError::FileCorrupt},
        {"cut", samplePackage().toBytes()->left(200), false, RuntimeError::FileCorrupt},
    };
    for (const BadFileCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Clients.xlsx"_s);
        if (!c.missing)
            writeBytes(path, c.bytes);
        ZipPackageReader reader;
        const Result<void> opened = reader.open(path);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().code, c.code);
        EXPECT_EQ(opened.error().messageNo, 23);
        EXPECT_EQ(opened.error().argValue(u"File"_s), path);
        EXPECT_FALSE(opened.error().argValue(u"ErrorText"_s).isEmpty());
        // A refused open must not leave the reader half open with entries from the bad file.
        EXPECT_FALSE(reader.isOpen());
    }
}

TEST(ZipPackage, ReadRefusesMissingOversizedAndCorruptEntries)
{
    ZipPackageWriter writer;
    const QByteArray payload = QByteArray("0123456789").repeated(1000);
    // Stored, not compressed, so the payload appears unchanged in the package and can be found and
    // altered below.
    writer.add(u"data.bin"_s, payload, ZipPackageWriter::Method::Store);
    QByteArray bytes = *writer.toBytes();

    ZipPackageReader reader;
    ASSERT_TRUE(reader.openBytes(bytes, u"mem.zip"_s).ok());
    EXPECT_EQ(reader.read(u"nothing.xml"_s).error().code, RuntimeError::NoFileError);
    // The second argument is the largest size accepted. For 10000 bytes a limit of 9999 is
    // refused, and a limit of exactly 10000 passes.
    EXPECT_EQ(reader.read(u"data.bin"_s, payload.size() - 1).error().code, RuntimeError::FileCorrupt);
    EXPECT_EQ(*reader.read(u"data.bin"_s, payload.size()), payload);

    // One changed byte inside the stored data fails the entry's CRC.
    const qsizetype at = bytes.indexOf(payload.left(20)) + 500;
    // A failed search returns -1 and would give 499, so this also proves that the payload was
    // found. Offset 500 into the repeated digits holds '0', so writing 'X' really changes the
    // byte.
    ASSERT_GT(at, 500);
    bytes[at] = 'X';
    ZipPackageReader damaged;
    // Opening still succeeds because the headers and the directory are intact; the damage comes
    // out when the entry is read.
    ASSERT_TRUE(damaged.openBytes(bytes, u"mem.zip"_s).ok());
    const Result<QByteArray> read = damaged.read(u"data.bin"_s);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code, RuntimeError::FileCorrupt);
}

TEST(ZipPackage, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"book.ods"_s);
    writeBytes(path, "old");
    Result<void> written;
    {
        // The first entry alone needs 30 + 8 + 46 = 84 bytes, so 64 cannot hold the package
        // however well the rest compresses.
        FullFileSystem full(64);
        ASSERT_TRUE(full.active());
        written = samplePackage().write(path);
    }
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().messageNo, 12);
    EXPECT_EQ(fileBytes(path), QByteArray("old"));
    // Listing the whole folder also catches a temporary file left behind by the failed write.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"book.ods"_s});
}

} // namespace
