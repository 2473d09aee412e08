/*
 * Gives the exporters what they share: a temporary folder per user, file names, page selection and
 * the opening of the result. PrepareExportTarget() settles where a file goes and falls back to a
 * random name in ExportTempFolder(); a finished file goes to OpenWithShell(), directly or through
 * OfferExportedFile(). The cached folder is guarded by a mutex, while the replaceable opener is
 * shared without one.
 */
#include "output/exportfilehelpers.h"

#include <stdlib.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QUrl>
#include <QUuid>

#include "platform/messagebox.h"

using namespace Qt::StringLiterals;

namespace {
// Returned by reference so that setFileOpener() can replace it; while it is empty, the desktop's
// own service opens files.
FileOpener &fileOpener()
{
    static FileOpener opener;
    return opener;
}
} // namespace

QString ExportErrorCaption()
{
    return u"У нас проблема !"_s;
}

namespace {
constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// A folder of this user alone: a real folder (no link), owned by this user,
// open to nobody else.
bool isPrivateFolder(const QString &folder)
{
    const QFileInfo info(folder);
    // isDir() follows links, so a link to a folder needs a test of its own.
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid())
        return false;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    return (info.permissions() & others) == 0;
}

QString makePrivateFolder()
{
    const QString tmp = QDir::tempPath();
    const QString shared = tmp + u"/mervo-export-"_s + QString::number(::getuid());
    // mkdir() obeys the umask and may leave access to group and others, so the rights are narrowed
    // afterwards. If the folder already exists, isPrivateFolder() below decides whether it is
    // used.
    if (!QFileInfo::exists(shared) && QDir().mkdir(shared))
        QFile::setPermissions(shared, OwnerOnly);
    if (isPrivateFolder(shared))
        return shared;
    // The usual name is taken by someone else or opened up: a fresh folder
    // of our own for this run.
    QByteArray pattern = QFile::encodeName(tmp + u"/mervo-export-XXXXXX"_s);
    // mkdtemp() writes the chosen letters into the buffer and creates the folder for its owner
    // alone; null means that it failed.
    if (const char *made = ::mkdtemp(pattern.data()))
        return QFile::decodeName(made);
    return tmp;
}
} // namespace

QString ExportTempFolder()
{
    // Reports carry a firm's accounts, and some exports leave their files
    // behind (the HTML's pictures): never in the shared temporary folder
    // itself.
    static QString folder;
    static QMutex lock;
    QMutexLocker locker(&lock);
    // Checked on each call: a folder deleted or opened up during the run is replaced.
    if (folder.isEmpty() || !isPrivateFolder(folder))
        folder = makePrivateFolder();
    QString result = folder;
    if (!result.endsWith(u'/'))
        result += u'/';
    return result;
}

QString TempFileName()
{
    QString text = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (text.size() != 36 || QUuid::fromString(text).isNull()) {
        // Same shape from random groups.
        auto *random = QRandomGenerator::global();
        auto hex = [random](int digits) {
            QString s;
            for (int i = 0; i < digits; ++i)
                s += QString::number(random->bounded(16), 16).toUpper();
            return s;
        };
        text = hex(8) + u'-' + hex(4) + u'-' + hex(4) + u'-' + hex(4) + u'-' + hex(12);
    }
    return text;
}

QString SafeFileNameComponent(const QString &title)
{
    static const QString reserved = u"/\\:*?\"<>|"_s;
    QString name;
    name.reserve(title.size());
    for (const QChar c : title) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || reserved.contains(c))
            name += u'_';
        else
            name += c;
    }
    // One pass is not enough: "...." becomes ".." and only then ".".
    while (name.contains(u".."_s))
        name.replace(u".."_s, u"."_s);
    // Leading dots would hide the file, trailing ones and blanks get lost on
    // other systems.
    auto trimmable = [](QChar c) { return c == u'.' || c.isSpace(); };
    while (!name.isEmpty() && trimmable(name.front()))
        name.remove(0, 1);
    while (!name.isEmpty() && trimmable(name.back()))
        name.chop(1);
    name = name.left(120);
    bool usable = false;
    for (const QChar c : std::as_const(name))
        if (c.isLetterOrNumber())
            usable = true;
    return usable ? name : TempFileName();
}

// Position 2 is pdf on each sheet. Other numbers fall through: a position other than 1 or 2 takes
// the third extension, a sheet other than 1 or 2 the last row.
QString FileKindExt(int position, int sheet)
{
    if (sheet == 1)
        return position == 1 ? u"docx"_s : position == 2 ? u"pdf"_s : u"xps"_s;
    if (sheet == 2)
        return position == 1 ? u"doc"_s : position == 2 ? u"pdf"_s : u"odt"_s;
    return position == 1 ? u"xps"_s : position == 2 ? u"pdf"_s : u"oxps"_s;
}

// Pages count from 1 and both ends of a range belong to it; a range of 5 to 3 selects nothing. An
// unknown choice selects the page.
bool IsPageSelected(int choice, int page, int currentPage, int firstPage, int lastPage)
{
    switch (choice) {
    case PageChoice::Current:
        return page == currentPage;
    case PageChoice::Range:
        return firstPage <= page && page <= lastPage;
    case PageChoice::Even:
        return page % 2 == 0;
    case PageChoice::Odd:
        return page % 2 == 1;
    default:
        return true;
    }
}

int CountSelectedPages(int choice, int pageCount, int firstPage, int lastPage)
{
    // An unknown choice counts nothing here. The test needs All as the lowest value and Odd as the
    // highest.
    if (choice < PageChoice::All || choice > PageChoice::Odd)
        return 0;
    if (choice == PageChoice::All)
        return pageCount;
    if (choice == PageChoice::Current)
        return 1;
    int n = 0;
    // Only existing pages are counted: 3 to 10 of 5 pages gives 3. The 0 for the current page
    // plays no part, as that choice has returned above.
    for (int i = 1; i <= pageCount; ++i)
        if (IsPageSelected(choice, i, 0, firstPage, lastPage))
            ++n;
    return n;
}

QStringList SelectedPageFiles(const ExportRequest &request)
{
    QStringList files;
    for (int i = 1; i <= request.pages.size(); ++i)
        if (IsPageSelected(request.pageChoice, i, request.currentPage, request.firstPage, request.lastPage))
            files.append(request.pages.at(i - 1));
    return files;
}

// The extension is appended as given and must bring its own dot. The target file itself is not
// touched here; a refusal is both shown to the user and returned.
Result<QString> PrepareExportTarget(const QString &target, const QString &extension)
{
    const QString base = target.trimmed().isEmpty() ? ExportTempFolder() + TempFileName() : target.trimmed();
    const QString name = base + extension;
    const QFileInfo old(name);
    // Replacing needs what deleting needs: a file (not a folder) in a folder
    // we may write to.
    if (old.exists() && (!old.isFile() || !QFileInfo(old.absolutePath()).isWritable())) {
        const QString text = u"Нет доступа к файлу: "_s + QDir::toNativeSeparators(name);
        showMessage(text, ExportErrorCaption());
        return Error(5, 0, text);
    }
    return name;
}

void OpenWithShell(const QString &fileName)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty()) {
        showMessage(u"Нет имени файла для просмотра"_s, ExportErrorCaption());
        return;
    }
    if (!QFileInfo::exists(name)) {
        showMessage(u"Нет доступа к файлу:|"_s + QDir::toNativeSeparators(name), ExportErrorCaption());
        return;
    }
    // fromLocalFile() keeps characters such as # and % in a path from being read as parts of a
    // URL.
    const bool opened = fileOpener() ? fileOpener()(name) : QDesktopServices::openUrl(QUrl::fromLocalFile(name));
    if (!opened)
        showMessage(u"Ошибка открытия файла: "_s + QDir::toNativeSeparators(name) +
                        u"|| Нет приложений ассоциированных с данным расширением файла.|"_s,
                    ExportErrorCaption());
}

// A mode other than Open and Ask leaves the file unopened.
void OfferExportedFile(const QString &fileName, int openMode)
{
    if (openMode == OpenMode::Open) {
        OpenWithShell(fileName);
    } else if (openMode == OpenMode::Ask) {
        if (askYesNo(u"Документ: "_s + QDir::toNativeSeparators(fileName) + u" успешно создан !||"_s +
                         u"Открыть документ для просмотра ?"_s,
                     u"Информация"_s))
            OpenWithShell(fileName);
    }
}

// Returns the former opener so that the caller can put it back. The moved-from function has no
// defined content until the next line fills it.
FileOpener setFileOpener(FileOpener opener)
{
    FileOpener before = std::move(fileOpener());
    fileOpener() = std::move(opener);
    return before;
}
