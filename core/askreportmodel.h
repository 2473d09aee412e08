#pragma once

#include <QString>
#include <QtGlobal>

#include "core/reportoutputsettings.h"
#include "core/setup.h"
#include "platform/daynumber.h"

// The report output dialog without its window: where the report goes, the
// printer's copies and collation, the report font and the period. On OK it
// writes the choice into the report's ESET.
class AskReportModel
{
public:
    enum Tab { TabPreview = 0, TabPrint, TabDoc, TabOdt, TabPdf, TabXps, TabCount };

    enum class StatusClass { Neutral = 0, Good = 1, Problem = 2 };
    struct PrinterStatus
    {
        QString text;
        StatusClass cls = StatusClass::Neutral;
    };
    struct OutputButton
    {
        QString caption;     // empty: the window keeps its own
        QString icon;        // resource name of the icon; empty: unchanged
    };

    static constexpr qint32 StatusUnknown = -1;
    // The system has no printer at all (the file outputs stay usable).
    static constexpr qint32 StatusNoPrinter = -2;

    // `setUp` is the current setting variant (SOTA, PERIOD, TYPECOPY).
    AskReportModel(ReportOutputSettings &eset, const SetUp &setUp, const QString &title, bool withPeriod,
                   DayNumber periodStart, DayNumber periodEnd);

    // The setting variant the dialog works with.
    const SetUp &setUp() const { return m_setUp; }

    static QString tabCaption(int tab);
    // A tab is offered when the program can produce its output.
    bool isTabEnabled(int tab) const;
    int tab() const { return m_tab; }
    void setTab(int tab);
    // What receives the report on the current tab (the printer's name on the
    // first two tabs).
    QString outputTarget() const;

    const QString &title() const { return m_title; }
    bool withPeriod() const { return m_withPeriod; }
    DayNumber periodStart() const { return m_start; }
    DayNumber periodEnd() const { return m_end; }
    void setPeriodStart(DayNumber date);
    void setPeriodEnd(DayNumber date);
    void setPeriod(DayNumber start, DayNumber end);

    const QString &printerName() const { return m_printerName; }
    void setPrinterName(const QString &name) { m_printerName = name; }
    void setPrinterCanCollate(bool can);
    int copies() const { return m_copies; }
    void setCopies(int copies);
    bool collate() const { return m_collate; }
    bool isCollateEnabled() const { return m_copies > 1 && m_canCollate; }
    void toggleCollate();

    const QString &fontName() const { return m_fontName; }
    qint32 fontColor() const { return m_fontColor; }
    // An empty typeface becomes the default one.
    void setFont(const QString &name, qint32 color);

    // OK: the choice goes into ESET; with the period, DateStart and DateEnd
    // are stored.
    void accept();

    // The stored period with its corrections: a 0 start or end is taken from
    // DateStart and DateEnd (then the default period of the setting variant
    // and the working date); a start before 01.01.2000 becomes the start of
    // the default period, an end after 01.01.2035 the working date, and a
    // start after the end the end.
    static void correctPeriod(DayNumber &start, DayNumber &end, quint16 periodCode);

    // The printer status word (0 ready, single bits for each condition) as
    // its text and class; StatusNoPrinter gives "Принтер не установлен";
    // anything else, or StatusUnknown, gives "???".
    static PrinterStatus PrinterStatusText(qint32 statusWord);
    // Caption and icon of a report's progress window for its output mode;
    // a mode above 7 is set back to 0.
    static OutputButton SetReportOutputButton(ReportOutputSettings &eset);

    // The office suite digit (3rd character of SET:SOTA) and the line
    // thickness digit (7th).
    static int sotaDigit(const QString &sota, int position);

private:
    ReportOutputSettings &m_eset;
    SetUp m_setUp;
    QString m_title;
    bool m_withPeriod = false;
    DayNumber m_start = 0;
    DayNumber m_end = 0;
    int m_tab = TabPreview;
    QString m_printerName;
    bool m_canCollate = true;
    int m_copies = 1;
    bool m_collate = false;
    QString m_fontName;
    qint32 m_fontColor = 0;
};
