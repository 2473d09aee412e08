#include "counterparties/xmlreader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include <pugixml.hpp>

#include <QFile>
#include <QStringDecoder>

#include "platform/cp1251.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kLoadFailed = u"Ошибка загрузки объекта XML для парсинга - проверьте данные !"_s;
const QString kNothingLoaded = u"Нет загруженного XML для парсинга"_s;

Error loadError(int code, const QString &detail)
{
    Error e(code, 0, kLoadFailed + u"|"_s + detail);
    e.arg(u"Caption"_s, u"ToyXML.Init"_s);
    return e;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The lower-cased local name of a node, as UTF-8 (names are mostly ASCII, so
// that case is folded without a detour through QString).
std::string localName(const char *name)
{
    if (const char *colon = std::strchr(name, ':'))
        name = colon + 1;
    std::string out(name);
    bool ascii = true;
    for (char &c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    if (!ascii)
        out = QString::fromUtf8(name).toLower().toStdString();
    return out;
}

std::string lowerUtf8(const QString &text)
{
    return text.toLower().toStdString();
}

// The encoding named by the XML declaration at the start of an ASCII-based
// text, in lower case; empty when there is no declaration or it names none.
// `valueStart` and `valueLength` locate the name inside the text.
QByteArray declaredEncoding(QByteArrayView text, qsizetype *valueStart, qsizetype *valueLength)
{
    if (!text.startsWith("<?xml"))
        return {};
    const qsizetype end = text.indexOf("?>");
    if (end < 0)
        return {};
    const QByteArrayView decl = text.first(end);
    qsizetype at = decl.indexOf("encoding");
    if (at < 0)
        return {};
    at += 8;
    while (at < decl.size() && isBlank(decl[at]))
        ++at;
    if (at >= decl.size() || decl[at] != '=')
        return {};
    ++at;
    while (at < decl.size() && isBlank(decl[at]))
        ++at;
    if (at >= decl.size() || (decl[at] != '"' && decl[at] != '\''))
        return {};
    const char quote = decl[at++];
    const qsizetype close = decl.indexOf(quote, at);
    if (close < 0)
        return {};
    *valueStart = at;
    *valueLength = close - at;
    return decl.sliced(at, close - at).toByteArray().toLower();
}

QString parseErrorText(pugi::xml_parse_status status)
{
    switch (status) {
    case pugi::status_out_of_memory:
        return u"недостаточно памяти для разбора документа"_s;
    case pugi::status_unrecognized_tag:
        return u"неизвестная конструкция разметки"_s;
    case pugi::status_bad_pi:
        return u"ошибка в инструкции обработки или в заголовке <?xml ?>"_s;
    case pugi::status_bad_comment:
        return u"ошибка в комментарии"_s;
    case pugi::status_bad_cdata:
        return u"ошибка в разделе CDATA"_s;
    case pugi::status_bad_doctype:
        return u"ошибка в объявлении DOCTYPE"_s;
    case pugi::status_bad_pcdata:
        return u"ошибка в тексте элемента"_s;
    case pugi::status_bad_start_element:
        return u"ошибка в открывающем теге элемента"_s;
    case pugi::status_bad_attribute:
        return u"ошибка в атрибуте элемента"_s;
    case pugi::status_bad_end_element:
        return u"ошибка в закрывающем теге элемента"_s;
    case pugi::status_end_element_mismatch:
        return u"закрывающий тег не соответствует открывающему"_s;
    case pugi::status_no_document_element:
        return u"в документе нет ни одного элемента"_s;
    default:
        return u"документ не является правильным XML"_s;
    }
}

// Line and column (both from 1, the column in characters) of a byte offset
// in UTF-8 text.
QString positionText(QByteArrayView text, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    int line = 1;
    int column = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return u"Строка "_s + QString::number(line) + u", позиция "_s + QString::number(column) + u": "_s;
}

} // namespace

XmlReader::XmlReader() = default;
XmlReader::~XmlReader() = default;

Result<QByteArray> XmlReader::toParserText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // UTF-16 and UTF-32, with a byte order mark or found by the zero bytes
    // of "<?": the parser finds their encoding itself.
    if (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0' || bytes.startsWith("\xFF\xFE")
                              || bytes.startsWith("\xFE\xFF")))
        return bytes.toByteArray();

    qsizetype valueStart = 0;
    qsizetype valueLength = 0;
    const QByteArray encoding = declaredEncoding(bytes, &valueStart, &valueLength);
    if (encoding == "windows-1251" || encoding == "cp1251" || encoding == "x-cp1251") {
        Result<QString> text = Cp1251::decode(bytes);
        if (!text)
            return Error(BadEncoding, 0,
                         u"Текст XML содержит байты, которых нет в кодировке CP1251, указанной в его заголовке"_s);
        QString utf = std::move(text.value());
        // The declaration has only ASCII before the encoding name, so its
        // position is the same in the decoded text.
        utf.replace(valueStart, valueLength, u"UTF-8"_s);
        return utf.toUtf8();
    }
    if (encoding == "iso-8859-1")
        return bytes.toByteArray();
    if (!encoding.isEmpty() && encoding != "utf-8" && encoding != "utf8" && encoding != "us-ascii")
        return Error(BadEncoding, 0,
                     u"Кодировка текста XML \""_s + QString::fromLatin1(encoding) + u"\" не поддерживается"_s);

    // A text cut off inside a character is a truncated text, which the parser
    // names as such: only the complete characters are checked here.
    QByteArrayView complete = bytes;
    for (qsizetype back = 1; back <= 3 && back <= complete.size(); ++back) {
        const auto c = static_cast<unsigned char>(complete[complete.size() - back]);
        if ((c & 0xC0) == 0x80)
            continue;
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (length > back)
            complete.chop(back);
        break;
    }
    QStringDecoder check(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = check.decode(complete);
    if (check.hasError())
        return Error(BadEncoding, 0,
                     u"Текст XML не в кодировке UTF-8, а другая кодировка в его заголовке не указана"_s);
    return bytes.toByteArray();
}

Result<void> XmlReader::loadText(QByteArrayView bytes)
{
    clear();
    if (bytes.trimmed().isEmpty())
        return loadError(Unreadable, u"Текст XML пуст"_s);
    Result<QByteArray> text = toParserText(bytes);
    if (!text)
        return loadError(text.error().code, text.error().text);

    auto doc = std::make_unique<pugi::xml_document>();
    const QByteArray &utf = text.value();
    const pugi::xml_parse_result parsed =
        doc->load_buffer(utf.constData(), size_t(utf.size()), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        // A document that breaks off inside a tag, or before its elements
        // are closed, is a file that did not arrive whole: the common case,
        // worth naming as such, at the end of the text.
        const QByteArrayView all = QByteArrayView(utf).trimmed();
        const QByteArrayView rest = QByteArrayView(utf).sliced(std::min<qsizetype>(parsed.offset + 1, utf.size()));
        const bool truncated = parsed.status != pugi::status_no_document_element
            && (!all.endsWith('>') || rest.trimmed().isEmpty());
        if (truncated)
            return loadError(Malformed,
                             positionText(utf, utf.size())
                                 + u"текст обрывается, не все элементы закрыты (файл получен не полностью)"_s);
        return loadError(Malformed, positionText(utf, parsed.offset) + parseErrorText(parsed.status));
    }
    int roots = 0;
    for (pugi::xml_node n = doc->first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element)
            ++roots;
    if (roots != 1)
        return loadError(Malformed, u"в документе больше одного корневого элемента"_s);
    m_doc = std::move(doc);
    return {};
}

Result<void> XmlReader::loadFile(const QString &path)
{
    clear();
    QFile file(path);
    if (path.trimmed().isEmpty() || !file.open(QIODevice::ReadOnly))
        return loadError(Unreadable, u"Не удалось открыть файл "_s + path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return loadError(Unreadable, u"Не удалось прочитать файл "_s + path);
    return loadText(bytes);
}

void XmlReader::clear()
{
    m_doc.reset();
}

bool XmlReader::isLoaded() const
{
    return bool(m_doc);
}

QString XmlReader::rootName() const
{
    if (!m_doc)
        return {};
    return QString::fromStdString(localName(m_doc->document_element().name()));
}

std::optional<QString> XmlReader::rootAttribute(const QString &name) const
{
    if (!m_doc)
        return std::nullopt;
    const std::string wanted = lowerUtf8(name);
    std::optional<QString> value;
    for (pugi::xml_attribute a : m_doc->document_element().attributes())
        if (localName(a.name()) == wanted)
            value = QString::fromUtf8(a.value());
    return value;
}

Result<qsizetype> XmlReader::toQueue(const QString &rowTag, const QStringList &fields, std::vector<XmlRecord> &queue)
{
    if (!m_doc) {
        Error e(NotLoaded, 0, kNothingLoaded);
        e.arg(u"Caption"_s, u"ToQueue"_s);
        return e;
    }
    const std::string tag = lowerUtf8(rowTag);

    // Field paths below the row element; the row's own text is the empty path.
    std::unordered_map<std::string, int> fieldOf;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        std::string path = lowerUtf8(fields[i]);
        if (path == "#")
            path.clear();
        else if (path.size() >= 2 && path.compare(path.size() - 2, 2, "/#") == 0)
            path.resize(path.size() - 2);
        fieldOf.emplace(std::move(path), int(i));
    }

    // The row elements in document order. The search does not descend into a
    // row: an element of the row's name inside it is one of its fields (the
    // child-element form of a row <bik> holds <bik>044525225</bik>), not a
    // row of its own that would split the outer one in two.
    std::vector<pugi::xml_node> rows;
    std::vector<pugi::xml_node> stack{m_doc->document_element()};
    while (!stack.empty()) {
        pugi::xml_node n = stack.back();
        stack.pop_back();
        if (localName(n.name()) == tag) {
            rows.push_back(n);
            continue;
        }
        // Children pushed last-first, so they come off in document order.
        std::vector<pugi::xml_node> children;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                children.push_back(c);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }

    const qsizetype before = qsizetype(queue.size());
    XmlRecord record;
    bool pending = false;
    auto setField = [&](const std::string &path, const char *value) {
        auto it = fieldOf.find(path);
        if (it == fieldOf.end())
            return;
        record[it->second] = QString::fromUtf8(value);
        pending = true;
    };
    // No field lies deeper than the deepest name asked for, so the walk below
    // a row stops there: a document nested thousands of levels deep costs no
    // more than a flat one.
    size_t deepest = 0;
    for (const auto &[path, index] : fieldOf)
        if (!path.empty())
            deepest = std::max(deepest, size_t(std::count(path.begin(), path.end(), '/')) + 1);
    struct Visit
    {
        pugi::xml_node element;
        std::string path;   // "" for the row itself
        size_t depth;
    };
    std::vector<Visit> visits;
    // Maps one row: its elements in document order, each with its attributes
    // and first text, walked without recursion.
    auto mapRow = [&](const pugi::xml_node &row) {
        visits.clear();
        visits.push_back({row, std::string(), 0});
        while (!visits.empty()) {
            Visit v = std::move(visits.back());
            visits.pop_back();
            for (pugi::xml_attribute a : v.element.attributes()) {
                const std::string name = localName(a.name());
                setField(v.path.empty() ? name : v.path + '/' + name, a.value());
            }
            pugi::xml_node first = v.element.first_child();
            if (first && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
                setField(v.path, first.value());
            if (v.depth >= deepest)
                continue;
            // Children pushed last-first, so they come off in document order.
            const size_t mark = visits.size();
            for (pugi::xml_node c = v.element.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element)
                    continue;
                const std::string name = localName(c.name());
                visits.push_back({c, v.path.empty() ? name : v.path + '/' + name, v.depth + 1});
            }
            std::reverse(visits.begin() + qsizetype(mark), visits.end());
        }
    };

    int shown = 0;
    const qsizetype total = qsizetype(rows.size());
    for (qsizetype i = 0; i < total; ++i) {
        if (m_cancel && m_cancel->load())
            return Error(Cancelled, 0);
        record = XmlRecord(fields.size());
        pending = false;
        mapRow(rows[size_t(i)]);
        if (pending)
            queue.push_back(std::move(record));
        const int percent = int((i + 1) * 100 / total);
        if (percent > shown) {
            shown = percent;
            if (m_progress)
                m_progress(percent);
        }
    }
    return qsizetype(queue.size()) - before;
}

MessageRequest XmlReader::errorBox(const Error &error)
{
    MessageRequest box;
    box.caption = error.argValue(u"Caption"_s);
    if (box.caption.isEmpty())
        box.caption = u"Сообщение"_s;
    box.text = error.text;
    box.icon = MessageIcon::Warning;
    box.buttons = MessageButtons::Custom;
    box.customButtons = u"&1. Закрыть"_s;
    return box;
}
