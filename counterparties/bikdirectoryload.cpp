#include "counterparties/bikdirectoryload.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/bikcode.h"
#include "core/biktown.h"
#include "core/tablemanagers.h"
#include "platform/database.h"
#include "platform/errormanager.h"
#include "platform/httpclient.h"
#include "platform/table.h"
#include "platform/transaction.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kProblem = u"У нас проблема"_s;
const QString kProblemDots = u"У нас проблема ..."_s;
const QString kMessage = u"Сообщение"_s;
const QString kUnchanged = u"Справочник БИК оставлен без изменений."_s;

MessageRequest warningBox(const QString &text, const QString &caption)
{
    MessageRequest box;
    box.caption = caption;
    box.text = text;
    box.icon = MessageIcon::Warning;
    box.buttons = MessageButtons::Custom;
    box.customButtons = u"&1. Закрыть"_s;
    return box;
}

BikLoadResult refused(BikLoadResult::Outcome outcome, const QString &text, const QString &caption = kProblem)
{
    BikLoadResult r;
    r.outcome = outcome;
    r.boxes.append(warningBox(text, caption));
    return r;
}

BikLoadResult cancelled()
{
    BikLoadResult r;
    r.outcome = BikLoadResult::Outcome::Cancelled;
    return r;
}

bool isCancelled(const BikLoadOptions &options)
{
    return options.cancel && options.cancel->load();
}

// Reports whole percents to the options' callback only when they change.
class PercentReporter
{
public:
    explicit PercentReporter(const BikLoadOptions &options) : m_progress(options.progress) {}
    void report(qint64 done, qint64 total)
    {
        if (!m_progress || total <= 0)
            return;
        const int percent = int(std::clamp<qint64>(done * 100 / total, 0, 100));
        if (percent != m_shown) {
            m_shown = percent;
            m_progress(percent);
        }
    }

private:
    const std::function<void(int)> &m_progress;
    int m_shown = -1;
};

// "dd.mm.yyyy" (days and months also with one digit); 0 when it is no date.
// Read by hand: QDate::fromString with a format costs more than the rest of
// a bank's record together, and every bank has a date.
DayNumber parseDate(QStringView text)
{
    text = text.trimmed();
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    for (QChar c : text) {
        if (c == u'.') {
            if (++part > 2)
                return 0;
        } else if (c >= u'0' && c <= u'9') {
            if (++digits[part] > 4)
                return 0;
            parts[part] = parts[part] * 10 + (c.unicode() - u'0');
        } else {
            return 0;
        }
    }
    if (part != 2 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 || digits[2] != 4)
        return 0;
    const QDate d(parts[2], parts[1], parts[0]);
    return d.isValid() ? DayNumbers::fromDate(d) : 0;
}

// A number field of the file; a value that is not a whole number or does not
// fit the field is stored as 0, never as a wrapped-round wrong number.
qint64 parseNumber(const QString &text, qint64 lowest, qint64 highest)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok && n >= lowest && n <= highest ? n : 0;
}

// A town name as the BIKTown key stores and compares it: cut to the field's
// 25 characters and right-trimmed; compared by the key's own collation.
QString storedTownName(const QString &city)
{
    return city.left(storage_detail::storedLength(city, 25));
}

// Over UTF-8, as the collation itself compares, so that a look-up converts
// its name once and not at every step of the search.
struct RuFoldLess
{
    bool operator()(const QByteArray &a, const QByteArray &b) const
    {
        return ruFoldCompare(a.constData(), int(a.size()), b.constData(), int(b.size())) < 0;
    }
};

struct BankRow
{
    BIKCode bank;
    QString town;   // stored town name, empty for none
};

// The bank record of a row, or nullopt for a row without BIK or name.
std::optional<BankRow> bankOf(const XmlRecord &row, DayNumber date)
{
    using namespace BikDirectoryLoad;
    // Values as kept by the load, surrounding blanks and line breaks of a
    // pretty-printed file dropped.
    auto value = [&row](Field f, int kept) { return row.value(f).trimmed().left(kept); };
    const QString bik = value(Bik, 20);
    const QString name = value(Name, 250);
    if (bik.isEmpty() || name.isEmpty())
        return std::nullopt;
    const QString city = value(City, 128);
    const QString index = value(Index, 20);
    const QString address = value(Address, 250);

    BankRow out;
    BIKCode &b = out.bank;
    b.NEWNUM = bik.left(9);
    b.KSNP = value(Ks, 40).left(20);
    b.NAMEP = name.left(120);
    b.TELEF = city.left(40);
    b.SWIFT = value(Phone, 128).left(20);
    b.DT_IZM = date;
    b.RKC = value(RegNum, 40).left(9);
    b.SRVCS = quint8(parseNumber(value(Srok, 20), 0, 255));
    b.REGN = qint32(parseNumber(value(Okato, 128), 0, 2147483647));
    b.ADR = (index.isEmpty() ? address : index + u", "_s + address).left(120);
    b.DATEIN = parseDate(value(DateAdd, 10));
    out.town = storedTownName(city);
    return out;
}

BikLoadResult writeFailed(const QString &what, const Error &error)
{
    return refused(BikLoadResult::Outcome::WriteFailed,
                   u"Справочник БИК не загружен: "_s + what + u"|"_s + ErrorManager::instance().formatMessage(error)
                       + u"|"_s + kUnchanged,
                   kMessage);
}

} // namespace

namespace BikDirectoryLoad {

const QStringList &fieldNames()
{
    static const QStringList names = {
        u"bik"_s,   u"ks"_s,   u"name"_s,   u"namemini"_s, u"index"_s,   u"city"_s,    u"address"_s,
        u"phone"_s, u"okato"_s, u"okpo"_s, u"regnum"_s,   u"srok"_s,    u"dateadd"_s, u"datechange"_s,
    };
    return names;
}

Setting<QString> directoryAddress()
{
    return Setting<QString>{u"Address"_s, u"https://www.bik-info.ru"_s, u"BIKDirectory"_s, SettingKind::Config};
}

Setting<qint64> maxDirectorySize()
{
    return Setting<qint64>{u"MaxSize"_s, 32 * 1024 * 1024, u"BIKDirectory"_s, SettingKind::Config};
}

qint64 directorySizeLimit()
{
    const qint64 limit = maxDirectorySize().value();
    return limit > 0 ? limit : maxDirectorySize().defaultValue();
}

QString directoryUrl()
{
    QString base = directoryAddress().value().trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + u"/base/base.xml"_s;
}

DayNumber firstVersionDate()
{
    return DayNumbers::fromDate(QDate(2000, 1, 1));
}

DayNumber lastVersionDate()
{
    return DayNumbers::fromDate(QDate(2070, 1, 1));
}

TextResult HttpGetText(const QString &url, const BikLoadOptions &options)
{
    TextResult out;
    HttpClient client;
    client.setCancelFlag(options.cancel);
    PercentReporter reporter(options);
    client.setProgress([&reporter](qint64 received, qint64 total, qint64, qint64) { reporter.report(received, total); });

    HttpRequest request;
    request.url = url.trimmed();
    request.connectTimeoutMs = options.connectTimeoutMs;
    request.timeoutMs = options.timeoutMs;
    request.maxResponseSize = directorySizeLimit();
    const HttpResponse response = client.perform(request);

    if (response.cancelled || isCancelled(options)) {
        out.cancelled = true;
        return out;
    }
    if (!response.transferred()) {
        out.boxes.append(warningBox(u"Ошибка запроса: "_s + QString::number(response.curlCode) + u"|"_s
                                        + response.errorText,
                                    kProblemDots));
        return out;
    }
    if (!response.ok()) {
        // An error page is no directory: say what the server answered.
        out.boxes.append(warningBox(u"Ошибка запроса: "_s + QString::number(response.httpStatus) + u"|"_s
                                        + response.errorText,
                                    kProblemDots));
        return out;
    }
    if (response.body.isEmpty()) {
        out.boxes.append(warningBox(u"Сервер вернул пустой ответ на запрос !"_s, kProblemDots));
        return out;
    }
    reporter.report(1, 1);
    out.text = response.body;
    return out;
}

TextResult ReadFileText(const QString &fileName, qint64 bytes)
{
    TextResult out;
    if (fileName.trimmed().isEmpty()) {
        out.boxes.append(warningBox(u"Нет имени файла для загрузки !"_s, kProblem));
        return out;
    }
    QFile file(fileName);
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return out;
    // A file far beyond any directory would be read whole into memory.
    const qint64 limit = directorySizeLimit();
    if (file.size() > limit && (bytes <= 0 || bytes > limit)) {
        out.boxes.append(warningBox(u"Файл "_s + QDir::toNativeSeparators(fileName) + u" больше допустимого размера ("_s
                                        + QString::number(limit) + u" байт) !"_s,
                                    kProblem));
        return out;
    }
    out.text = bytes > 0 ? file.read(bytes) : file.readAll();
    if (file.error() != QFileDevice::NoError)
        out.text.clear();
    return out;
}

BikLoadResult LoadBIKXml(QByteArrayView text, const BikLoadOptions &options)
{
    XmlReader reader;
    reader.setCancelFlag(options.cancel);
    PercentReporter reporter(options);
    reader.setProgress([&reporter](int percent) { reporter.report(percent, 100); });

    if (auto loaded = reader.loadText(text); !loaded) {
        BikLoadResult r;
        r.outcome = BikLoadResult::Outcome::Refused;
        r.boxes.append(XmlReader::errorBox(loaded.error()));
        return r;
    }
    if (isCancelled(options))
        return cancelled();

    const QString root = reader.rootName();
    if (root == u"ed807")
        return refused(BikLoadResult::Outcome::Refused,
                       u"Файл является справочником БИК Банка России в формате ED807 - этот формат не загружается !|"
                       u"Укажите файл справочника БИК в формате biks (base.xml)."_s);
    if (root != u"biks")
        return refused(BikLoadResult::Outcome::Refused,
                       u"Файл не является справочником БИК: в нём нет корневого элемента biks !"_s);

    const std::optional<QString> version = reader.rootAttribute(u"version"_s);
    if (!version)
        return refused(BikLoadResult::Outcome::Refused,
                       u"В файле справочника БИК не указана дата версии (атрибут version) !"_s);
    // The directory date is exactly dd.mm.yyyy, from 01.01.2000 to
    // 01.01.2070 inclusive.
    const QString v = version->trimmed();
    const QDate versionDate = QDate::fromString(v, u"dd.MM.yyyy"_s);
    const DayNumber date = versionDate.isValid() ? DayNumbers::fromDate(versionDate) : 0;
    if (date < firstVersionDate() || date > lastVersionDate())
        return refused(BikLoadResult::Outcome::Refused,
                       u"Неверная дата версии справочника БИК: \""_s + v.left(40)
                           + u"\" !|Ожидается дата дд.мм.гггг с 01.01.2000 по 01.01.2070."_s);

    std::vector<XmlRecord> rows;
    auto read = reader.toQueue(u"bik"_s, fieldNames(), rows);
    if (!read) {
        if (read.error().code == XmlReader::Cancelled)
            return cancelled();
        return refused(BikLoadResult::Outcome::Refused, read.error().text);
    }
    reader.clear();
    if (rows.empty())
        return refused(BikLoadResult::Outcome::Refused,
                       u"В файле справочника БИК нет ни одного банка !|"_s + kUnchanged);
    return WriteBIKTables(rows, date, options);
}

BikLoadResult WriteBIKTables(const std::vector<XmlRecord> &rows, DayNumber date, const BikLoadOptions &options)
{
    // The records are made before the transaction, which then only writes.
    std::vector<BankRow> banks;
    banks.reserve(rows.size());
    for (const XmlRecord &row : rows)
        if (auto bank = bankOf(row, date))
            banks.push_back(std::move(*bank));
    // A file without a single usable bank would leave an empty directory:
    // refused, the directory stays.
    if (banks.empty())
        return refused(BikLoadResult::Outcome::Refused,
                       u"В файле справочника БИК нет ни одного банка !|"_s + kUnchanged);

    // This thread's own connection to the data file. The transaction starts
    // before the tables are opened, so that opening them (which makes sure
    // they exist) joins it and waits for another writer no longer than the
    // load's own lock time-out.
    TableManagers tables;
    auto database = tables.database(BIKCode::table());
    if (!database)
        return writeFailed(u"нет доступа к файлу данных."_s, database.error());
    std::shared_ptr<Database> db = database.value();
    Transaction tx(*db, options.lockTimeoutSeconds);
    if (!tx.ok())
        return refused(BikLoadResult::Outcome::WriteFailed, u"Нет доступа к данным для записи справочника БИК !"_s,
                       kMessage);

    auto bikTable = tables.table<BIKCode>();
    if (!bikTable)
        return writeFailed(u"нет доступа к таблице банков."_s, bikTable.error());
    auto townTable = tables.table<BIKTown>();
    if (!townTable)
        return writeFailed(u"нет доступа к таблице городов."_s, townTable.error());
    Table<BIKCode> &bikCode = *bikTable.value();
    Table<BIKTown> &bikTown = *townTable.value();
    // One transaction covers both tables only while they share one file.
    if (bikCode.database() != db.get() || bikTown.database() != db.get())
        return writeFailed(u"таблицы банков и городов не в одном файле."_s, Error());

    if (auto r = bikCode.clear(); !r)
        return writeFailed(u"не удалось удалить прежние записи банков."_s, r.error());
    if (auto r = bikTown.clear(); !r)
        return writeFailed(u"не удалось удалить прежние записи городов."_s, r.error());

    // Towns by their name as the town key stores and compares it (25
    // characters, case folded). A map by the full 40-character name in its
    // own case would give two records to towns equal in their first 25
    // characters or differing only in letter case; the second would break
    // the unique town key and roll the whole load back.
    std::map<QByteArray, qint32, RuFoldLess> townNumbers;
    PercentReporter reporter(options);
    BikLoadResult result;
    qint64 done = 0;
    for (BankRow &row : banks) {
        if (isCancelled(options))
            return cancelled();
        if (!row.town.isEmpty()) {
            const QByteArray key = row.town.toUtf8();
            auto it = townNumbers.find(key);
            if (it == townNumbers.end()) {
                BIKTown town;
                town.NUMBER = qint32(townNumbers.size() + 1);
                town.NAME = row.town;
                if (auto r = bikTown.insert(town); !r)
                    return writeFailed(u"не удалось записать город \""_s + row.town + u"\"."_s, r.error());
                it = townNumbers.emplace(key, town.NUMBER).first;
            }
            row.bank.TOWN = it->second;
        }
        // The load is all or nothing, so the first failed bank ends it: the
        // rest would fail the same way (a locked or full disk) and only
        // multiply the message.
        if (auto r = bikCode.insert(row.bank); !r)
            return writeFailed(u"не удалось записать банк с БИК "_s + row.bank.NEWNUM + u"."_s, r.error());
        reporter.report(++done, qint64(banks.size()));
    }
    if (isCancelled(options))
        return cancelled();
    if (auto r = tx.commit(); !r)
        return writeFailed(u"не удалось сохранить записи."_s, r.error());

    result.outcome = BikLoadResult::Outcome::Loaded;
    result.date = date;
    result.banks = int(banks.size());
    result.towns = int(townNumbers.size());
    return result;
}

BikLoadResult loadFromWeb(const BikLoadOptions &options)
{
    TextResult text = HttpGetText(directoryUrl(), options);
    if (text.cancelled)
        return cancelled();
    if (text.text.isEmpty()) {
        BikLoadResult r;
        r.outcome = BikLoadResult::Outcome::NoText;
        r.boxes = text.boxes;
        r.boxes.append(warningBox(u"Сервер ответил отказом на запрос справочника БИК !|"
                                  u"Попробуйте повторить операцию через некоторое время ..."_s,
                                  kProblem));
        return r;
    }
    return LoadBIKXml(text.text, options);
}

BikLoadResult loadFromFile(const QString &fileName, const BikLoadOptions &options)
{
    TextResult text = ReadFileText(fileName);
    if (text.text.isEmpty()) {
        BikLoadResult r;
        r.outcome = BikLoadResult::Outcome::NoText;
        r.boxes = text.boxes;
        r.boxes.append(warningBox(u"Ошибка загрузки XML файла !"_s, kProblem));
        return r;
    }
    if (isCancelled(options))
        return cancelled();
    return LoadBIKXml(text.text, options);
}

} // namespace BikDirectoryLoad
