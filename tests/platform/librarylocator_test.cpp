/*
 * Builds small files out of the test program's own ELF header and checks which of them the search
 * picks from an ordered list of folders. elfHead() supplies a matching library header, and the
 * table of files spoils one field at a time, so each refusal has a single cause. The second test
 * needs no made-up files: it asks the running process where a Qt library was loaded from and
 * expects the same file to be found by name alone.
 */
#include "platform/librarylocator.h"

#include <dlfcn.h>
#include <elf.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The start of an ELF file like this program's, as a library, with one
// field changed where asked.
QByteArray elfHead(int offset = -1, QByteArray bytes = {})
{
    QFile self(u"/proc/self/exe"_s);
    EXPECT_TRUE(self.open(QIODevice::ReadOnly));
    // 64 bytes cover the whole header of a 64-bit ELF file and more than that of a 32-bit one (52
    // bytes).
    QByteArray head = self.read(64);
    const Elf32_Half dyn = ET_DYN;
    // The two-byte type field follows the EI_NIDENT identification bytes. It is overwritten
    // because the test program itself may be linked as ET_EXEC, which the search must refuse.
    head.replace(EI_NIDENT, 2, reinterpret_cast<const char *>(&dyn), 2);
    if (offset >= 0)
        head.replace(offset, bytes.size(), bytes);
    return head;
}

QByteArray half(Elf32_Half value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), 2);
}

TEST(LibraryLocatorTest, FindLibraryTakesWhatTheDynamicLinkerWouldTake)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QByteArray ownClass(1, char(elfHead().at(EI_CLASS)));
    const QByteArray otherClass(1, ownClass.at(0) == char(ELFCLASS64) ? char(ELFCLASS32) : char(ELFCLASS64));
    // The machine field comes after the two-byte type, at EI_NIDENT + 2, in this machine's byte
    // order. The value is copied out before the temporary array is destroyed.
    const Elf32_Half ownMachine = *reinterpret_cast<const Elf32_Half *>(elfHead().constData() + EI_NIDENT + 2);
    const struct
    {
        QString folder;
        QByteArray content;
    } files[] = {
        {u"good"_s, elfHead()},
        {u"good2"_s, elfHead()},
        {u"class"_s, elfHead(EI_CLASS, otherClass)},
        {u"machine"_s, elfHead(EI_NIDENT + 2, half(ownMachine == EM_ARM ? EM_X86_64 : EM_ARM))},
        {u"program"_s, elfHead(EI_NIDENT, half(ET_EXEC))},
        {u"text"_s, "not a library\n"},
        {u"short"_s, QByteArray(ELFMAG, SELFMAG)},
    };
    for (const auto &f : files) {
        ASSERT_TRUE(QDir(root.path()).mkpath(f.folder));
        // The file object goes out of scope at the end of each round, which flushes and closes it
        // before the search reads it.
        QFile file(root.filePath(f.folder + u"/libcurl.so.4"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.content);
    }
    QDir(root.path()).mkpath(u"empty"_s);
    // Here the library's name belongs to a folder, so a check for mere existence would accept it.
    QDir(root.path()).mkpath(u"folder/libcurl.so.4"_s);

    const struct
    {
        QStringList folders;
        QString expected; // empty: none
    } cases[] = {
        {{u"missing"_s, u"empty"_s, u"good"_s, u"good2"_s}, u"good"_s},
        {{u"good/"_s}, u"good"_s},
        // Files built for another word size or machine are passed over...
        {{u"class"_s, u"machine"_s, u"good2"_s}, u"good2"_s},
        // ...but a file that is no library stops the search.
        {{u"text"_s, u"good"_s}, {}},
        {{u"short"_s, u"good"_s}, {}},
        {{u"program"_s, u"good"_s}, {}},
        {{u"folder"_s, u"good"_s}, {}},
        {{u"empty"_s, u"class"_s}, {}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folders.join(u',').toStdString());
        QStringList folders;
        for (const QString &folder : c.folders)
            folders.append(root.filePath(folder));
        const std::optional<QString> found = LibraryLocator::findLibrary(folders, u"libcurl.so.4"_s);
        if (c.expected.isEmpty())
            EXPECT_FALSE(found.has_value()) << found->toStdString();
        else
            EXPECT_EQ(found.value_or(QString()), root.filePath(c.expected + u"/libcurl.so.4"_s));
    }
}

TEST(LibraryLocatorTest, FindsTheFileTheDynamicLinkerLoaded)
{
    Dl_info info{};
    // The address of a Qt function leads to the shared library that contains it; dladdr returns 0
    // when it finds none.
    ASSERT_NE(dladdr(reinterpret_cast<const void *>(&qVersion), &info), 0);
    const QFileInfo loaded(QFile::decodeName(info.dli_fname));
    const std::optional<QString> found = LibraryLocator::locate(loaded.fileName());
    ASSERT_TRUE(found.has_value()) << loaded.filePath().toStdString();
    // Both sides are resolved to canonical paths, since the linker and the locator may reach one
    // file through different symbolic links.
    EXPECT_EQ(QFileInfo(*found).canonicalFilePath(), loaded.canonicalFilePath());
    EXPECT_FALSE(LibraryLocator::locate(u"libnot-installed-anywhere.so.7"_s).has_value());
}

} // namespace
