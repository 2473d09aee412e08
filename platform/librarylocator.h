#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// Finds the file the dynamic linker would load for a library name, without
// loading it: a library that the program opens only when it first needs it
// can be checked at start for nothing but a few file look-ups.
//
// The look covers the folders the linker searches for this program
// (LD_LIBRARY_PATH, the program's run path, the system's), not the folders
// only its cache (ld.so.cache) knows: where it finds nothing, a caller that
// must be sure opens the library and lets the linker decide.
class LibraryLocator
{
public:
    // locate(fileName) in searchFolders().
    static std::optional<QString> locate(const QString &fileName);

    // The folders the dynamic linker searches for this program's libraries,
    // in its order.
    static QStringList searchFolders();

    // The first `fileName` in `folders` that the dynamic linker would take:
    // files built for another machine or word size are passed over as it
    // passes them over. Nullopt when there is none, or when the first one
    // found is no library at all (the linker would stop on it).
    static std::optional<QString> findLibrary(const QStringList &folders, const QString &fileName);
};
