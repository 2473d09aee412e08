#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include "counterparties/xmlreader.h"
#include "platform/daynumber.h"
#include "platform/messagebox.h"
#include "platform/settings.h"

// The load of the BIK bank directory: the "biks" XML list of banks, fetched
// from the public BIK site or read from a file, replaces tables BIKCode and
// BIKTown as a whole, in one transaction, or leaves them exactly as they were.
//
// Everything here is synchronous and shows no box: it runs on a worker thread
// (which opens its own connections to the data file) and its result carries
// the boxes, in order, that the window then shows on the GUI thread.

struct BikLoadOptions
{
    int connectTimeoutMs = 20000;
    // The whole download. Without a limit a server that stops sending would
    // hold the load (and its progress dialog) for ever.
    int timeoutMs = 180000;
    // How long the write waits for another writer of the data file.
    int lockTimeoutSeconds = 5;
    // Ends the download, the reading or the write (rolled back) when set.
    const std::atomic_bool *cancel = nullptr;
    // Whole percent of the current step (download, reading, writing; each
    // runs from 0 to 100), called on the loading thread when it changes.
    std::function<void(int percent)> progress;
};

struct BikLoadResult
{
    enum class Outcome {
        Loaded,      // written and committed
        Cancelled,   // the user stopped it; nothing changed and nothing to say
        NoText,      // the download or the file read failed
        Refused,     // not a directory the load takes: broken XML, other format, bad date, no banks
        WriteFailed, // the tables could not be written; rolled back
    };

    Outcome outcome = Outcome::NoText;
    // The directory date of the committed load, 0 when nothing was loaded.
    DayNumber date = 0;
    int banks = 0;   // bank records written
    int towns = 0;   // town records written
    QList<MessageRequest> boxes;

    bool loaded() const { return outcome == Outcome::Loaded; }
};

namespace BikDirectoryLoad {

// The fourteen values of a bank in the load queue, in this order.
enum Field { Bik, Ks, Name, NameMini, Index, City, Address, Phone, Okato, Okpo, RegNum, Srok, DateAdd, DateChange };
// Their names in the file ("bik", "ks", ..., "datechange").
const QStringList &fieldNames();

// The base address of the public BIK site (configuration); the directory is
// its path "/base/base.xml".
Setting<QString> directoryAddress();
QString directoryUrl();
// The largest directory taken, downloaded or read from a file, in bytes
// (configuration; 32 MB unless set, and when set to nothing sensible).
Setting<qint64> maxDirectorySize();
qint64 directorySizeLimit();

// Directory dates accepted, inclusive: 01.01.2000 and 01.01.2070.
DayNumber firstVersionDate();
DayNumber lastVersionDate();

// The text of the directory, or the boxes that say why there is none.
struct TextResult
{
    QByteArray text;
    bool cancelled = false;
    QList<MessageRequest> boxes;
};

// GETs `url`; a transfer error, an HTTP error or an empty answer gives no text.
TextResult HttpGetText(const QString &url, const BikLoadOptions &options = {});
// Reads `bytes` bytes of the file (0 or less: the whole file). A file larger
// than directorySizeLimit() is refused with a box, unless only a part within
// the limit is asked for.
TextResult ReadFileText(const QString &fileName, qint64 bytes = 0);

// Checks and reads the "biks" text and replaces the tables. The tables are
// those of the data dictionary, opened on the calling thread.
BikLoadResult LoadBIKXml(QByteArrayView text, const BikLoadOptions &options = {});
// Rewrites BIKCode and BIKTown from the rows read (values in Field order) with
// the directory date `date`, in one transaction.
BikLoadResult WriteBIKTables(const std::vector<XmlRecord> &rows, DayNumber date, const BikLoadOptions &options = {});

// The two sources of the dialog: the public site and a file.
BikLoadResult loadFromWeb(const BikLoadOptions &options = {});
BikLoadResult loadFromFile(const QString &fileName, const BikLoadOptions &options = {});

} // namespace BikDirectoryLoad
