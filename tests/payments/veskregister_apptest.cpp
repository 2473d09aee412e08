/*
 * Prints payment registers from rows put into the fixture's tables and reads the page texts back.
 * A report is started, run to its end in batches and then waited for through the event loop until
 * it signals that it has finished; the exporters receive the pages, so the tests see what would be
 * printed. Regular expressions pick the rows and totals out of that text, which ties them to the
 * column order and the number format. Amounts are held in hundredths.
 */
#include "payments/veskregister.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "../core/reportfixtures.h"
#include "core/chem.h"
#include "core/vid.h"
#include "platform/pdfwriter.h"
#include "support/qtprinters.h"
#include "veskfixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class VeskRegisterTest : public VeskFixture
{
protected:
    // Without a bank date of its own, the document counts as wired on its own date.
    Vesk wired(DayNumber date, qint64 amount, qint32 nomer = 1, DayNumber bank = 0)
    {
        Vesk d = docOf(date, 2026, bank ? bank : date);
        d.S1 = amount;
        d.NOMER = nomer;
        return d;
    }
    // Runs the report to its end and returns the page texts it printed.
    QStringList run(VeskRegisterReport &report, const std::function<void()> &midway = {})
    {
        RecordingExporters exporters;
        // Sends the pages straight to an exporter, with no preview to wait for.
        report.eset().SKIPPREVIEW = ReportOutputMode::Printer;
        bool finished = false;
        QObject::connect(&report, &ReportEngine::finished, &report, [&finished](int) { finished = true; });
        // A report that refuses to start gives an empty list, and midway is not called.
        if (!report.start())
            return {};
        if (midway)
            midway();
        report.runToEnd();
        QElapsedTimer timer;
        timer.start();
        // The finished signal may need the event loop to arrive, so events are handled here; the
        // 10 second limit turns a report that hangs into a failed check instead of an endless
        // wait.
        while (!finished && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(finished);
        return exporters.calls.isEmpty() ? QStringList() : exporters.calls.first().pageTexts;
    }
    // The document numbers a register lists, in its order.
    QList<int> listed(VeskRegisterKind kind, const VeskRegisterOptions &options, DayNumber start, DayNumber end,
                      qint32 recipient = 0)
    {
        VeskRegisterReport report(*m_tables, kind, start, end);
        report.setOptions(options);
        if (kind == VeskRegisterKind::ByClient)
            report.setRecipient(recipient, true, u"Получатель"_s);
        QList<int> numbers;
        const QStringList pages = run(report);
        // A row begins with its place in the register, the document's NOMER and its date. The
        // second group is the NOMER; the year is fixed at 2026.
        static const QRegularExpression row(uR"(\b(\d+) (\d+) (\d\d\.\d\d\.2026) )"_s);
        for (const QString &p : pages)
            for (auto it = row.globalMatch(p); it.hasNext();)
                numbers.append(it.next().captured(2).toInt());
        // A row that the pattern misses would otherwise go unnoticed, so the matches are compared
        // with the report's own count.
        EXPECT_EQ(numbers.size(), report.printedCount());
        return numbers;
    }
};

TEST_F(VeskRegisterTest, FiltersOfEachRegister)
{
    const DayNumber d1 = day(10, 3, 2026);
    addClient(7, u"ООО Ромашка"_s);
    // Each document differs from document 1 in one respect, so a wrong list points at the filter
    // that caused it.
    auto add = [this](int nomer, DayNumber date, DayNumber bank, quint16 mark = 0, quint8 action = 0,
                      qint32 pay = 0, quint16 vid = 0, qint32 potreb = 7) {
        Vesk d = docOf(date, 2026, bank);
        d.NOMER = nomer;
        d.S1 = 100 * nomer;
        d.MARK = mark;
        d.ACTION = action;
        d.PAY = pay;
        d.VID = vid;
        d.POTREB = potreb;
        addDoc(d);
    };
    add(1, d1, d1);                  // wired, unmarked
    add(2, d1, 0);                   // unwired
    add(3, d1, d1, 1);               // marked
    add(4, d1, d1, 2);               // marks 2 to 4 only under "ВСЕ"
    add(5, d1, d1, 4);
    add(6, d1, d1, 0, 1);            // left out of registers
    add(7, d1, d1, 0, 0, 5);         // of firm 5
    add(8, d1, d1, 0, 0, 0, 3);      // of project 3
    add(9, d1, day(2, 4, 2026));     // wired in the next month
    add(10, day(1, 4, 2026), d1);    // dated after the period, wired in it
    add(11, d1, d1, 0, 0, 0, 0, 8);  // another recipient

    const DayNumber s = day(1, 3, 2026);
    const DayNumber e = day(31, 3, 2026);
    // Left at its defaults, which filter by neither mark, firm nor project.
    VeskRegisterOptions all;
    VeskRegisterOptions marked;
    marked.mark = 1;
    VeskRegisterOptions unmarked;
    unmarked.mark = 0;
    VeskRegisterOptions firm;
    firm.byFirm = true;
    firm.firm = 5;
    VeskRegisterOptions project;
    project.byProject = true;
    project.project = 3;
    // By date, the document's date decides: 9 is listed although it was wired in April, and 10 is
    // not. By statement, the bank date decides: 10 comes in, last because its own date is later,
    // and 9 drops out. A period from 0 also takes in bank date 0, which puts the unwired 2 first.
    // Document 6 appears in no list because of its ACTION, and 11 is missing by recipient because
    // it belongs to 8.
    const struct
    {
        const char *name;
        VeskRegisterKind kind;
        VeskRegisterOptions options;
        DayNumber start;
        QList<int> expected;
    } cases[] = {
        {"by date, all", VeskRegisterKind::ByDate, all, s, {1, 3, 4, 5, 7, 8, 9, 11}},
        {"by date, marked", VeskRegisterKind::ByDate, marked, s, {3}},
        {"by date, unmarked", VeskRegisterKind::ByDate, unmarked, s, {1, 7, 8, 9, 11}},
        {"by date, firm", VeskRegisterKind::ByDate, firm, s, {7}},
        {"by date, project", VeskRegisterKind::ByDate, project, s, {8}},
        {"by statement, all", VeskRegisterKind::ByBank, all, s, {1, 3, 4, 5, 7, 8, 11, 10}},
        {"by statement from 0 lists unwired", VeskRegisterKind::ByBank, unmarked, 0, {2, 1, 7, 8, 11, 10}},
        {"by recipient, all", VeskRegisterKind::ByClient, all, s, {1, 3, 4, 5, 7, 8, 9}},
        {"by recipient, marked", VeskRegisterKind::ByClient, marked, s, {3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Recipient 7 is passed each time but used only by the registers by recipient.
        EXPECT_EQ(listed(c.kind, c.options, c.start, e, 7), c.expected);
    }
}

TEST_F(VeskRegisterTest, RowShowsItsFieldsAndLeavesOutAKindThatAsksSo)
{
    Chem kind;
    kind.NUMBER = 2;
    kind.NAME = u"электронно"_s;
    ASSERT_TRUE(m_tables->table<Chem>().value()->insert(kind).ok());
    addClient(7, u"ООО Ромашка"_s);
    Vid vid;
    vid.NUMBER = 3;
    vid.NAME = u"Стройка"_s;
    ASSERT_TRUE(m_tables->table<Vid>().value()->insert(vid).ok());
    // Printed as 1,234,567.89, since the last two digits are the hundredths.
    Vesk a = wired(day(5, 3, 2026), 123456789, 41, day(6, 3, 2026));
    a.CHEM_VID = 2;
    a.QU1 = 5;
    a.SR1 = day(9, 3, 2026);
    a.POTREB = 7;
    a.VID = 3;
    addDoc(a);
    Vesk b = a;
    b.NOMER = 42;
    // The only other change in the second document. Its row must lack the kind's name, so the bank
    // date directly follows the term.
    b.ERASE_3 = 1;
    addDoc(b);

    VeskRegisterReport byDate(*m_tables, VeskRegisterKind::ByDate, day(1, 3, 2026), day(31, 3, 2026));
    const QStringList pages = run(byDate);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(u"Реестр платежных документов за период с 01.03.2026 г. по 31.03.2026 г."_s));
    EXPECT_TRUE(pages[0].contains(
        u"1 41 05.03.2026 1,234,567.89 5 09.03.2026 электронно 06.03.2026 ООО Ромашка"_s))
        << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(u"2 42 05.03.2026 1,234,567.89 5 09.03.2026 06.03.2026 ООО Ромашка"_s));
    // Twice 1,234,567.89.
    EXPECT_TRUE(pages[0].contains(u"ВСЕГО 2,469,135.78"_s));

    VeskRegisterReport byClient(*m_tables, VeskRegisterKind::ByClient, day(1, 3, 2026), day(31, 3, 2026));
    byClient.setRecipient(7, true, u"Общество с ограниченной ответственностью Ромашка"_s);
    const QStringList client = run(byClient);
    ASSERT_EQ(client.size(), 1);
    EXPECT_TRUE(client[0].contains(u"Общество с ограниченной ответственностью Ромашка"_s));
    // This register prints the project's name after the bank date.
    EXPECT_TRUE(client[0].contains(u"06.03.2026 Стройка"_s)) << client[0].toStdString();

    VeskRegisterReport missing(*m_tables, VeskRegisterKind::ByClient, day(1, 3, 2026), day(31, 3, 2026));
    // With false for the second argument the recipient counts as not found, and start() must
    // refuse.
    missing.setRecipient(7, false, {});
    EXPECT_FALSE(missing.start());
}

TEST_F(VeskRegisterTest, EveryPageFootShowsTheRunningTotalAcrossAPause)
{
    qint64 sum = 0;
    for (int i = 1; i <= 120; ++i) {
        // The remainder spreads the dates over 1 to 28 March, so the register's order differs from
        // the order of insertion. The amounts all differ, and together they make 1000 * 7260 + 120
        // = 7260120, or 72,601.20 in print.
        addDoc(wired(day(1, 3, 2026) + i % 28, 1000 * i + 1, i));
        sum += 1000 * i + 1;
    }
    VeskRegisterReport report(*m_tables, VeskRegisterKind::ByDate, day(1, 3, 2026), day(31, 3, 2026));
    // The function runs after start() and before runToEnd(), so the pause falls in the middle of
    // the report.
    const QStringList pages = run(report, [&report]() {
        // A pause between batches reads nothing, and the numbering and the
        // total go on where they stopped.
        report.runBatch();
        report.setPaused(true);
        // Taken while paused; a batch asked for now must leave this count as it is.
        const qint64 before = report.recordsRead();
        EXPECT_FALSE(report.runBatch() && report.recordsRead() != before);
        EXPECT_EQ(report.recordsRead(), before);
        report.setPaused(false);
    });
    // The carried total can only be tested with page breaks, so the rows must fill more than two
    // pages.
    ASSERT_GT(pages.size(), 2);
    static const QRegularExpression footer(uR"(ВСЕГО ([\d,]+\.\d\d))"_s);
    // Captures the row's place in the register and its amount, and skips the NOMER between them,
    // which does not follow the same order.
    static const QRegularExpression numbered(uR"(\b(\d+) \d+ \d\d\.03\.2026 ([\d,]+\.\d\d) )"_s);
    qint64 running = 0;
    int expectedNumber = 1;
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        for (auto it = numbered.globalMatch(pages[p]); it.hasNext();) {
            const auto m = it.next();
            EXPECT_EQ(m.captured(1).toInt(), expectedNumber++);
            running += qRound64(QString(m.captured(2)).remove(u',').toDouble() * 100);
        }
        const auto f = footer.match(pages[p]);
        ASSERT_TRUE(f.hasMatch());
        // The foot shows the sum of all rows up to this page, not of this page alone, so running
        // is not reset between pages.
        EXPECT_EQ(qRound64(QString(f.captured(1)).remove(u',').toDouble() * 100), running);
    }
    // The counter is raised after each match, so 120 rows leave it at 121.
    EXPECT_EQ(expectedNumber, 121);
    EXPECT_EQ(running, sum);
    EXPECT_EQ(report.total(), sum);
}

TEST_F(VeskRegisterTest, PdfReadsBackWithItsRowsAndTotal)
{
    addClient(7, u"ООО Ромашка"_s);
    Vesk a = wired(day(5, 3, 2026), 250075, 17);
    a.POTREB = 7;
    addDoc(a);
    VeskRegisterReport report(*m_tables, VeskRegisterKind::ByBank, day(1, 3, 2026), day(31, 3, 2026));
    const QString pdf = m_dir.filePath(u"register.pdf"_s);
    RecordingExporters exporters;
    const QString output = ReportEngine::outputCall(report.eset()).exporter;
    // Takes over the exporter this report will use and writes the pages to a PDF. It must call
    // done(), as the report waits for the outcome before it finishes.
    ReportExporters::instance().registerExporter(output, [&pdf](const ExportRequest &r, ExportDone done) {
        EXPECT_TRUE(PdfWriter::writeFiles(pdf, r.pages).ok());
        done(ExportOutcome{});
    });
    report.eset().SKIPPREVIEW = ReportOutputMode::Printer;
    // The name was read before SKIPPREVIEW was set. If the setting led to another exporter, the
    // function above would not be called and no PDF would be written.
    ASSERT_EQ(ReportEngine::outputCall(report.eset()).exporter, output);
    bool finished = false;
    QObject::connect(&report, &ReportEngine::finished, &report, [&finished](int) { finished = true; });
    ASSERT_TRUE(report.start());
    report.runToEnd();
    QElapsedTimer timer;
    timer.start();
    while (!finished && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(finished);
    QProcess p;
    // Needs pdftotext on the path. The final dash sends the text to standard output, and
    // simplified() below reduces the column gaps to single blanks so that phrases can be found.
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    EXPECT_TRUE(text.contains(u"Реестр платежных документов за период по выписке банка с 01.03.2026 г. по"_s)) << text.toStdString();
    for (const QString &word : {u"Получатель"_s, u"ООО Ромашка"_s, u"2,500.75"_s, u"ВСЕГО"_s, u"05.03.2026"_s})
        EXPECT_TRUE(text.contains(word)) << word.toStdString();
}

} // namespace
