/*
 * Exercises the report archive on real files: adding an export, passwords, stored paths,
 * searching, marking, deleting and viewing. Exports are copied in under a GUID and described by a
 * record in an encrypted table, and the tests compare both sides, the record through entries and
 * the copy through storedFiles. Deleting takes the records in one transaction, and files and marks
 * go only when it succeeds. The data folder and the open protected files are shared by the whole
 * process, so the fixture sets the folder before a table is opened and clears everything in
 * reverse order.
 */
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "output/reportarchive.h"
#include "output/reportarchivelist.h"
#include "platform/fieldtext.h"
#include "platform/filehelpers.h"
#include "platform/filelock.h"
#include "platform/protectedfile.h"
#include "platform/transaction.h"
#include "platform/wholefile.h"
#include "platform/workdate.h"

using namespace Qt::StringLiterals;
namespace RA = ReportArchive;
namespace RL = ReportArchiveList;

namespace {

// An archive in a data folder of its own, its table encrypted for real.
class ArchiveTest : public ::testing::Test
{
protected:
    // A failed assertion here skips the test body, though TearDown still runs. The table context
    // comes last, when the folder it works in exists.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"RArchive"_s));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"export"_s));
        m_tables = std::make_unique<TableManagers>();
    }
    // The context goes first, then the files it had open, and the folder setting last, so that
    // nothing is still open when m_dir is deleted and the next test starts without this path.
    void TearDown() override
    {
        m_tables.reset();
        ProtectedFile::closeAll();
        DataDictionary::setDataFolder({});
    }

    // An exported document named by a new GUID, as the dialog makes it.
    QString exported(const QByteArray &bytes, const QString &ext = u".pdf"_s)
    {
        // The base name matters: the archive keeps a GUID name as the entry's own GUID, and any
        // other name is replaced.
        const QString path = m_dir.filePath(u"export/"_s + NewGuidString() + ext);
        EXPECT_TRUE(WholeFile::write(path, bytes).ok());
        return path;
    }
    // The page count is fixed at 3. A blank password is passed through hashPassword too and gives
    // an empty hash, which leaves the entry open.
    RA::AddOutcome add(const QString &file, const QString &name = u"Отчет"_s, const QString &remark = {},
                       const QString &password = {}, quint8 kind = RA::Kind::Pdf)
    {
        return RA::addToArchive(*m_tables, {.kind = kind,
                                            .file = file,
                                            .pages = 3,
                                            .reportName = name,
                                            .remark = remark,
                                            .passwordHash = RA::hashPassword(password)});
    }
    // Every entry, read through a fresh context and a fresh open of the file.
    std::vector<RArchive> entries()
    {
        TableManagers fresh;
        auto t = fresh.table<RArchive>();
        EXPECT_TRUE(t.ok()) << t.error().text.toStdString();
        std::vector<RArchive> out;
        if (!t)
            return out;
        // The rows come in order of NUMBER, and the tests take back() as the entry added last.
        auto rows = t.value()->read(KeyRead<RArchive>{.key = RArchive::BYNUMBER});
        EXPECT_TRUE(rows.ok());
        if (rows)
            for (const auto &r : rows.value())
                out.push_back(r.rec);
        return out;
    }
    QStringList storedFiles() const
    {
        return QDir(m_dir.filePath(u"RArchive"_s)).entryList({u"*.arm"_s}, QDir::Files);
    }
    qint32 addNamed(const QString &name, const QString &remark = {})
    {
        return add(exported("data"), name, remark).number;
    }

    // Declared before m_tables and so destroyed after it: the folder outlives the context that
    // works in it.
    QTemporaryDir m_dir;
    std::unique_ptr<TableManagers> m_tables;
};

TEST_F(ArchiveTest, AddingStoresTheCopyAndTheRecord)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QString name;
        QString remark;
        quint8 kind;
        QString ext;
    };
    // Three blanks and 130 letters: trimming first leaves 130 letters, of which 120 are kept.
    // Cutting first would leave only 117.
    const QString longText = u"   "_s + QString(130, u'Щ');
    const std::vector<Case> cases = {
        {"a PDF", "%PDF-1.4 body", u"Реестр платежей"_s, u"за март"_s, RA::Kind::Pdf, u".pdf"_s},
        {"long texts are cut after their leading blanks", "x", longText, longText, RA::Kind::Pdf, u".pdf"_s},
        {"a zero-byte file", QByteArray(), u"Пусто"_s, {}, RA::Kind::Pdf, u".pdf"_s},
        {"a DOCX", "PK\x03\x04 docx", u"Документ"_s, {}, RA::Kind::Doc, u".docx"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = exported(c.bytes, c.ext);
        const RA::AddOutcome outcome = add(file, c.name, c.remark, {}, c.kind);
        EXPECT_EQ(outcome.message, QString());
        ASSERT_GT(outcome.number, 0);
        EXPECT_FALSE(QFileInfo::exists(file)) << "the exported file is removed";

        const std::vector<RArchive> all = entries();
        ASSERT_FALSE(all.empty());
        const RArchive &e = all.back();
        EXPECT_EQ(e.NUMBER, outcome.number);
        EXPECT_EQ(e.GUID, QFileInfo(file).completeBaseName());
        EXPECT_TRUE(RA::isGuidText(e.GUID));
        EXPECT_EQ(e.REPORTNAME, c.name.trimmed().left(120));
        EXPECT_EQ(e.REMARK, c.remark.trimmed().left(120));
        EXPECT_EQ(e.VERSION, c.kind);
        EXPECT_EQ(e.TYPES, RA::FormatMarker);
        EXPECT_EQ(e.FSIZE, c.bytes.size());
        EXPECT_EQ(e.FPAGE, 3);
        EXPECT_EQ(e.CDATE, GetWorkDate());
        EXPECT_EQ(e.PAROL, QString());
        EXPECT_EQ(e.PAROLHASH, QString()) << "a blank password stores no hash";
        EXPECT_FALSE(RA::isProtected(e));

        QFile stored(RA::storedFilePath(e.GUID));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_EQ(stored.readAll(), c.bytes);
    }
    EXPECT_EQ(storedFiles().size(), qsizetype(cases.size()));
}

TEST_F(ArchiveTest, AViewPasswordIsKeptOnlyAsAHash)
{
    const RA::AddOutcome outcome = add(exported("x"), u"Отчет"_s, {}, u" secret "_s);
    ASSERT_GT(outcome.number, 0);
    const RArchive e = entries().back();
    EXPECT_EQ(e.PAROL, QString());
    EXPECT_TRUE(e.PAROLHASH.startsWith(u"$argon2id$"_s)) << e.PAROLHASH.toStdString();
    EXPECT_FALSE(e.PAROLHASH.contains(u"secret"_s));
    EXPECT_TRUE(RA::isProtected(e));
    QFile file(DataDictionary::filePath(RArchive::table()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("argon2id")) << "the table file is encrypted";

    struct Case
    {
        QString typed;
        bool opens;
    };
    // Blanks at the ends count neither when the hash is made nor when the password is typed: the
    // hash of " secret " opens with "secret" and with "  secret\t". Letter case and an added digit
    // do count.
    for (const Case &c : {Case{u"secret"_s, true}, Case{u"  secret\t"_s, true}, Case{u"Secret"_s, false},
                          Case{u""_s, false}, Case{u"secret1"_s, false}}) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(RA::passwordMatches(e, c.typed), c.opens);
    }
}

// Such an entry has its password as plain text in PAROL and no hash. Both sides are trimmed before
// comparing, and an entry with neither field is open to whatever is typed. The records are built
// in memory and never reach the table.
TEST_F(ArchiveTest, OlderEntriesOpenByTheirPasswordText)
{
    RArchive older;
    older.PAROL = u" Пароль1 "_s;
    RArchive open;
    struct Case
    {
        const RArchive *entry;
        QString typed;
        bool opens;
    };
    for (const Case &c : {Case{&older, u"Пароль1"_s, true}, Case{&older, u" Пароль1  "_s, true},
                          Case{&older, u"пароль1"_s, false}, Case{&older, u""_s, false},
                          Case{&older, u"Пароль"_s, false}, Case{&open, u""_s, true},
                          Case{&open, u"anything"_s, true}}) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(RA::passwordMatches(*c.entry, c.typed), c.opens);
    }
    EXPECT_TRUE(RA::isProtected(older));
    EXPECT_FALSE(RA::isProtected(open));
}

TEST_F(ArchiveTest, AnExportNotNamedByAGuidIsStoredUnderANewOne)
{
    const QString file = m_dir.filePath(u"export/Отчет за март.pdf"_s);
    ASSERT_TRUE(WholeFile::write(file, "%PDF").ok());
    ASSERT_GT(add(file).number, 0);
    const RArchive e = entries().back();
    EXPECT_TRUE(RA::isGuidText(e.GUID)) << e.GUID.toStdString();
    EXPECT_EQ(RL::findStored(e).message, QString());
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(ArchiveTest, NothingIsArchivedWithoutAnExportedFile)
{
    // No name, a blank name and a name without a file all end the same way: number 0 and an empty
    // message, unlike a failed copy, which gives a reason.
    for (const QString &file : {QString(), u"   "_s, m_dir.filePath(u"export/missing.pdf"_s)}) {
        SCOPED_TRACE(file.toStdString());
        const RA::AddOutcome outcome = add(file);
        EXPECT_EQ(outcome.number, 0);
        EXPECT_EQ(outcome.message, QString()) << "nothing is said";
    }
    EXPECT_TRUE(storedFiles().isEmpty());
}

TEST_F(ArchiveTest, AFailedCopyLeavesNoRecordAndRemovesTheExport)
{
    // A plain file in place of the folder makes it impossible to create the copy inside it.
    ASSERT_TRUE(QDir(m_dir.filePath(u"RArchive"_s)).removeRecursively());
    ASSERT_TRUE(WholeFile::write(m_dir.filePath(u"RArchive"_s), "a plain file").ok());
    const QString file = exported("%PDF");
    const RA::AddOutcome outcome = add(file);
    EXPECT_EQ(outcome.number, 0);
    EXPECT_TRUE(outcome.message.startsWith(u"Ошибка копирования отчета в архив: "_s))
        << outcome.message.toStdString();
    // copyFailedMessage with an empty reason is the bare text, so a longer message must carry the
    // reason.
    EXPECT_GT(outcome.message.size(), RA::copyFailedMessage({}).size()) << "the system's reason follows";
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(ArchiveTest, AFailedInsertRemovesTheCopy)
{
    // The first entry creates the table under the right password, so that the wrong one set below
    // has something to fail on.
    ASSERT_GT(addNamed(u"Первый"_s), 0);
    // Both the context and the open files are dropped, so the table has to be opened anew, with
    // the setting of that moment.
    m_tables = std::make_unique<TableManagers>();
    ProtectedFile::closeAll();
    const std::optional<Setting<QString>> owner = DataDictionary::ownerPasswordSetting(RArchive::table());
    ASSERT_TRUE(owner.has_value());
    owner->setValue(u"abc"_s);
    const QString file = exported("%PDF second");
    const RA::AddOutcome outcome = add(file);
    // Removed before the checks, because entries has to open the table with the right password
    // again.
    owner->remove();
    EXPECT_EQ(outcome.number, 0);
    EXPECT_EQ(outcome.message, u"Ошибка добавления отчета в архив !"_s);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(storedFiles().size(), 1) << "no copy without its record";
    ProtectedFile::closeAll();
    EXPECT_EQ(entries().size(), 1u);
}

TEST(ReportArchiveKinds, TextAndExtensionByKind)
{
    struct Case
    {
        int kind;
        const char16_t *text;
        const char16_t *ext;
    };
    // Kinds 1, 3 and 5 are PDF, 2 and 7 DOC. A number outside 1 to 7 has no text of its own but
    // still an extension, .doc, so a view copy can be named for it.
    for (const Case &c : {Case{1, u"PDF", u".pdf"}, Case{2, u"DOC", u".doc"}, Case{3, u"PDF", u".pdf"},
                          Case{4, u"ODT", u".odt"}, Case{5, u"PDF", u".pdf"}, Case{6, u"XPS", u".xps"},
                          Case{7, u"DOC", u".doc"}, Case{0, u"???", u".doc"}, Case{9, u"???", u".doc"},
                          Case{255, u"???", u".doc"}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(RA::kindText(c.kind), QString::fromUtf16(c.text));
        EXPECT_EQ(RA::kindExtension(c.kind), QString::fromUtf16(c.ext));
    }
}

TEST_F(ArchiveTest, OnlyAGuidNameBuildsAStoredPath)
{
    const QString guid = NewGuidString();
    // Trailing blanks are dropped before the check, so the path is made of the GUID alone.
    EXPECT_EQ(RA::storedFilePath(guid + u"  "_s), m_dir.filePath(u"RArchive/"_s + guid + u".arm"_s));
    // A GUID has 36 characters: left(35) is one short, the added 0 makes 37, position 8 should
    // hold a hyphen and not a slash, and g is not a hexadecimal digit.
    for (const QString &bad : {u"../../etc/passwd"_s, u""_s, guid.left(35), QString(guid + u"0"_s),
                               u"../RArchive/RArchive.dat"_s, QString(guid).replace(8, 1, u'/'),
                               QString(guid).replace(0, 1, u'g')}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(RA::storedFilePath(bad), QString());
        RArchive e;
        e.GUID = bad;
        const RL::StoredFile found = RL::findStored(e);
        EXPECT_EQ(found.path, QString());
        EXPECT_TRUE(found.message.startsWith(u"Нет доступа к файлу: "_s));
        EXPECT_TRUE(found.message.endsWith(u" !"_s));
    }
}

TEST_F(ArchiveTest, SearchMatchesNameOrRemarkInEitherCase)
{
    addNamed(u"Реестр ПЛАТЁЖНЫХ поручений"_s, u"Март"_s);
    addNamed(u"Выписка"_s, u"банк СБЕРБАНК"_s);
    addNamed(u"Сводка"_s);
    auto t = m_tables->table<RArchive>();
    ASSERT_TRUE(t.ok());
    // Both ends are included: a period of one day finds the entries dated that day.
    const RL::Period period{GetWorkDate(), GetWorkDate()};
    struct Case
    {
        QString typed;
        QStringList names;
    };
    // МАРТ and СБЕР are found in the remark, the second inside a longer word; ? stands for one
    // letter, so с?одка finds Сводка. A blank search gives everything in the order of adding.
    for (const Case &c : {Case{u"платёжных"_s, {u"Реестр ПЛАТЁЖНЫХ поручений"_s}},
                          Case{u"СБЕР"_s, {u"Выписка"_s}}, Case{u"сбер"_s, {u"Выписка"_s}},
                          Case{u"МАРТ"_s, {u"Реестр ПЛАТЁЖНЫХ поручений"_s}},
                          Case{u"с?одка|"_s, {u"Сводка"_s}}, Case{u"   "_s, {u"Реестр ПЛАТЁЖНЫХ поручений"_s,
                                                                     u"Выписка"_s, u"Сводка"_s}},
                          Case{u"нет такого"_s, {}}}) {
        SCOPED_TRACE(c.typed.toStdString());
        auto rows = RL::readRows(*t.value(), period, FieldText::searchMask(c.typed));
        ASSERT_TRUE(rows.ok());
        QStringList names;
        for (const auto &r : rows.value())
            names.append(r.rec.REPORTNAME);
        EXPECT_EQ(names, c.names);
    }
}

TEST(ReportArchivePeriod, DatesAreClampedAndDropsStayInside)
{
    const RL::Period p{100, 200};
    // acceptStart and acceptEnd move the given date to the other end when it would cross it: a
    // start of 250 with the end at 200 becomes 200. An end may go outward, here to 300.
    EXPECT_EQ(RL::acceptStart(p, 150), (RL::Period{150, 200}));
    EXPECT_EQ(RL::acceptStart(p, 250), (RL::Period{200, 200})) << "a start after the end moves to the end";
    EXPECT_EQ(RL::acceptEnd(p, 50), (RL::Period{100, 100})) << "an end before the start moves to the start";
    EXPECT_EQ(RL::acceptEnd(p, 300), (RL::Period{100, 300}));
    EXPECT_EQ(RL::dropOnStart(p, 120), (RL::Period{120, 200}));
    EXPECT_EQ(RL::dropOnEnd(p, 180), (RL::Period{100, 180}));
    // A drop outside the period changes nothing: 99 lies before 100 and 201 after 200, so p comes
    // back as it was.
    EXPECT_EQ(RL::dropOnStart(p, 99), p);
    EXPECT_EQ(RL::dropOnEnd(p, 201), p);
    EXPECT_EQ(RL::caption(0), u"Архив отчетов"_s);
    EXPECT_EQ(RL::caption(12), u"Архив отчетов ( выбрано: 12 )"_s);
}

TEST_F(ArchiveTest, MarksOutsideTheListAreDeletedWithTheirFiles)
{
    const qint32 a = addNamed(u"Альфа"_s);
    const qint32 b = addNamed(u"Бета"_s);
    const qint32 c = addNamed(u"Гамма"_s);
    RL::Marks marks;
    marks.toggle(a);
    marks.toggle(c);
    // A search that hides the marked entries leaves the marks as they are.
    auto t = m_tables->table<RArchive>();
    ASSERT_TRUE(t.ok());
    auto shown = RL::readRows(*t.value(), {GetWorkDate(), GetWorkDate()}, FieldText::searchMask(u"бета"_s));
    ASSERT_TRUE(shown.ok());
    ASSERT_EQ(shown->size(), 1u);
    // The period ends the day before the entries were made, so the list is empty while the marks
    // remain.
    auto none = RL::readRows(*t.value(), {GetWorkDate() - 10, GetWorkDate() - 1}, {});
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(marks.numbers(), (QList<qint32>{a, c}));
    EXPECT_EQ(RL::askDeleteMarked(marks.size()), u"Удалить из архива отчетов записи выбранные в списке ( 2 ) ?"_s);

    QList<qint32> order;
    // The callback is run for each entry as it is deleted. This one removes nothing, yet only b's
    // file is left at the end, so deleteMarked takes the files away itself.
    const RL::DeleteOutcome out = RL::deleteMarked(*m_tables, marks, [&order](const RArchive &e) -> Result<void> {
        order.append(e.NUMBER);
        return {};
    });
    EXPECT_EQ(out.deleted, 2);
    EXPECT_EQ(out.message, QString());
    EXPECT_EQ(out.infoMessage, QString());
    EXPECT_EQ(order, (QList<qint32>{c, a})) << "from the last marked to the first";
    EXPECT_TRUE(marks.isEmpty());
    const std::vector<RArchive> left = entries();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].NUMBER, b);
    EXPECT_EQ(storedFiles(), QStringList{left[0].GUID + u".arm"_s});
}

TEST_F(ArchiveTest, VanishedMarkedEntriesAreCountedAndStayMarked)
{
    const qint32 a = addNamed(u"Альфа"_s);
    RL::Marks marks;
    marks.toggle(a);
    // No entry has these two numbers. They are counted in infoMessage and keep their marks, while
    // the deletion of a goes through.
    marks.toggle(9001);
    marks.toggle(9002);
    const RL::DeleteOutcome out = RL::deleteMarked(*m_tables, marks);
    EXPECT_EQ(out.deleted, 1);
    EXPECT_EQ(out.infoMessage, u"Невозможно удалить записи из архива -> 2 !"_s);
    EXPECT_EQ(marks.numbers(), (QList<qint32>{9001, 9002}));
    EXPECT_TRUE(entries().empty());
}

TEST_F(ArchiveTest, AFailedDeleteKeepsEveryRecordFileAndMark)
{
    const qint32 a = addNamed(u"Альфа"_s);
    const qint32 b = addNamed(u"Бета"_s);
    const qint32 c = addNamed(u"Гамма"_s);
    RL::Marks marks;
    for (qint32 n : {a, b, c})
        marks.toggle(n);
    // The second removal fails, after the first was done in the transaction.
    const RL::DeleteOutcome out = RL::deleteMarked(*m_tables, marks, [b](const RArchive &e) -> Result<void> {
        // Deletion runs from the last mark back, so c is already done when b fails and a is not
        // reached. Undoing c brings its record back, and its file must still be there, which means
        // files may be removed only after the records are committed.
        if (e.NUMBER == b)
            return Error(0, 0, u"injected"_s);
        return {};
    });
    EXPECT_EQ(out.deleted, 0);
    EXPECT_EQ(out.message, u"Не удалось выполнить операцию !"_s);
    EXPECT_EQ(marks.numbers(), (QList<qint32>{a, b, c}));
    EXPECT_EQ(entries().size(), 3u);
    EXPECT_EQ(storedFiles().size(), 3);

    const RL::DeleteOutcome one = RL::deleteOne(*m_tables, b, [](const RArchive &) -> Result<void> {
        return Error(0, 0, u"injected"_s);
    });
    EXPECT_EQ(one.message, u"Не удалось выполнить операцию !"_s);
    EXPECT_EQ(entries().size(), 3u);
    EXPECT_EQ(storedFiles().size(), 3);
}

TEST_F(ArchiveTest, ALockedTableRefusesTheDelete)
{
    const qint32 a = addNamed(u"Альфа"_s);
    // Another writer holds the file's lock while the table is open.
    FileLock other(DataDictionary::filePath(RArchive::table()));
    // The table is opened first and the lock taken after, so the delete itself meets the lock and
    // not the opening.
    ASSERT_TRUE(m_tables->table<RArchive>().ok());
    ASSERT_TRUE(other.lock(1000).ok());
    RL::Marks marks;
    marks.toggle(a);
    const RL::DeleteOutcome many = RL::deleteMarked(*m_tables, marks, {}, 1);
    EXPECT_EQ(many.message, u"Нет доступа к данным для выполнения операции !"_s);
    EXPECT_EQ(marks.size(), 1);
    other.unlock();
    // Opened again, so that deleteOne starts from the same state: table open, lock held elsewhere.
    ASSERT_TRUE(m_tables->table<RArchive>().ok());
    ASSERT_TRUE(other.lock(1000).ok());
    const RL::DeleteOutcome one = RL::deleteOne(*m_tables, a, {}, 1);
    EXPECT_EQ(one.message, u"Нет доступа к данным для выполнения операции !"_s);
    other.unlock();
    EXPECT_EQ(entries().size(), 1u);
    EXPECT_EQ(storedFiles().size(), 1);
}

TEST_F(ArchiveTest, DeletingOneEntryWithoutItsFileOrWithABadName)
{
    const qint32 a = addNamed(u"Без файла"_s);
    ASSERT_TRUE(QFile::remove(RA::storedFilePath(entries().back().GUID)));
    // An entry whose name is not a GUID: only its record goes, no path is made of it.
    ASSERT_TRUE(WholeFile::write(m_dir.filePath(u"keep.arm"_s), "keep").ok());
    RArchive bad;
    // Joined to the folder without a check, this name would give RArchive/../keep.arm, the very
    // file made above, so its survival shows that no path was built.
    bad.GUID = u"../keep"_s;
    bad.TYPES = RA::FormatMarker;
    auto t = m_tables->table<RArchive>();
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.value()->insert(bad).ok());
    m_tables->close<RArchive>();

    for (qint32 number : {a, bad.NUMBER}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(RL::askDeleteCurrent(), u"Удалить текущую запись из архива отчетов ?"_s);
        const RL::DeleteOutcome out = RL::deleteOne(*m_tables, number);
        EXPECT_EQ(out.deleted, 1);
        EXPECT_EQ(out.message, QString());
    }
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(u"keep.arm"_s)));
    // A number that no longer exists is an error for deleteOne, where deleteMarked only counts it.
    EXPECT_EQ(RL::deleteOne(*m_tables, a).message, u"Нет доступа для удаления записи !"_s);
}

TEST_F(ArchiveTest, ViewingChecksTheStoredFileThenCopiesIt)
{
    QTemporaryDir viewFolder;
    ASSERT_TRUE(viewFolder.isValid());
    struct Case
    {
        const char *what;
        quint8 kind;
        // Changes the record in memory or the stored file before the copy is made. An ASSERT
        // inside it leaves just the lambda, not the test.
        std::function<void(RArchive &, const QString &stored)> damage;
        QString warning;
        QString message;
        QString ext;
    };
    const QString sizeWarning = u"Внимание ! Нарушен размер файла с архивом отчета !"_s;
    // A wrong length only warns and the copy is still made: 3 bytes are left of 19. An empty file
    // or an older format is refused with a message and no path.
    const std::vector<Case> cases = {
        {"whole", RA::Kind::Pdf, {}, {}, {}, u".pdf"_s},
        {"kind 6", RA::Kind::Xps, {}, {}, {}, u".xps"_s},
        {"kind 0", 0, {}, {}, {}, u".doc"_s},
        {"kind 9", 9, {}, {}, {}, u".doc"_s},
        {"truncated", RA::Kind::Pdf,
         [](RArchive &, const QString &s) { QFile f(s); ASSERT_TRUE(f.resize(3)); }, sizeWarning, {}, u".pdf"_s},
        {"empty", RA::Kind::Pdf, [](RArchive &, const QString &s) { QFile f(s); ASSERT_TRUE(f.resize(0)); }, {},
         u"Ошибка определения длины файла !"_s, {}},
        {"older format", RA::Kind::Pdf, [](RArchive &e, const QString &) { e.TYPES = 0; }, {},
         u"Устаревший формат архивного файла !"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(add(exported("%PDF-1.4 whole body"), u"Отчет"_s, {}, {}, c.kind).number, 0);
        // A copy of the record, so the TYPES changed by the older format case never reaches the
        // table.
        RArchive e = entries().back();
        const RL::StoredFile stored = RL::findStored(e);
        ASSERT_EQ(stored.message, QString());
        // The cases without damage hold an empty function, and calling one would throw.
        if (c.damage)
            c.damage(e, stored.path);
        const RL::ViewCopy copy = RL::makeViewCopy(e, stored.path, viewFolder.path());
        EXPECT_EQ(copy.warning, c.warning);
        EXPECT_EQ(copy.message, c.message);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(copy.path.endsWith(c.ext)) << copy.path.toStdString();
            EXPECT_TRUE(copy.path.startsWith(viewFolder.path()));
            EXPECT_TRUE(RA::isGuidText(QFileInfo(copy.path).completeBaseName()));
            QFile a(copy.path), b(stored.path);
            ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            EXPECT_EQ(a.readAll(), b.readAll());
        } else {
            EXPECT_EQ(copy.path, QString());
        }
    }
    // The last case altered only its record in memory, so its stored file is still there to be
    // removed.
    RArchive gone = entries().back();
    ASSERT_TRUE(QFile::remove(RA::storedFilePath(gone.GUID)));
    EXPECT_EQ(RL::findStored(gone).message,
              u"Нет доступа к файлу: "_s + QDir::toNativeSeparators(RA::storedFilePath(gone.GUID)) + u" !"_s);
}

} // namespace
