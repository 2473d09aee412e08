/*
 * Keeps the state of an export dialog and derives from it the target path, the save dialog's
 * proposals and the exporter call. The constructor loads the remembered choices, the setters
 * reject or bound bad values, and store() writes the choices back. A change of tab, format or name
 * runs applyExtension(), so the name carries the extension of the current pair. The target
 * functions compute the path afresh from folder, name, tab and format on each call.
 */
#include "output/askexportmodel.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/reportexporters.h"
#include "output/exportfilehelpers.h"
#include "platform/settings.h"

using namespace Qt::StringLiterals;

namespace {
Setting<int> viewSetting()
{
    return Setting<int>{u"_FormatView_"_s, 0};
}
Setting<int> folderSetting()
{
    return Setting<int>{u"_FormatVPath_"_s, 1};
}
Setting<QString> nameSetting()
{
    return Setting<QString>{u"_FormatTName_"_s, QString()};
}
Setting<int> formatSetting()
{
    return Setting<int>{u"_FormatFormat_"_s, 1};
}

// Does not clamp: a value outside the range is replaced by the fallback, so inRange(7, 1, 3, 1) is
// 1, not 3. The setters pass the current value as fallback, which makes a bad argument change
// nothing.
int inRange(int value, int low, int high, int fallback)
{
    return value < low || value > high ? fallback : value;
}

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// The folder part of a name (with its "/"), empty when it has none.
QString folderPart(const QString &name)
{
    const qsizetype slash = name.lastIndexOf(u'/');
    return slash < 0 ? QString() : name.left(slash + 1);
}

QString fileNamePart(const QString &name)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole name.
    return name.mid(name.lastIndexOf(u'/') + 1);
}

// Looks for the dot only after the last slash, so a dot in a folder name does no harm. Just the
// last extension goes: "a.b.pdf" gives "a.b", and ".pdf" gives an empty text.
QString baseNamePart(const QString &name)
{
    const QString file = fileNamePart(name);
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot < 0 ? file : file.left(dot);
}
} // namespace

AskExportModel::AskExportModel(int pageCount, int currentPage, int tab)
    : m_pageCount(qMax(0, pageCount)), m_currentPage(currentPage)
{
    m_view = inRange(viewSetting().value(), 0, 2, 0);
    m_folder = inRange(folderSetting().value(), 1, 4, 1);
    m_format = inRange(formatSetting().value(), 1, 3, 1);
    const QString remembered = nameSetting().value();
    // The folder choice has to be read before this: a remembered name is used only with the folder
    // choice for a file, otherwise the name starts as a temporary one.
    m_name = m_folder == FolderFile && !remembered.trimmed().isEmpty() ? remembered : TempFileName();
    m_tab = inRange(tab, 1, 3, TabWord);
    m_firstPage = 1;
    m_lastPage = qMax(1, m_pageCount);
    m_pageChoice = PageChoice::All;
    // Comes last because the extension depends on both the tab and the format set above.
    applyExtension();
}

void AskExportModel::setTab(int tab)
{
    m_tab = inRange(tab, 1, 3, m_tab);
    applyExtension();
}

QString AskExportModel::tabCaption(int tab)
{
    switch (tab) {
    case TabWord:
        return u" Документ &Word "_s;
    case TabWriter:
        return u" Документ W&riter "_s;
    default:
        return u" &XPS и PDF "_s;
    }
}

void AskExportModel::setFormat(int position)
{
    m_format = inRange(position, 1, 3, m_format);
    applyExtension();
}

QString AskExportModel::formatLabel(int position) const
{
    return position == 2 ? u"PDF"_s : FileKindExt(position, m_tab).toUpper();
}

QString AskExportModel::extension() const
{
    return FileKindExt(m_format, m_tab);
}

void AskExportModel::setPageChoice(int choice)
{
    if (!isPageChoiceEnabled())
        return;
    m_pageChoice = inRange(choice, 1, 5, m_pageChoice);
}

bool AskExportModel::isRangeEnabled() const
{
    return isPageChoiceEnabled() && m_pageChoice == PageChoice::Range;
}

void AskExportModel::setFirstPage(int page)
{
    // The last page is the upper bound here, so to move a range from 1-3 to 5-8 set the last page
    // first; setFirstPage(5) alone would stop at 3.
    m_firstPage = qBound(1, page, m_lastPage);
}

void AskExportModel::setLastPage(int page)
{
    // The first page never exceeds the last one, so the lower bound stays within the upper. With
    // no pages at all the range is 1 to 1.
    m_lastPage = qBound(m_firstPage, page, qMax(1, m_pageCount));
}

void AskExportModel::setFolder(int folder)
{
    m_folder = inRange(folder, 1, 4, m_folder);
}

void AskExportModel::setName(const QString &name)
{
    m_name = name;
    applyExtension();
}

void AskExportModel::setView(int view)
{
    m_view = inRange(view, 0, 2, m_view);
}

QString AskExportModel::withExtension(const QString &name, const QString &extension)
{
    // For example "docs/a.b.pdf" with "docx" becomes "docs/a.b.docx". An empty base name leaves
    // only the dot and extension, which checkTarget() refuses.
    return folderPart(name) + baseNamePart(name) + u'.' + extension;
}

void AskExportModel::applyExtension()
{
    m_name = withExtension(m_name, extension());
}

QString AskExportModel::folderPath(int folder) const
{
    // The result ends with a slash, because callers append the file name directly.
    auto existing = [](QStandardPaths::StandardLocation location) {
        const QString path = QStandardPaths::writableLocation(location);
        return !path.isEmpty() && QFileInfo(path).isDir() ? withSlash(path) : ExportTempFolder();
    };
    switch (folder) {
    case FolderDocuments:
        return existing(QStandardPaths::DocumentsLocation);
    case FolderDesktop:
        return existing(QStandardPaths::DesktopLocation);
    case FolderFile: {
        const QString part = folderPart(m_name.trimmed());
        return part.isEmpty() ? ExportTempFolder() : part;
    }
    default:
        return ExportTempFolder();
    }
}

QString AskExportModel::proposedFile() const
{
    QString start = folderPath(m_folder);
    // The folder typed into the name may not exist, so the dialog then starts in the home folder.
    if (!QFileInfo(start).isDir())
        start = withSlash(QDir::homePath());
    return start + baseNamePart(m_name.trimmed()) + u'.' + extension();
}

QStringList AskExportModel::fileFilters()
{
    return {u"Документ Word (*.doc *.docx)"_s,      u"Документ PDF (*.pdf)"_s,
            u"Документ XPS (*.xps)"_s,               u"Документ OpenXPS (*.oxps)"_s,
            u"Документ OpenDocument (*.odt)"_s,      u"Все файлы (*)"_s};
}

QString AskExportModel::selectedFilter() const
{
    // Rows are tabs, columns are format positions, and the values count the entries of
    // fileFilters() from 1. Writer with format 3 reads 5, which is the OpenDocument filter at
    // index 4.
    static const int byTab[3][3] = {{1, 2, 3}, {1, 2, 5}, {3, 2, 4}};
    return fileFilters().at(byTab[m_tab - 1][m_format - 1] - 1);
}

void AskExportModel::chooseFile(const QString &fileName)
{
    // A blank name leaves the state and any earlier pick as they were.
    if (fileName.trimmed().isEmpty())
        return;
    // The temporary folder choice can't hold a folder picked by the user, so it switches to the
    // file choice, whose name keeps its folder.
    if (m_folder == FolderTemp)
        m_folder = FolderFile;
    if (m_folder == FolderFile)
        m_name = withExtension(QDir::fromNativeSeparators(fileName), extension());
    else
        m_name = withExtension(fileNamePart(QDir::fromNativeSeparators(fileName)), extension());
    // Must follow the changes of folder and name, since targetFile() is built from both.
    m_picked = targetFile();
}

// The tests run from the name to the disk and the first failure is returned. A slash is allowed
// only with the file choice, because the other choices supply the folder themselves.
QString AskExportModel::checkTarget() const
{
    const QString name = m_name.trimmed();
    if (baseNamePart(name).trimmed().isEmpty())
        return u"Не указано имя файла"_s;
    if (m_folder != FolderFile && name.contains(u'/'))
        return u"Имя файла не может содержать знак «/»: "_s + name;
    if (m_folder == FolderFile) {
        // A name without a folder goes to the temporary folder, the same rule as in folderPath().
        const QFileInfo folder(folderPart(name).isEmpty() ? ExportTempFolder() : folderPart(name));
        if (!folder.isDir())
            return u"Папка для файла отчета не найдена: "_s + QDir::toNativeSeparators(folderPart(name));
    }
    if (QFileInfo(targetFile()).isDir())
        return u"Под этим именем уже есть папка: "_s + QDir::toNativeSeparators(targetFile());
    return {};
}

QString AskExportModel::targetBase() const
{
    // A relative folder typed in the name is made absolute here, so the exporter and the overwrite
    // check get a full path.
    const QString folder = QFileInfo(folderPath(m_folder)).absoluteFilePath();
    return withSlash(folder) + baseNamePart(m_name.trimmed());
}

QString AskExportModel::targetFile() const
{
    return targetBase() + u'.' + extension();
}

// Compares full paths, so a pick counts only while the target stays the same: changing the format,
// and with it the extension, brings the question back if that other file exists.
bool AskExportModel::needsOverwriteQuestion() const
{
    const QString target = targetFile();
    return QFileInfo::exists(target) && target != m_picked;
}

AskExportModel::ExportCall AskExportModel::exportCall() const
{
    switch (m_tab) {
    case TabWord:
        return {QString::fromLatin1(ExporterName::ExportViaWord), m_format};
    case TabWriter:
        return {QString::fromLatin1(ExporterName::ExportViaWriter), m_format};
    default:
        // This tab lists XPS first and PDF second, while the exporter numbers PDF 1 and XPS 2, so
        // the first two positions are swapped; the third passes unchanged.
        return {QString::fromLatin1(ExporterName::ExportViaPrinter), m_format == 1 ? 2 : m_format == 2 ? 1 : 3};
    }
}

void AskExportModel::store() const
{
    folderSetting().setValue(m_folder);
    viewSetting().setValue(m_view);
    formatSetting().setValue(m_format);
    // With another folder choice the name remembered earlier stays in the settings.
    if (m_folder == FolderFile)
        nameSetting().setValue(m_name);
}
