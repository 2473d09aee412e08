#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "core/reportexporters.h"
#include "platform/result.h"

// Small helpers every report export shares: temporary names, the target
// file, the page choice and opening a finished file.

// The folder of the exports' temporary files, ending with "/": a folder of
// this user only (0700) inside the system's temporary folder.
QString ExportTempFolder();

// A new GUID as 36 characters (8-4-4-4-12 upper-case hexadecimal digits),
// never blank.
QString TempFileName();

// A report title turned into one safe file-name component: no folder
// separators, no "..", no control or reserved characters, no leading or
// trailing dots and blanks. A title with nothing usable left gives a
// TempFileName().
QString SafeFileNameComponent(const QString &title);

// The extension (without dot) for a format position under a tab of the
// export dialog: 1 Word, 2 Writer, any other the printer tab.
QString FileKindExt(int position, int sheet);

// Whether page i (1-based) is taken by a page choice; the number a choice
// takes (a choice outside 1..5 takes none; choice 2 always one).
bool IsPageSelected(int choice, int page, int currentPage, int firstPage, int lastPage);
int CountSelectedPages(int choice, int pageCount, int firstPage, int lastPage);
// The page files of the request that its page choice takes, in order.
QStringList SelectedPageFiles(const ExportRequest &request);

// The file an export writes: the target, or the temporary folder and a new
// GUID, followed by the extension (with its dot). An existing file of that
// name that could not be deleted or replaced is the error "Нет доступа к
// файлу: " and the name (already shown to the user). A replaceable one is
// left in place: the export writes its file whole over it, so a failed or
// cancelled export keeps the old file.
Result<QString> PrepareExportTarget(const QString &target, const QString &extension);

// Opens a file with the program the desktop associates with it; says so
// when the name is blank, the file is missing or nothing could open it.
void OpenWithShell(const QString &fileName);

// After a file was made: open it (OpenMode::Open), ask first (Ask) or
// leave it (Keep).
void OfferExportedFile(const QString &fileName, int openMode);

// The caption of every export error box.
QString ExportErrorCaption();

// Tests replace the desktop's opener; returns the one set before.
using FileOpener = std::function<bool(const QString &fileName)>;
FileOpener setFileOpener(FileOpener opener);
