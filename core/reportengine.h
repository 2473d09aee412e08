#pragma once

#include <functional>
#include <memory>

#include <QMarginsF>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QTimer>

#include "core/reportoutputsettings.h"
#include "core/reportpagelist.h"
#include "core/reportrecordsource.h"
#include "platform/reportpage.h"

class PageFolder;

// The base of every printed report. A report sets its record source and
// prints its bands into pages from its record step (or an override of
// printRecord); the engine reads the records in short batches on the GUI
// thread, saves each finished page as a page file, and at the end of the
// records shows the pages in the preview or sends them to the output chosen
// in the output dialog.
//
//   class Report_Example : public ReportEngine {
//       Step printRecord() override {
//           needSpace(5);                       // a band 5 mm high
//           page().addText(m_source.name(), font, QRectF(left(), y(), 100, 5));
//           advance(5);
//           return Step::Continue;
//       }
//   };
class ReportEngine : public QObject
{
    Q_OBJECT

public:
    enum class Step { Continue, Fatal };
    using RecordStep = std::function<Step(ReportEngine &)>;
    // Milliseconds from any fixed point.
    using Clock = std::function<qint64()>;
    // Shows the pages and calls back with true when the user ended the
    // preview with a print command (having kept only the pages chosen).
    using PreviewHandler = std::function<void(ReportEngine &, std::function<void(bool printOk)>)>;

    // The outputs of the output modes.
    struct OutputCall
    {
        QString exporter;
        int kind = 0;
    };

    // RESPONSE
    static constexpr int Completed = 1;
    static constexpr int Cancelled = 2;

    explicit ReportEngine(QObject *parent = nullptr);
    ~ReportEngine() override;

    ReportOutputSettings &eset() { return m_eset; }
    const ReportOutputSettings &eset() const { return m_eset; }

    // Not owned; it must outlive the run.
    void setRecordSource(ReportRecordSource *source) { m_source = source; }
    ReportRecordSource *recordSource() const { return m_source; }
    void setRecordStep(RecordStep step) { m_step = std::move(step); }

    void setClock(Clock clock);
    // The work of one batch; about 5 hundredths of a second.
    void setTimeSliceMs(int ms) { m_timeSliceMs = ms; }
    int timeSliceMs() const { return m_timeSliceMs; }
    int recordsPerCycle() const { return m_recordsPerCycle; }

    // Paper as it lies in portrait, the orientation and the margins in mm.
    void setPageLayout(QSizeF paperSize, PageOrientation orientation, QMarginsF margins = {});
    bool isLandscape() const { return m_orientation == PageOrientation::Landscape; }
    // The report font is applied to every page before it is saved.
    void setApplyReportFont(bool on) { m_applyReportFont = on; }
    // The face chosen in the output dialog (ESET.FONTNAME; Arial when none)
    // at a size.
    ReportFont chosenFont(double pointSize, bool bold = false) const;

    // Opens the report: reads the first record (message 28 and false when
    // no record passes) and starts reading on the timer.
    bool start();
    // Stops the reading: no output, no page file left.
    void cancel();
    // One batch of records; false when the reading is over.
    bool runBatch();
    // Reads every batch at once (tests, benchmarks) and runs the output;
    // stops early while paused or held.
    void runToEnd();
    // The pause button: while paused the timer is stopped and a batch asked
    // for reads nothing. A run started paused opens its report and then
    // waits.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    // Work that may not run inside a batch (a question to the user) holds
    // the reading from the record step: the step ends, the batch returns at
    // once, and nothing more is read (neither the next record nor the end of
    // the records) until releaseHold(). The record stays current meanwhile,
    // and pages printed during the hold belong to it. `whenHeld`, when given,
    // is called from the event loop once the batch has returned, unless the
    // run has ended by then. Called outside a record step, the hold starts
    // before the next batch. The hold is apart from the pause button: a
    // release while paused goes on only when the pause ends.
    void holdAfterThisRecord(std::function<void()> whenHeld = {});
    void releaseHold();
    bool isHeld() const { return m_held; }
    // True while a batch is reading records.
    bool isInBatch() const { return m_inBatch; }

    bool isReading() const { return m_reading; }
    bool openFailed() const { return m_openFailed; }
    int response() const { return m_response; }
    qint64 recordsRead() const { return m_recordsRead; }

    // The page list; with copies, the repeated pages follow the first copy.
    ReportPageList &pages() { return m_pages; }
    const ReportPageList &pages() const { return m_pages; }
    int PageCount() const { return int(m_pages.count()); }
    QString PageFileName(int page) const { return m_pages.fileName(page); }
    // The folder of the page files; empty once they are deleted.
    QString pageFolderPath() const;

    // Bands. The page being printed is opened (with its header) on first use.
    ReportPage &page();
    int pageNumber() const { return m_pageNumber; }
    double y() const { return m_y; }
    void setY(double y) { m_y = y; }
    void advance(double height) { m_y += height; }
    double left() const { return m_margins.left(); }
    double contentWidth() const;
    // The lowest y a band may reach: above the bottom margin and the footer.
    double bodyBottom() const;
    void setFooterHeight(double mm) { m_footerHeight = mm; }
    // Ends the page and opens the next when a band of `height` does not
    // fit; a band taller than a whole page goes onto the page it starts.
    void needSpace(double height);
    // Closes the page being printed (footer, report font, page file).
    void endPage();

    // The output of the output mode (ESET.SKIPPREVIEW, ESET.FOO, ESET.WIN10).
    static OutputCall outputCall(const ReportOutputSettings &eset);
    // Sends the page list to the chosen output; `done` when it is over.
    void OutputReport(std::function<void()> done);

    static void setPreviewHandler(PreviewHandler handler);
    static bool hasPreviewHandler();

Q_SIGNALS:
    void progressChanged(qint64 recordsRead, qint64 expected);
    // The records are read and the pages are going to the preview or the
    // output.
    void outputStarted();
    // The engine is going: windows that show its pages close.
    void discarded();
    // The run is over: the output is done and the page files are deleted.
    void finished(int response);

protected:
    // Resets the source and reads the first record.
    virtual bool OpenReport();
    // Prints the current record; by default runs the record step.
    virtual Step printRecord();
    virtual void printPageHeader(ReportPage &page, int pageNumber);
    virtual void printPageFooter(ReportPage &page, int pageNumber);
    // The closing bands, before the last page is closed.
    virtual void printReportEnd();
    // Message 28.
    virtual void ReportNoRecords();

private:
    enum class Read { Ok, End, Failed };
    Read NextRecord();
    // One record: print it, then read the next. False ends the reading.
    bool ProcessRecord();
    void closeReading();
    void ShowPreview();
    void FinishPages();
    void DeletePageFiles();
    void finishRun();
    qint64 now() const;

    ReportOutputSettings m_eset;
    ReportRecordSource *m_source = nullptr;
    RecordStep m_step;
    Clock m_clock;
    QTimer m_timer;
    int m_timeSliceMs = 50;
    int m_recordsPerCycle = 1;

    QSizeF m_paperSize{ReportPage::A4Width, ReportPage::A4Height};
    PageOrientation m_orientation = PageOrientation::Portrait;
    QMarginsF m_margins{10, 10, 10, 10};
    double m_footerHeight = 0;
    bool m_applyReportFont = true;

    std::unique_ptr<PageFolder> m_folder;
    ReportPageList m_pages;
    ReportPage m_page;
    bool m_pageOpen = false;
    int m_pageNumber = 0;
    double m_y = 0;
    double m_bodyTop = 0;
    bool m_pageWriteFailed = false;

    bool m_reading = false;
    bool m_paused = false;
    bool m_held = false;
    // The record held has been printed; its next record is still to read.
    bool m_nextPending = false;
    bool m_inBatch = false;
    bool m_openFailed = false;
    bool m_outputRunning = false;
    bool m_finished = false;
    int m_response = Cancelled;
    qint64 m_recordsRead = 0;
};
