#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "platform/messagebox.h"
#include "platform/result.h"

namespace pugi {
class xml_document;
}

// One record of a queue that XmlReader fills: the values of the fields in the
// order their names were given.
using XmlRecord = QStringList;

// Reads an XML document into a queue of records: every element with the row
// tag becomes one record, whose fields are filled by name from the attributes
// and child elements under it.
//
// A field is named by its path below the row element, in lower case: "ks"
// takes the attribute ks of the row element or the text of its child element
// ks (both give the same path); "address/city" reaches deeper; "#" is the row
// element's own text and "address/#" that of a child. Names from the document
// are compared in lower case, without a namespace prefix. The first text of
// an element counts only when it is the element's first child; when two nodes
// give one path the later wins.
//
// Text comes in UTF-8 or UTF-16 (by its byte order mark), or in the code page
// its XML declaration names (windows-1251, ISO-8859-1): windows-1251 is
// transcoded to UTF-8 before parsing, because the parser reads only Unicode.
// Nothing here shows a box: errors come back as values, and errorBox() gives
// the box a talking caller shows.
class XmlReader
{
public:
    enum ErrorCode {
        NotLoaded = 1,   // toQueue without a document
        Unreadable,      // the file could not be read or is empty
        Malformed,       // not well-formed XML (truncated, broken tags)
        BadEncoding,     // bytes that are not in the declared encoding, or an encoding not read
        Cancelled,       // the cancel flag was set
    };

    XmlReader();
    ~XmlReader();
    XmlReader(const XmlReader &) = delete;
    XmlReader &operator=(const XmlReader &) = delete;

    // Parses a text (the bytes as they are in the file) or a whole file. What
    // was loaded before is dropped first, also when loading fails.
    Result<void> loadText(QByteArrayView bytes);
    Result<void> loadFile(const QString &path);
    void clear();
    bool isLoaded() const;

    // The root element's name in lower case without a prefix ("biks"), and
    // the value of one of its attributes, the name compared in lower case;
    // nullopt when there is no such attribute.
    QString rootName() const;
    std::optional<QString> rootAttribute(const QString &name) const;

    // Appends one record per row element (named `rowTag`, any letter case)
    // that fills at least one field; returns the number appended. A row
    // element inside another row element is a field of the outer row, so a
    // row <bik> may hold a child element <bik> with its value. The queue is
    // never cleared here.
    Result<qsizetype> toQueue(const QString &rowTag, const QStringList &fields, std::vector<XmlRecord> &queue);

    // Progress of toQueue in whole percent, called (on the calling thread)
    // only when the percentage grows. A set cancel flag ends toQueue with
    // Cancelled.
    void setProgress(std::function<void(int percent)> progress) { m_progress = std::move(progress); }
    void setCancelFlag(const std::atomic_bool *cancel) { m_cancel = cancel; }

    // The text as UTF-8 for the parser: a byte order mark dropped, windows-1251
    // decoded and its declaration changed to UTF-8, UTF-8 checked. UTF-16 and
    // ISO-8859-1 texts come back unchanged (the parser reads them itself).
    static Result<QByteArray> toParserText(QByteArrayView bytes);

    // The warning box for an error of this class.
    static MessageRequest errorBox(const Error &error);

private:
    std::unique_ptr<pugi::xml_document> m_doc;
    std::function<void(int)> m_progress;
    const std::atomic_bool *m_cancel = nullptr;
};
