/*
 * Tests the list from which payment documents are chosen for a client-bank export. A query copies
 * the unwired documents of a period into rows, an optional check decides their first marks, and
 * toggle, range and markAll change the marks by row id. The export then writes the marked
 * documents to a text file and can store a colour on those written. The selection object carries
 * the selected count and the range anchor between calls, so the tests compare both with the rows
 * after each kind of change.
 */
#include "payments/cbexportselection.h"

#include <algorithm>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "core/bikcode.h"
#include "core/biktown.h"
#include "payments/purposeblock.h"
#include "payments/veskdocuments.h"
#include "support/exchangefilereader.h"
#include "veskfixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A folder that refuses writes: read-only, and immutable too when run as root
// (a mode does not stop root).
class LockedFolder
{
public:
    // Mode 0555 still lets the folder be read and entered, but no file can be created or replaced
    // in it.
    explicit LockedFolder(const QString &path) : m_path(QFile::encodeName(path))
    {
        ::chmod(m_path.constData(), 0555);
        if (::geteuid() == 0)
            setImmutable(true);
    }
    // The immutable flag has to go before the mode, because an immutable folder refuses chmod. If
    // either stayed, the temporary folder around it could not be removed.
    ~LockedFolder()
    {
        if (m_immutable)
            setImmutable(false);
        ::chmod(m_path.constData(), 0755);
    }

private:
    void setImmutable(bool on)
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return;
        // The present flags are read first and a single bit is changed, so other attributes of the
        // folder survive.
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            // Recorded only when the system accepted the change. On a file system without this
            // flag the member stays false and the destructor has nothing to undo.
            if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0)
                m_immutable = on;
        }
        ::close(fd);
    }

    QByteArray m_path;
    bool m_immutable = false;
};

class CBExportSelectionTest : public VeskFixture
{
protected:
    void SetUp() override
    {
        VeskFixture::SetUp();
        // The selection works on the base fixture's tables, so it is created after them and
        // released before them in TearDown.
        m_sel = std::make_unique<CBExportSelection>(*m_tables);
        // The period is two neighbouring days, so m_start - 1 and m_end + 1 are the nearest dates
        // outside it.
        m_start = day(4, 3, 2026);
        m_end = day(5, 3, 2026);
    }
    void TearDown() override
    {
        m_sel.reset();
        VeskFixture::TearDown();
    }

    // A document of the period with its own number.
    qint32 addDocument(DayNumber date, qint32 nomer, DayNumber bank = 0, const QString &purpose = u"Оплата"_s)
    {
        // A bank date of 0 leaves the document unwired. PAY 1 and POTREB 2 point to the two
        // clients that addParties stores. The returned NUMBER is the record's key, which is not
        // the same as the NOMER passed in.
        Vesk d = docOf(date, 2026, bank);
        d.NOMER = nomer;
        d.S1 = 150000;
        d.QU1 = 5;
        d.PAY = 1;
        d.POTREB = 2;
        PurposeBlock b;
        b.REMARK = purpose;
        d.REMARK_1 = b.join();
        return addDoc(d).rec.NUMBER;
    }
    // Stores what the export looks up behind a document: payer 1, recipient 2, their common bank
    // and that bank's town. The keys must match those set in addDocument. Tests that do not look
    // at names leave this call out.
    void addParties()
    {
        Clients payer;
        payer.NOMER = 1;
        payer.PAY_1 = u"ООО \"Ромашка\""_s;
        payer.INN = u"7707083893"_s;
        payer.BIK1 = u"044525225"_s;
        payer.COUNT1 = u"40702810938000012345"_s;
        Clients recipient;
        recipient.NOMER = 2;
        recipient.PAY_1 = u"АО \"Лютик\""_s;
        recipient.INN = u"7728168971"_s;
        recipient.BIK1 = u"044525225"_s;
        for (Clients c : {payer, recipient})
            ASSERT_TRUE(m_tables->table<Clients>().value()->insert(c).ok());
        BIKTown town{1, u"МОСКВА"_s};
        ASSERT_TRUE(m_tables->table<BIKTown>().value()->insert(town).ok());
        BIKCode bank;
        bank.NEWNUM = u"044525225"_s;
        bank.NAMEP = u"ПАО СБЕРБАНК"_s;
        bank.TOWN = 1;
        ASSERT_TRUE(m_tables->table<BIKCode>().value()->insert(bank).ok());
    }

    // Reads the rows in BY_DATE order. The row indexes used throughout the tests, and idAt, rely
    // on that order.
    std::vector<DRequest> listed()
    {
        std::vector<DRequest> out;
        auto rows = m_sel->rows().value()->read(KeyRead<DRequest>{.key = DRequest::BY_DATE});
        EXPECT_TRUE(rows.ok());
        for (const auto &r : rows.value())
            out.push_back(r.rec);
        return out;
    }
    // Returns COUNT of the rows in list order, optionally for marked rows alone. In these tests it
    // equals the number given to addDocument, so expected lists can be written with those numbers.
    std::vector<qint32> counts(bool selectedOnly = false)
    {
        std::vector<qint32> out;
        for (const DRequest &r : listed())
            if (!selectedOnly || r.SELECT == 1)
                out.push_back(r.COUNT);
        return out;
    }
    // Looks the id up afresh on each call, since a new query rebuilds the rows. An index past the
    // end throws.
    qint32 idAt(int index) { return listed().at(size_t(index)).ID; }
    // Reads the colour from the document table and not from the list, so it shows what the export
    // really stored. A failed read is recorded as a test failure and gives 0.
    quint16 colorOf(qint32 number)
    {
        Vesk probe;
        probe.NUMBER = number;
        auto d = docs().fetch(Vesk::KEY_1, probe);
        EXPECT_TRUE(d.ok());
        return d.ok() ? d->rec.COLOR : 0;
    }
    ClientBankExportParams params() const
    {
        ClientBankExportParams p;
        p.workDate = m_start;
        p.periodStart = m_start;
        p.periodEnd = m_end;
        return p;
    }

    std::unique_ptr<CBExportSelection> m_sel;
    DayNumber m_start = 0;
    DayNumber m_end = 0;
};

TEST_F(CBExportSelectionTest, TheQueryTakesTheUnwiredDocumentsOfThePeriodWithBothEnds)
{
    addDocument(m_start - 1, 1);
    addDocument(m_start, 2);
    addDocument(m_start, 3, m_start);   // wired
    addDocument(m_end, 4);
    addDocument(m_end + 1, 5);
    addDocument(m_end, 6, m_end + 3);   // wired later
    // Documents 1 and 5 miss the period by one day, while 2 and 4 lie on its ends and are taken.
    // Document 6 is left out although its bank date is later than the period: a set bank date is
    // enough, whatever its value.
    ASSERT_TRUE(m_sel->query(m_start, m_end, {}).ok());
    EXPECT_EQ(counts(), (std::vector<qint32>{2, 4}));
    EXPECT_EQ(m_sel->selectedCount(), 2);
    EXPECT_EQ(m_sel->indicators().value(), u"Выбрано: 2 из 2"_s);

    // A new query starts from an empty list.
    ASSERT_TRUE(m_sel->query(m_end + 1, m_end + 1, {}).ok());
    // Rows left from the first query would show here as 2, 4, 5.
    EXPECT_EQ(counts(), (std::vector<qint32>{5}));
    EXPECT_EQ(m_sel->selectedCount(), 1);
}

TEST_F(CBExportSelectionTest, ADocumentReservedForAnOpenInsertIsLeftOut)
{
    addDocument(m_start, 1);
    // A copy of it, reserved while its form is open: dated in the period too.
    Vesk copy = docs().read(KeyRead<Vesk>{.key = Vesk::BY_DATE}).value().front().rec;
    copy.NOMER = 2;
    // Reserving already puts a record with a new NUMBER into the table, dated inside the period.
    // The query therefore has to recognise the reservation; the date alone would let it in.
    auto reserved = VeskDocuments::reserve(*m_tables, copy, m_start);
    ASSERT_TRUE(reserved.ok());
    ASSERT_EQ(VeskDocuments::isReserved(*m_tables, reserved->rec.NUMBER).value(), true);

    // Collects the documents handed to the check, so the test sees which ones were asked about and
    // not just which ones were listed.
    std::vector<qint32> checked;
    auto check = [&](const Vesk &d, const Clients &, const Clients &, const QString &) {
        checked.push_back(d.NUMBER);
        return 1;
    };
    ASSERT_TRUE(m_sel->query(m_start, m_end, {}, check).ok());
    EXPECT_EQ(listed().size(), 1u);
    EXPECT_EQ(listed().front().NUMBER, 1);
    EXPECT_EQ(checked, (std::vector<qint32>{1}));   // the reserved one is not even checked
    EXPECT_EQ(m_sel->selectedCount(), 1);

    // Saved, it is a document like any other.
    auto saved = VeskDocuments::save(*m_tables, reserved.value(), reserved->rec);
    ASSERT_TRUE(saved.ok());
    ASSERT_TRUE(m_sel->query(m_start, m_end, {}).ok());
    std::vector<qint32> numbers;
    for (const DRequest &r : listed())
        numbers.push_back(r.NUMBER);
    // Both documents have the same date, so the comparison does not depend on their order in the
    // list.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<qint32>{1, reserved->rec.NUMBER}));
}

TEST_F(CBExportSelectionTest, TheRowCarriesTheNamesAndTheFilledPurposeOnOneLine)
{
    addParties();
    addDocument(m_start, 7, 0, u"  Оплата по счету 12\r\nв т.ч. НДС "_s + QString(150, u'x'));
    ASSERT_TRUE(m_sel->query(m_start, m_end, {}).ok());
    ASSERT_EQ(listed().size(), 1u);
    const DRequest r = listed().front();
    EXPECT_EQ(r.NENT, u"ООО \"Ромашка\""_s);
    EXPECT_EQ(r.NCLIENT, u"АО \"Лютик\""_s);
    EXPECT_EQ(r.INN1, u"7728168971"_s);
    EXPECT_EQ(r.SUMMA, 150000);
    // Leading blanks are dropped and the line break becomes one space, which makes 30 characters
    // before the run of x. With 150 of them the text has 180 characters and is cut to 120, keeping
    // 90.
    EXPECT_EQ(r.REMARK.size(), 120);
    EXPECT_TRUE(r.REMARK.startsWith(u"Оплата по счету 12 в т.ч. НДС x"_s)) << r.REMARK.toStdString();
}

TEST_F(CBExportSelectionTest, TheCheckDecidesTheFirstMark)
{
    for (int n = 1; n <= 3; ++n)
        addDocument(m_start, n);
    // CheckClient 0: no check, every document selected.
    ASSERT_TRUE(m_sel->query(m_start, m_end, {}).ok());
    EXPECT_EQ(counts(true), (std::vector<qint32>{1, 2, 3}));

    // CheckClient 1: the refused document is flagged and left unselected.
    int asked = 0;
    // Returning 0 refuses a document. It is still listed, but with ACTION 1 and no mark. The
    // counter shows one call for each of the three documents.
    auto check = [&](const Vesk &d, const Clients &, const Clients &, const QString &kbk) {
        ++asked;
        EXPECT_EQ(kbk.size(), 40);
        return d.NOMER == 2 ? 0 : 1;
    };
    ASSERT_TRUE(m_sel->query(m_start, m_end, {}, check).ok());
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(counts(true), (std::vector<qint32>{1, 3}));
    EXPECT_EQ(listed().at(1).ACTION, 1);
    EXPECT_EQ(listed().at(0).ACTION, 0);
    EXPECT_EQ(m_sel->indicators().value(), u"Выбрано: 2 из 3"_s);

    // The refused one can still be selected by hand.
    ASSERT_TRUE(m_sel->toggle(idAt(1)).ok());
    // The refusal sets only the starting mark; toggling by hand selects the row again and raises
    // the count to 3.
    EXPECT_EQ(counts(true), (std::vector<qint32>{1, 2, 3}));
    EXPECT_EQ(m_sel->selectedCount(), 3);
}

TEST_F(CBExportSelectionTest, TheQueryRunsInStepsThatEndWhenTheWalkDoes)
{
    for (int n = 1; n <= 40; ++n)
        addDocument(n % 2 ? m_start : m_end, n);
    ASSERT_TRUE(m_sel->beginQuery(m_start, m_end, {}).ok());
    int steps = 0;
    for (;;) {
        // A budget of 0 makes a step stop as early as it can, so 40 documents need more than one
        // call. The result turns true when the walk has ended, and rows and count are compared
        // only after that.
        auto done = m_sel->queryStep(0);
        ASSERT_TRUE(done.ok());
        ++steps;
        if (done.value())
            break;
        // Keeps the test from looping forever if the walk never reports its end.
        ASSERT_LT(steps, 100);
    }
    EXPECT_GT(steps, 1);
    EXPECT_FALSE(m_sel->queryRunning());
    EXPECT_EQ(listed().size(), 40u);
    EXPECT_EQ(m_sel->selectedCount(), 40);
    // By date, then in the order of the numbers.
    EXPECT_EQ(listed().front().COUNT, 1);
    EXPECT_EQ(listed().back().COUNT, 40);
}

TEST_F(CBExportSelectionTest, RangeSelection)
{
    struct Case
    {
        const char *name;
        std::vector<int> presses; // row indexes
        std::vector<qint32> selected;
        std::vector<CBExportSelection::Range> outcomes;
    };
    using R = CBExportSelection::Range;
    // Presses are row indexes from 0, selected holds document numbers from 1. Everything starts
    // marked, so presses 2 and 6 invert documents 3 to 7 and leave 1, 2, 8, 9. In the last case 0
    // and 1 clear documents 1 and 2, and the press on 8 sets an anchor without changing a mark.
    const std::vector<Case> cases{
        {"row 3 then row 7 inverts 3 to 7", {2, 6}, {1, 2, 8, 9}, {R::AnchorSet, R::Inverted}},
        {"row 7 then row 3 walks back", {6, 2}, {1, 2, 8, 9}, {R::AnchorSet, R::Inverted}},
        {"the same row twice toggles it once", {4, 4}, {1, 2, 3, 4, 6, 7, 8, 9}, {R::AnchorSet, R::Toggled}},
        {"the third press starts a new anchor", {0, 1, 8}, {3, 4, 5, 6, 7, 8, 9}, {R::AnchorSet, R::Inverted, R::AnchorSet}},
    };
    for (int n = 1; n <= 9; ++n)
        addDocument(m_start, n);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Querying in each round marks all nine again and drops the anchor, which the case with
        // three presses leaves set.
        ASSERT_TRUE(m_sel->query(m_start, m_end, {}).ok());
        std::vector<R> outcomes;
        for (int row : c.presses)
            outcomes.push_back(m_sel->range(idAt(row)).value());
        EXPECT_EQ(outcomes, c.outcomes);
        EXPECT_EQ(counts(true), c.selected);
        EXPECT_EQ(m_sel->selectedCount(), int(c.selected.size()));
    }

    // Backwards once: the next range tries backwards first and still finds the row forwards.
    ASSERT_TRUE(m_sel->query(m_start, m_end, {}).ok());
    // Presses 5 and 3 clear documents 4 to 6 going backwards, then 6 and 8 clear 7 to 9 going
    // forwards. That leaves 1, 2, 3.
    EXPECT_EQ(m_sel->range(idAt(5)).value(), R::AnchorSet);
    EXPECT_EQ(m_sel->range(idAt(3)).value(), R::Inverted);
    EXPECT_EQ(m_sel->range(idAt(6)).value(), R::AnchorSet);
    EXPECT_EQ(m_sel->range(idAt(8)).value(), R::Inverted);
    EXPECT_EQ(counts(true), (std::vector<qint32>{1, 2, 3}));

    // A new query drops the anchor; so does an empty list.
    EXPECT_EQ(m_sel->range(idAt(0)).value(), R::AnchorSet);
    ASSERT_TRUE(m_sel->query(m_start, m_end, {}).ok());
    EXPECT_EQ(m_sel->anchor(), 0);
    // With the old anchor still in place this press would have ended a range instead of starting
    // one.
    EXPECT_EQ(m_sel->range(idAt(0)).value(), R::AnchorSet);
    ASSERT_TRUE(m_sel->clear().ok());
    // The empty list is reported before the id matters, so 0 will do here.
    EXPECT_EQ(m_sel->range(0).value(), R::EmptyList);
    EXPECT_EQ(m_sel->anchor(), 0);
}

TEST_F(CBExportSelectionTest, AnAnchorLeftFromAnEarlierListIsReported)
{
    for (int n = 1; n <= 3; ++n)
        addDocument(m_start, n);
    ASSERT_TRUE(m_sel->query(m_start, m_end, {}).ok());
    ASSERT_EQ(m_sel->range(idAt(0)).value(), CBExportSelection::Range::AnchorSet);
    // The rows are emptied and found again under new ids while the anchor stays.
    auto rows = m_sel->rows().value();
    // The rows are changed through the table itself, so the selection does not learn of it and
    // keeps its anchor. The new ids 101 to 103 do not include the anchored one.
    ASSERT_TRUE(rows->clear().ok());
    for (int n = 1; n <= 3; ++n) {
        DRequest r;
        r.DATE = m_start;
        r.COUNT = n;
        r.NUMBER = n;
        r.ID = 100 + n;
        ASSERT_TRUE(rows->insert(r).ok());
    }
    // No row may be inverted when the anchor cannot be found. The anchor is dropped as well, so
    // the next press can start a fresh range.
    EXPECT_EQ(m_sel->range(idAt(2)).value(), CBExportSelection::Range::AnchorMissing);
    EXPECT_EQ(m_sel->anchor(), 0);
    EXPECT_EQ(counts(true), std::vector<qint32>{});
}

TEST_F(CBExportSelectionTest, MarkingAllNoneAndInvert)
{
    for (int n = 1; n <= 4; ++n)
        addDocument(m_start, n);
    // The check accepts odd numbers, which gives a mixed start. Mode 3 inverts the marks, so
    // applying it twice returns to 1 and 3; mode 0 clears them and mode 1 sets them.
    ASSERT_TRUE(m_sel->query(m_start, m_end, {}, [](const Vesk &d, auto &, auto &, auto &) { return d.NOMER % 2; }).ok());
    ASSERT_EQ(counts(true), (std::vector<qint32>{1, 3}));
    ASSERT_TRUE(m_sel->markAll(3).ok());
    EXPECT_EQ(counts(true), (std::vector<qint32>{2, 4}));
    ASSERT_TRUE(m_sel->markAll(3).ok());
    EXPECT_EQ(counts(true), (std::vector<qint32>{1, 3}));
    EXPECT_EQ(m_sel->selectedCount(), 2);
    ASSERT_TRUE(m_sel->markAll(0).ok());
    EXPECT_EQ(m_sel->selectedCount(), 0);
    // The text depends on the state: rows without marks show the number found, marked rows show
    // selected out of total, and an empty list shows nothing.
    EXPECT_EQ(m_sel->indicators().value(), u"Найдено: 4"_s);
    ASSERT_TRUE(m_sel->markAll(1).ok());
    EXPECT_EQ(m_sel->indicators().value(), u"Выбрано: 4 из 4"_s);
    ASSERT_TRUE(m_sel->clear().ok());
    EXPECT_EQ(m_sel->indicators().value(), QString());
    EXPECT_EQ(m_sel->selectedCount(), 0);
}

TEST_F(CBExportSelectionTest, TheExportWritesTheMarkedRowsAndMarksOnlyTheWrittenDocuments)
{
    addParties();
    const qint32 a = addDocument(m_start, 11);
    const qint32 skipped = addDocument(m_start, 12);
    // Differs from its neighbours only by a character in the purpose that the export does not
    // accept.
    const qint32 refused = addDocument(m_start, 13, 0, u"Оплата 中"_s);
    const qint32 gone = addDocument(m_end, 14);
    const qint32 b = addDocument(m_end, 15);
    ASSERT_TRUE(m_sel->query(m_start, m_end, {}).ok());
    // Everything is marked after the query, so this toggle takes the mark off document 12.
    ASSERT_TRUE(m_sel->toggle(idAt(1)).ok());
    // Deleted since the query.
    {
        Vesk probe;
        probe.NUMBER = gone;
        auto row = docs().fetch(Vesk::KEY_1, probe);
        ASSERT_TRUE(row.ok());
        ASSERT_TRUE(docs().remove(row.value()).ok());
    }

    const QString path = m_dir.filePath(u"export.txt"_s);
    // The last argument pairs the switch for marking documents with the colour to store, here 5.
    auto report = m_sel->exportSelected(path, params(), {true, 5});
    ASSERT_TRUE(report.ok()) << report.error().text.toStdString();
    EXPECT_EQ(report->written, (QList<qint32>{a, b}));
    // One document can have several issues, so the test checks that all of them name the refused
    // one and does not fix their number. The deleted document appears neither here nor among the
    // written ones.
    ASSERT_FALSE(report->refused.isEmpty());
    for (const ClientBankIssue &i : report->refused)
        EXPECT_EQ(i.number, refused);

    const ExchangeFile file = ExchangeFileReader::readFile(path);
    ASSERT_EQ(file.documents.size(), 2);
    EXPECT_EQ(file.documents.at(0).value(u"Номер"_s), u"11"_s);
    EXPECT_EQ(file.documents.at(1).value(u"Номер"_s), u"15"_s);
    EXPECT_EQ(file.documents.at(0).value(u"ПлательщикБанк2"_s), u"МОСКВА"_s);
    EXPECT_EQ(file.headerValues(u"ДатаНачала"_s), QStringList{u"04.03.2026"_s});

    EXPECT_EQ(colorOf(a), 5);
    EXPECT_EQ(colorOf(b), 5);
    EXPECT_EQ(colorOf(skipped), 0);
    EXPECT_EQ(colorOf(refused), 0);
    std::vector<int> rowColors;
    for (const DRequest &r : listed())
        rowColors.push_back(r.COLOR);
    // The rows stand for documents 11 to 15. The first and the last were written and carry colour
    // 5; the unmarked, refused and deleted ones keep 0.
    EXPECT_EQ(rowColors, (std::vector<int>{5, 0, 0, 0, 5}));

    const QString message = CBExportSelection::exportMessage(report.value());
    EXPECT_TRUE(message.startsWith(u"Записано документов для загрузки в клиент-банк: 2||Не выгружены документы:|Платёжка № 13"_s))
        << message.toStdString();

    // Without the marker switch nothing is stored.
    ASSERT_TRUE(m_sel->markAll(1).ok());
    ASSERT_TRUE(m_sel->exportSelected(path, params(), {false, 7}).ok());
    EXPECT_EQ(colorOf(skipped), 0);
}

TEST_F(CBExportSelectionTest, AFailedWriteKeepsTheOldFileAndMarksNothing)
{
    const qint32 a = addDocument(m_start, 21);
    ASSERT_TRUE(m_sel->query(m_start, m_end, {}).ok());

    // A folder that is a file.
    QFile blocker(m_dir.filePath(u"afile"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through a plain file, so the target cannot be created. The document's colour
    // must stay 0, which means marking has to wait until the file has been written.
    auto failed = m_sel->exportSelected(m_dir.filePath(u"afile/export.txt"_s), params(), {true, 3});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().text, u"Не удалось создать TXT файл для экспорта !"_s);
    EXPECT_EQ(colorOf(a), 0);

    // A folder that refuses the new file: the old one stays as it was.
    const QString folder = m_dir.filePath(u"locked"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + u"/export.txt"_s;
    {
        // Written and closed in its own block, so the old content is on disk before the folder is
        // locked.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old file");
    }
    {
        // The lock covers just the export. Its destructor makes the folder writable again before
        // the old file is read and before the temporary folder is cleaned up.
        LockedFolder lock(folder);
        auto r = m_sel->exportSelected(path, params(), {true, 3});
        EXPECT_FALSE(r.ok());
    }
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old file"));
    EXPECT_EQ(colorOf(a), 0);
    // The list row must stay uncoloured too, so that it agrees with the stored document.
    EXPECT_EQ(listed().front().COLOR, 0);
}

} // namespace
