#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "platform/pagepictures.h"
#include "platform/result.h"

#include <pugixml.hpp>

class ZipPackageWriter;

// What the package writers of page pictures (DOCX, ODT, XPS) share: the
// pictures added to the package one by one, and XML parts serialised.
namespace PagePackage {

struct PageEntry
{
    QString entry;       // the picture's name in the package
    QSize pixels;
    QSizeF sizeMm;       // the page as it is seen
    bool landscape = false;
};

// Adds page i (from 1) as `entryPattern` with "%1" replaced by i, stored
// (PNG is compressed already).
Result<QList<PageEntry>> addPictures(ZipPackageWriter &zip, const QStringList &pageFiles, const QString &entryPattern,
                                     const PagePictures::Options &options);

// Starts `document` with the declaration (UTF-8, standalone) and its root
// element.
pugi::xml_node addRoot(pugi::xml_document &document, const char *name);

// "[Content_Types].xml": a content type by extension for each pair, and for
// each override pair a content type by part name.
struct ContentType
{
    const char *key;     // extension, or part name for an override
    const char *type;
};
QByteArray contentTypes(const QList<ContentType> &defaults, const QList<ContentType> &overrides = {});

// A relationships part: Id, Type and Target of each relationship.
struct Relationship
{
    QByteArray id;
    const char *type;
    QString target;
};
QByteArray relationships(const QList<Relationship> &relations);

// The document in UTF-8 with its XML declaration, without indentation.
QByteArray xmlBytes(const pugi::xml_document &document);

// A length in the form XML attributes take ("793.7"): at most `decimals`
// digits after the point, no trailing zeros.
QByteArray number(double value, int decimals = 3);

} // namespace PagePackage
