#pragma once

#include <QString>

#include "platform/result.h"

// The settings of the client-bank export, section "SetSoft" of CB_ORLAM.ini.
// The file lives in the program's configuration folder (beside the program's
// own settings file), one fixed place whatever the working folder is.
// A missing file, a missing key or a value out of its range reads as the
// default.
struct ClientBankSettings
{
    int MinusD = 0;          // days before the working date at which the query period starts (0..999999)
    int PlusD = 1;           // days after the working date at which it ends (0..999999)
    QString FileExport = defaultFileExport(); // the exchange file, up to 255 characters
    bool CheckClient = true; // check each found document before it is selected
    bool FColor1 = false;    // give every exported document the marker Color1
    int Color1 = 0;          // marker number 0..35

    static constexpr int FileExportLength = 255;

    // The path of CB_ORLAM.ini.
    static QString filePath();
    // "qqq.txt" in the user's documents folder.
    static QString defaultFileExport();
    // The folder of the default exchange file: the user's documents folder,
    // or the home folder when the system names none.
    static QString defaultFolder();
    // A fresh account may have no documents folder yet: makes it when `path`
    // lies straight in it. Any other missing folder is the user's typing and
    // is left alone.
    static void makeDefaultFolderFor(const QString &path);

    static ClientBankSettings load();
    static ClientBankSettings load(const QString &path);
    // Writes all six keys; an error when the file cannot be written (its
    // text: "Не удалось сохранить настройку операции !").
    Result<void> save() const;
    Result<void> save(const QString &path) const;

    bool operator==(const ClientBankSettings &) const = default;
};
