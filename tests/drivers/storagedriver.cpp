// A second (and third) process for the tests of storage shared between
// running copies of the program. Each command prints nothing on success and
// a line on stderr and exit code 1 on failure.
//
//   storage_driver protected-insert <file> <password> <count> <tag> <pause ms>
//       inserts <count> records titled "<tag> <i>", one write each and a
//       pause after each, into an owner-protected file.
//   storage_driver open-folder <folder> <start at>
//       makes the data folder ready as the program does at start, beginning
//       at the given time (milliseconds since the epoch), so that two
//       processes begin together.
//   storage_driver hold-lock <lock file>
//       takes a lock file as a session does, prints "locked" and waits to be
//       killed.
#include <chrono>
#include <cstdio>
#include <thread>

#include <QCoreApplication>
#include <QDateTime>
#include <QLockFile>
#include <QStringList>

#include "core/datadictionary.h"
#include "core/opendatafolder.h"
#include "platform/protectedfile.h"
#include "tests/drivers/driverrecords.h"

using namespace Qt::StringLiterals;

namespace {

int fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", what.toLocal8Bit().constData());
    return 1;
}

int protectedInsert(const QStringList &args)
{
    if (args.size() != 5)
        return fail(u"protected-insert <file> <password> <count> <tag> <pause ms>"_s);
    auto file = ProtectedFile::open(args[0], args[1]);
    if (!file)
        return fail(file.error().text);
    auto db = file.value()->connection();
    if (!db)
        return fail(db.error().text);
    Table<DriverEntry> table;
    if (auto r = table.open(db.value()); !r)
        return fail(r.error().text);
    const int count = args[2].toInt();
    for (int i = 0; i < count; ++i) {
        DriverEntry e;
        e.TITLE = args[3] + u' ' + QString::number(i);
        if (auto r = table.insert(e); !r)
            return fail(r.error().text);
        std::this_thread::sleep_for(std::chrono::milliseconds(args[4].toInt()));
    }
    return 0;
}

int openFolder(const QStringList &args)
{
    if (args.size() != 2)
        return fail(u"open-folder <folder> <start at>"_s);
    DataDictionary::setDataFolder(args[0]);
    const qint64 startAt = args[1].toLongLong();
    while (QDateTime::currentMSecsSinceEpoch() < startAt)
        std::this_thread::yield();
    if (auto r = openDataFolder(); !r)
        return fail(u"%1 (code %2, message %3)"_s.arg(r.error().text).arg(r.error().code).arg(r.error().messageNo));
    return 0;
}

int holdLock(const QStringList &args)
{
    if (args.size() != 1)
        return fail(u"hold-lock <lock file>"_s);
    QLockFile lock(args[0]);
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return fail(u"the lock is taken"_s);
    std::printf("locked\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return fail(u"a command is needed"_s);
    const QString command = args.takeFirst();
    if (command == u"protected-insert"_s)
        return protectedInsert(args);
    if (command == u"open-folder"_s)
        return openFolder(args);
    if (command == u"hold-lock"_s)
        return holdLock(args);
    return fail(u"unknown command "_s + command);
}
