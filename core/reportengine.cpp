/*
 * Turns a stream of records into saved page files, then hands these to the preview or an exporter.
 * start() reads the first record; the timer then calls runBatch(), which prints the current record
 * and reads the next until the source ends or something fails. Record steps draw through
 * needSpace(), page() and advance(), while endPage() saves a finished page and lists it in
 * m_pages. closeReading() goes on to ShowPreview() or straight to finishRun(), depending on
 * m_response. A run ends in finishRun(), which deletes the page files and emits finished() once.
 */
#include "core/reportengine.h"

#include <QDir>
#include <QElapsedTimer>

#include "core/reportexporters.h"
#include "core/reportfont.h"
#include "platform/errormanager.h"
#include "platform/pagefolder.h"

using namespace Qt::StringLiterals;

namespace {
// One handler shared by all engines of the process, created on first use.
ReportEngine::PreviewHandler &previewHandler()
{
    static ReportEngine::PreviewHandler handler;
    return handler;
}
} // namespace

ReportEngine::ReportEngine(QObject *parent) : QObject(parent)
{
    // Shared ownership keeps the timer alive as long as any copy of the clock function, and lets
    // the copies count from the same start.
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    m_clock = [elapsed]() { return elapsed->elapsed(); };
    // Interval 0: a batch runs whenever the event queue is empty, so the
    // window stays responsive and the reading uses the idle time.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this]() { runBatch(); });
}

// Defined here because the header only forward-declares PageFolder, which the unique_ptr needs
// complete to destroy. The signal goes out first, so that windows showing the pages can close
// before the files are deleted.
ReportEngine::~ReportEngine()
{
    Q_EMIT discarded();
    m_timer.stop();
    m_pages.deleteAll();
}

ReportFont ReportEngine::chosenFont(double pointSize, bool bold) const
{
    ReportFont f;
    const QString chosen = m_eset.FONTNAME.trimmed();
    f.family = chosen.isEmpty() ? QStringLiteral("Arial") : chosen;
    f.pointSize = pointSize;
    f.bold = bold;
    return f;
}

void ReportEngine::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

qint64 ReportEngine::now() const
{
    return m_clock();
}

void ReportEngine::setPageLayout(QSizeF paperSize, PageOrientation orientation, QMarginsF margins)
{
    m_paperSize = paperSize;
    m_orientation = orientation;
    m_margins = margins;
}

void ReportEngine::setPreviewHandler(PreviewHandler handler)
{
    previewHandler() = std::move(handler);
}

bool ReportEngine::hasPreviewHandler()
{
    return bool(previewHandler());
}

QString ReportEngine::pageFolderPath() const
{
    return m_folder ? m_folder->path() : QString();
}

// --- reading ---------------------------------------------------------------

bool ReportEngine::start()
{
    m_recordsPerCycle = 1;
    m_recordsRead = 0;
    m_response = Cancelled;
    m_finished = false;
    m_held = false;
    m_nextPending = false;
    m_folder = std::make_unique<PageFolder>();
    if (!OpenReport()) {
        // finishRun() emits finished() here, so listeners hear of a failed opening before start()
        // returns false.
        m_openFailed = true;
        finishRun();
        return false;
    }
    m_openFailed = false;
    m_reading = true;
    // A pause set before the start, or a hold set while opening, leaves the timer stopped;
    // setPaused(false) or releaseHold() starts it later.
    if (!m_paused && !m_held)
        m_timer.start();
    return true;
}

bool ReportEngine::OpenReport()
{
    if (!m_source) {
        ReportNoRecords();
        return false;
    }
    // The source is left on its first record, which the first ProcessRecord() prints before it
    // reads another.
    m_source->reset();
    switch (NextRecord()) {
    case Read::Ok:
        return true;
    case Read::End:
        ReportNoRecords();
        return false;
    case Read::Failed:
        return false;
    }
    return false;
}

void ReportEngine::ReportNoRecords()
{
    ErrorManager::instance().throwMessage(28);
}

ReportEngine::Read ReportEngine::NextRecord()
{
    switch (m_source->next()) {
    case ReportRecordSource::Read::Record:
        ++m_recordsRead;
        return Read::Ok;
    case ReportRecordSource::Read::End:
        // An end after at least one record is a normal finish; with none read the run counts as
        // cancelled. closeReading() relies on this value.
        m_response = m_recordsRead > 0 ? Completed : Cancelled;
        return Read::End;
    case ReportRecordSource::Read::Failure:
        m_response = Cancelled;
        return Read::Failed;
    }
    return Read::Failed;
}

ReportEngine::Step ReportEngine::printRecord()
{
    return m_step ? m_step(*this) : Step::Continue;
}

bool ReportEngine::ProcessRecord()
{
    if (printRecord() == Step::Fatal || m_pageWriteFailed) {
        m_response = Cancelled;
        return false;
    }
    if (m_held) {
        // The next record is read when the hold ends.
        m_nextPending = true;
        return true;
    }
    // Reading ahead here means that the end of the records is noticed right after the last one is
    // printed.
    return NextRecord() == Read::Ok;
}

bool ReportEngine::runBatch()
{
    if (!m_reading)
        return false;
    // True because the reading is not over, only waiting.
    if (m_paused || m_held)
        return true;
    m_inBatch = true;
    bool more = true;
    if (m_nextPending) {
        // The record of the hold is done: what it printed during the hold
        // counts as if printed in its step.
        m_nextPending = false;
        if (m_pageWriteFailed) {
            m_response = Cancelled;
            more = false;
        } else {
            more = NextRecord() == Read::Ok;
        }
    }
    // The batch grows while a round takes under 0.8 of the time slice and
    // the event works for at least half a slice; one event over 1.5 slices
    // halves the batch. A round cut short by a hold does not grow it.
    const qint64 start = m_recordsRead;
    const qint64 t0 = now();
    qint64 d = 0;
    while (more) {
        // The limit counts from the start of the batch, not of the round: with quick records,
        // rounds stop at 1, 2, 4 and 8 records in total.
        while (more && !m_held && m_recordsRead - start < m_recordsPerCycle)
            more = ProcessRecord();
        d = now() - t0;
        if (m_held)
            break;
        if (5 * d < 4 * qint64(m_timeSliceMs))
            m_recordsPerCycle *= 2;
        // With a slice of 50 ms, a round ending at 30 ms doubles the limit (30 is under 40) and
        // ends the batch (30 is over 25). Only a batch of more than 75 ms halves it.
        if (2 * d >= m_timeSliceMs)
            break;
    }
    if (2 * d > 3 * qint64(m_timeSliceMs) && m_recordsPerCycle > 1)
        m_recordsPerCycle /= 2;
    // Cleared before the signal and closeReading(), so code they call sees isInBatch() as false.
    m_inBatch = false;

    Q_EMIT progressChanged(m_recordsRead, m_source ? m_source->expectedCount() : -1);
    if (!more)
        closeReading();
    return more;
}

void ReportEngine::runToEnd()
{
    while (!m_paused && !m_held && runBatch()) {
    }
}

void ReportEngine::setPaused(bool paused)
{
    m_paused = paused;
    // Without a reading in progress only the flag is kept, for start() to look at.
    if (!m_reading)
        return;
    if (paused || m_held)
        m_timer.stop();
    else
        m_timer.start();
}

void ReportEngine::holdAfterThisRecord(std::function<void()> whenHeld)
{
    m_held = true;
    m_timer.stop();
    if (!whenHeld)
        return;
    // Queued: it runs from the event loop, after the batch has returned.
    QMetaObject::invokeMethod(
        this,
        [this, whenHeld = std::move(whenHeld)]() {
            // Checked again when the event arrives: a cancel or a release in between makes the
            // call pointless.
            if (m_reading && m_held)
                whenHeld();
        },
        Qt::QueuedConnection);
}

// Reads nothing itself. m_nextPending makes the next runBatch() fetch the record that the hold put
// off.
void ReportEngine::releaseHold()
{
    if (!m_held)
        return;
    m_held = false;
    if (m_reading && !m_paused)
        m_timer.start();
}

void ReportEngine::cancel()
{
    if (!m_reading)
        return;
    m_response = Cancelled;
    closeReading();
}

void ReportEngine::closeReading()
{
    m_timer.stop();
    m_reading = false;
    // Only a completed reading produces output; a cancel, a fatal step or a read failure goes
    // directly to the clean-up.
    if (m_response == Completed && !m_openFailed)
        ShowPreview();
    else
        finishRun();
}

// --- pages -----------------------------------------------------------------

ReportPage &ReportEngine::page()
{
    if (!m_pageOpen) {
        m_page = ReportPage(m_paperSize, m_orientation);
        // Set before the header is printed, so a header that calls page() gets this page instead
        // of opening another without end.
        m_pageOpen = true;
        ++m_pageNumber;
        m_y = m_margins.top();
        printPageHeader(m_page, m_pageNumber);
        // Taken after the header, so needSpace() can tell a page with bands from one that has only
        // its header.
        m_bodyTop = m_y;
    }
    return m_page;
}

double ReportEngine::contentWidth() const
{
    // A 210 x 297 sheet with side margins of 10 leaves 190 in portrait and 277 in landscape.
    const QSizeF size = m_orientation == PageOrientation::Landscape ? m_paperSize.transposed() : m_paperSize;
    return size.width() - m_margins.left() - m_margins.right();
}

double ReportEngine::bodyBottom() const
{
    const QSizeF size = m_orientation == PageOrientation::Landscape ? m_paperSize.transposed() : m_paperSize;
    return size.height() - m_margins.bottom() - m_footerHeight;
}

void ReportEngine::needSpace(double height)
{
    page();
    // The second condition keeps a band taller than the page from ending a page that is still
    // empty, which would leave a blank sheet.
    if (m_y + height > bodyBottom() && m_y > m_bodyTop) {
        endPage();
        page();
    }
}

void ReportEngine::printPageHeader(ReportPage &, int)
{
}

void ReportEngine::printPageFooter(ReportPage &, int)
{
}

void ReportEngine::printReportEnd()
{
}

void ReportEngine::endPage()
{
    if (!m_pageOpen)
        return;
    // From here page() would start a new page over m_page, so a footer must draw on the page
    // passed to it.
    m_pageOpen = false;
    printPageFooter(m_page, m_pageNumber);
    // Comes after the footer, so the footer gets the report font too.
    if (m_applyReportFont)
        ApplyReportFont(m_eset, m_page);
    if (!m_folder)
        m_folder = std::make_unique<PageFolder>();
    const Result<QString> saved = m_folder->add(m_page);
    m_page.clear();
    if (!saved) {
        // Only the first failure is shown to the user; ProcessRecord() then ends the reading
        // because of the flag.
        if (!m_pageWriteFailed)
            ErrorManager::instance().throwError(saved.error());
        m_pageWriteFailed = true;
        return;
    }
    m_pages.append(saved.value());
}

void ReportEngine::FinishPages()
{
    // The closing bands may themselves open a page, so endPage() has to follow.
    printReportEnd();
    endPage();
}

// --- output ----------------------------------------------------------------

void ReportEngine::ShowPreview()
{
    FinishPages();
    if (m_pageWriteFailed || m_pages.isEmpty()) {
        m_response = Cancelled;
        finishRun();
        return;
    }
    // COUNTCOPY is the total: 3 adds two repeats to the pages already listed.
    if (m_eset.COUNTCOPY > 1)
        m_pages.appendCopies(m_eset.COUNTCOPY - 1);
    Q_EMIT outputStarted();

    if (m_eset.SKIPPREVIEW != ReportOutputMode::Preview || !previewHandler()) {
        OutputReport([this]() { finishRun(); });
        return;
    }
    m_outputRunning = true;
    // The handler must call back in the end, also when the user prints nothing: until then the
    // page files stay and finished() is not emitted.
    previewHandler()(*this, [this](bool printOk) {
        if (printOk && !m_pages.isEmpty()) {
            OutputReport([this]() { finishRun(); });
        } else {
            m_outputRunning = false;
            finishRun();
        }
    });
}

ReportEngine::OutputCall ReportEngine::outputCall(const ReportOutputSettings &eset)
{
    using namespace ReportOutputMode;
    const quint8 mode = eset.SKIPPREVIEW;
    if (mode == BuiltinPdf)
        return {QString::fromLatin1(ExporterName::ExportPDFOpen), 0};
    if (mode == Document)
        return eset.FOO == 0 ? OutputCall{QString::fromLatin1(ExporterName::ExportViaWord), 1}
                             : OutputCall{QString::fromLatin1(ExporterName::ExportViaWriter), 3};
    if (mode == Pdf || mode == Xps) {
        // For PDF and XPS, WIN10 equal to 1 outranks the FOO choice.
        if (eset.WIN10 == 1)
            return {QString::fromLatin1(ExporterName::ExportViaPrinter), mode - 2};
        if (mode == Xps && eset.FOO == 1)
            return {QString::fromLatin1(ExporterName::ExportViaPrinter), 2};
        if (eset.FOO == 0)
            return {QString::fromLatin1(ExporterName::ExportViaWord), mode - 1};
        if (mode == Pdf)
            return {QString::fromLatin1(ExporterName::ExportViaWriter), 2};
        // XPS with an office suite digit other than 0 and 1: the XPS kind of
        // the printer export, as for Writer.
        return {QString::fromLatin1(ExporterName::ExportViaPrinter), 2};
    }
    // Modes that match no test above print the pages, including Preview once its print command is
    // given.
    return {QString::fromLatin1(ExporterName::PrintPages), 0};
}

void ReportEngine::OutputReport(std::function<void()> done)
{
    m_outputRunning = true;
    const OutputCall call = outputCall(m_eset);
    ExportRequest request;
    request.eset = m_eset;
    request.landscape = isLandscape();
    request.pages = m_pages.entries();
    request.kind = call.kind;
    request.pageChoice = PageChoice::All;
    request.openMode = OpenMode::Open;
    request.showProgress = true;
    request.title = m_eset.NAMEREPORT;
    // The callback runs done whatever the outcome, so the clean-up also follows a failed export.
    ReportExporters::instance().run(call.exporter, request, [this, done = std::move(done)](const ExportOutcome &) {
        m_outputRunning = false;
        if (done)
            done();
    });
}

void ReportEngine::DeletePageFiles()
{
    m_pages.deleteAll();
    if (m_folder)
        m_folder->clear();
    // Without the folder pageFolderPath() is empty, and a later endPage() makes a new one.
    m_folder.reset();
}

void ReportEngine::finishRun()
{
    // Several paths lead here; the flag lets only the first one clean up and emit, until start()
    // clears it.
    if (m_finished)
        return;
    m_finished = true;
    m_timer.stop();
    m_reading = false;
    m_outputRunning = false;
    m_pageOpen = false;
    m_page.clear();
    DeletePageFiles();
    // Emitted last, when the files are gone: a listener can read the response but no longer the
    // pages.
    Q_EMIT finished(m_response);
}
