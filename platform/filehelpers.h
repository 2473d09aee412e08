#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Small stateless file and text helpers shared by many windows.

// A new GUID as 36 characters without braces, upper-case hexadecimal in
// groups 8-4-4-4-12 (used for temporary file names and record keys). Never
// blank: if no GUID can be made, a text of the same shape from random digits.
QString NewGuidString();

// The text in UTF-8 for web services, mail and spreadsheets. A text that is
// blank after removing trailing blanks gives an empty result; a number is
// given without its trailing blanks; any other text whole.
QByteArray ToUTF8(const QString &text);

// A part of a path (folder separators "/" or "\", kept as written): part 1
// the drive with its colon ("C:"), 2 the folder with its leading and trailing
// separators, 3 the file name without its extension, any other part the
// extension with its point. The path is trimmed and taken up to 255
// characters; a missing part gives an empty text.
QString GetPathPart(const QString &path, int part);

// The program's folder for temporary files, ending in "/": a private folder
// of this user (mode 0700) inside the folder of the RAM=folder switch when
// that folder exists, else inside the system's temporary folder. The folder
// is created when missing; one that belongs to another user is never used.
QString GetTempFolder();

// The user's documents folder, or the home folder where the system names none
// (the folder proposed for files the user saves or picks).
QString DocumentsFolder();

// The size in bytes of the first directory entry matching `name` (wildcards
// * and ? allowed in the file name); 0 when none matches.
qint64 GetFileSize(const QString &name);
