/*
 * Keeps the choices of a report output dialog in members of its own and hands them to the caller's
 * ReportOutputSettings on acceptance. The constructor already writes defaults into those settings:
 * font, line width, scale, one copy and preview mode. The setters then change members only,
 * keeping the start no later than the end, the copies within 1 to 255, and collation off where it
 * is not possible. Nothing chosen reaches the settings until accept runs. The settings are held by
 * reference and must outlive the model, while the SetUp record is copied.
 */
#include "core/askreportmodel.h"

#include <algorithm>

#include <QDate>

#include "core/reportengine.h"
#include "core/reportexporters.h"
#include "core/reportfont.h"
#include "platform/settings.h"
#include "platform/workdate.h"

using namespace Qt::StringLiterals;

namespace {
// 0 stands for no stored date, and correctPeriod tests for it. Reading there and writing in accept
// both go through these functions, so the keys cannot drift apart.
Setting<int> dateStartSetting()
{
    return Setting<int>{u"DateStart"_s, 0};
}
Setting<int> dateEndSetting()
{
    return Setting<int>{u"DateEnd"_s, 0};
}
Setting<int> windowScaleSetting()
{
    return Setting<int>{u"AnyWinScale"_s, 11};
}
} // namespace

AskReportModel::AskReportModel(ReportOutputSettings &eset, const SetUp &setUp, const QString &title,
                               bool withPeriod, DayNumber periodStart, DayNumber periodEnd)
    : m_eset(eset), m_setUp(setUp), m_title(title.left(ReportOutputSettings::NameReportLength)),
      m_withPeriod(withPeriod), m_start(periodStart), m_end(periodEnd)
{
    m_fontName = ReportFontSettings::fontName();
    m_fontColor = ReportFontSettings::fontColor();
    m_eset.FONTNAME = m_fontName;
    m_eset.FONTCOLOR = m_fontColor;
    const int lineStep = sotaDigit(m_setUp.SOTA, 7);
    // A missing or non-digit character comes back as -1, which the cast to quint8 would turn into
    // 255.
    m_eset.LINEW = quint8(lineStep < 0 ? 0 : lineStep);
    int scale = windowScaleSetting().value();
    // A value out of range falls back to the default and is not clamped: 20 gives 11, not 16.
    if (scale < 8 || scale > 16)
        scale = 11;
    m_eset.ANYFONTSIZE = quint8(scale);

    correctPeriod(m_start, m_end, m_setUp.PERIOD);

    m_eset.printer.copies = 1;
    m_eset.printer.collate = false;
    m_eset.NOPRINTREPORT = 0;
    m_eset.SKIPPREVIEW = ReportOutputMode::Preview;
    m_eset.ZOOM = -1;   // page width
    m_eset.NAMEREPORT = m_title;
    // Here PDF is always written by the program itself.
    m_eset.WIN10 = 1;
    m_printerName = m_eset.printer.printerName;
}

// position counts from 1: in "205" position 3 gives 5. The result -1 means that no digit stands
// there and is distinct from a real 0.
int AskReportModel::sotaDigit(const QString &sota, int position)
{
    if (position < 1 || position > sota.size())
        return -1;
    const QChar c = sota.at(position - 1);
    return c.isDigit() ? c.digitValue() : -1;
}

void AskReportModel::correctPeriod(DayNumber &start, DayNumber &end, quint16 periodCode)
{
    // One zero is enough for both dates to be replaced, even when the other one was given.
    if (start == 0 || end == 0) {
        start = dateStartSetting().value();
        if (start == 0)
            start = PeriodStartDate(periodCode);
        end = dateEndSetting().value();
        if (end == 0)
            end = GetWorkDate();
    }
    static const DayNumber earliest = DayNumbers::fromDate(QDate(2000, 1, 1));
    static const DayNumber latest = DayNumbers::fromDate(QDate(2035, 1, 1));
    if (start < earliest)
        start = PeriodStartDate(periodCode);
    if (end > latest)
        end = GetWorkDate();
    // This check comes last because the corrections above can themselves put the end before the
    // start, for example when an end that is too late becomes the working date.
    if (end < start)
        start = end;
}

QString AskReportModel::tabCaption(int tab)
{
    switch (tab) {
    case TabPreview:
        return u" &1. Просмотр "_s;
    case TabPrint:
        return u" &2. Печать "_s;
    case TabDoc:
        return u" &3. DOC "_s;
    case TabOdt:
        return u" &4. ODT "_s;
    case TabPdf:
        return u" &5. PDF "_s;
    case TabXps:
        return u" &6. XPS "_s;
    }
    return {};
}

namespace {
// The output settings a tab leads to.
void applyTab(ReportOutputSettings &eset, int tab, int officeDigit)
{
    // FOO tells the two document formats apart, 0 for DOCX and 1 for ODT. For PDF it carries the
    // office digit instead, with -1 stored as 0. The other tabs leave it as it was.
    switch (tab) {
    case AskReportModel::TabPrint:
        eset.SKIPPREVIEW = ReportOutputMode::Printer;
        break;
    case AskReportModel::TabDoc:
        eset.SKIPPREVIEW = ReportOutputMode::Document;
        eset.FOO = 0;
        break;
    case AskReportModel::TabOdt:
        eset.SKIPPREVIEW = ReportOutputMode::Document;
        eset.FOO = 1;
        break;
    case AskReportModel::TabPdf:
        eset.SKIPPREVIEW = ReportOutputMode::Pdf;
        eset.FOO = quint8(officeDigit < 0 ? 0 : officeDigit);
        break;
    case AskReportModel::TabXps:
        eset.SKIPPREVIEW = ReportOutputMode::Xps;
        break;
    default:
        eset.SKIPPREVIEW = ReportOutputMode::Preview;
        break;
    }
}
} // namespace

bool AskReportModel::isTabEnabled(int tab) const
{
    if (tab == TabPreview || tab == TabPrint)
        return true;
    if (tab < 0 || tab >= TabCount)
        return false;
    // The tab is applied to a copy, so asking does not change the caller's settings. accept goes
    // through the same applyTab, so the check and the final choice map a tab to its output in the
    // same way.
    ReportOutputSettings probe = m_eset;
    applyTab(probe, tab, sotaDigit(m_setUp.SOTA, 3));
    const ReportEngine::OutputCall call = ReportEngine::outputCall(probe);
    return ReportExporters::instance().isAvailable(call.exporter, call.kind);
}

void AskReportModel::setTab(int tab)
{
    // An unknown tab leaves the current one in place. isTabEnabled is not consulted, so a caller
    // that wants only available tabs must ask it first.
    if (tab >= 0 && tab < TabCount)
        m_tab = tab;
}

QString AskReportModel::outputTarget() const
{
    switch (m_tab) {
    case TabDoc:
        return u"DOCX-файл (запись DOCX средствами программы)"_s;
    case TabOdt:
        return u"ODT-файл (запись ODT средствами программы)"_s;
    case TabPdf:
        return u"PDF-файл (запись PDF средствами программы)"_s;
    case TabXps:
        return u"XPS-файл (запись XPS средствами программы)"_s;
    default:
        return m_printerName;
    }
}

void AskReportModel::setPeriodStart(DayNumber date)
{
    m_start = date;
    // The date being set gives way and the other one stays: with a period of days 10 to 20, a
    // start of 25 becomes 20.
    if (m_start > m_end)
        m_start = m_end;
}

void AskReportModel::setPeriodEnd(DayNumber date)
{
    m_end = date;
    if (m_end < m_start)
        m_end = m_start;
}

void AskReportModel::setPeriod(DayNumber start, DayNumber end)
{
    m_start = start;
    // Here the start is kept and the end is raised to it. Use this method to move both dates:
    // going from days 10-20 to 30-40, setPeriodStart(30) and then setPeriodEnd(40) would give
    // 20-40, because the start is clipped first.
    m_end = end < start ? start : end;
}

void AskReportModel::setPrinterCanCollate(bool can)
{
    m_canCollate = can;
    // Collation cleared here does not come back when the printer can collate again; it has to be
    // toggled on.
    if (!isCollateEnabled())
        m_collate = false;
}

void AskReportModel::setCopies(int copies)
{
    // The upper limit keeps the number within the quint8 that accept may store in COUNTCOPY.
    m_copies = std::clamp(copies, 1, 255);
    if (!isCollateEnabled())
        m_collate = false;
}

void AskReportModel::toggleCollate()
{
    if (isCollateEnabled())
        m_collate = !m_collate;
}

void AskReportModel::setFont(const QString &name, qint32 color)
{
    // Trimming comes before cutting, so leading spaces use up none of the length, and a name of
    // spaces only gets the default typeface.
    m_fontName = name.trimmed().left(ReportOutputSettings::FontNameLength);
    if (m_fontName.isEmpty())
        m_fontName = QString::fromLatin1(ReportFontSettings::DefaultFontName);
    m_fontColor = color;
}

void AskReportModel::accept()
{
    m_eset.FONTNAME = m_fontName;
    m_eset.FONTCOLOR = m_fontColor;
    m_eset.printer.printerName = m_printerName;
    if (m_copies > 1) {
        if (m_collate)
            m_eset.printer.collate = true;
        // The number goes to one place only. For 3 copies, a nonzero TYPECOPY puts 3 into
        // COUNTCOPY and leaves printer.copies as it was; otherwise printer.copies becomes 3.
        if (m_setUp.TYPECOPY != 0)
            m_eset.COUNTCOPY = quint8(m_copies);
        else
            m_eset.printer.copies = m_copies;
    }
    applyTab(m_eset, m_tab, sotaDigit(m_setUp.SOTA, 3));
    // The dates stored here are the ones correctPeriod falls back on when a later dialog is given
    // a zero date. Without a period the stored dates are left alone.
    if (m_withPeriod) {
        dateStartSetting().setValue(int(m_start));
        dateEndSetting().setValue(int(m_end));
    }
}

AskReportModel::PrinterStatus AskReportModel::PrinterStatusText(qint32 statusWord)
{
    struct Row
    {
        quint32 word;
        const char16_t *text;
        StatusClass cls;
    };
    using enum StatusClass;
    static const Row rows[] = {
        {0x0, u"Готов к печати", Good},
        {0x1, u"Приостановлен", Problem},
        {0x2, u"Ошибка", Problem},
        {0x4, u"Состояние ожидания удаления", Problem},
        {0x8, u"Замята бумага", Problem},
        {0x10, u"Нет бумаги", Problem},
        {0x20, u"Включена ручная подача бумаги", Good},
        {0x40, u"Проблема с бумагой", Problem},
        {0x80, u"Отключен или недоступен", Problem},
        {0x100, u"Идет обмен данными", Good},
        {0x200, u"Занят другой задачей", Good},
        {0x400, u"Идет печать ...", Good},
        {0x800, u"Заполнен выходной лоток", Problem},
        {0x1000, u"Не доступен для печати", Problem},
        {0x2000, u"В ожидании ...", Good},
        {0x4000, u"Обработка команды", Good},
        {0x8000, u"Инициализация ...", Problem},
        {0x10000, u"Прогревается ...", Problem},
        {0x20000, u"Мало тонера", Good},
        {0x40000, u"Закончился тонер", Problem},
        {0x80000, u"Не может напечатать текущую страницу", Problem},
        {0x100000, u"Требуется вмешательство пользователя", Problem},
        {0x200000, u"Закончилась память", Problem},
        {0x400000, u"Открыта дверка принтера", Problem},
        {0x800000, u"Состояние неизвестно", Neutral},
        {0x1000000, u"Находится в состоянии экономии энергии", Good},
    };
    if (statusWord == StatusNoPrinter)
        return {u"Принтер не установлен"_s, Problem};
    if (statusWord != StatusUnknown)
        for (const Row &row : rows)
            if (row.word == quint32(statusWord))
                return {QString::fromUtf16(row.text), row.cls};
    return {u"???"_s, Neutral};
}

AskReportModel::OutputButton AskReportModel::SetReportOutputButton(ReportOutputSettings &eset)
{
    switch (eset.SKIPPREVIEW) {
    case ReportOutputMode::Printer:
        return {u"Печать на принтер"_s, u"print32"_s};
    case ReportOutputMode::Document:
        return eset.FOO == 1 ? OutputButton{u"Документ ODT"_s, u"z_oow1"_s} : OutputButton{u"Документ DOCX"_s, u"z_word"_s};
    case ReportOutputMode::Pdf:
        return {u"Экспорт в PDF (средствами программы)"_s, u"z_pdf"_s};
    case ReportOutputMode::Xps:
        return {u"Экспорт в XPS (средствами программы)"_s, u"xps"_s};
    case ReportOutputMode::Variant5:
        return {u"Вариант 5"_s, {}};
    case ReportOutputMode::Variant6:
        return {u"Вариант 6"_s, {}};
    case ReportOutputMode::BuiltinPdf:
        return {u"Экспорт в PDF"_s, u"z_pdf"_s};
    default:
        // Preview also arrives here and is left alone; only a larger value is written back, which
        // is why the settings are taken by non-const reference.
        if (eset.SKIPPREVIEW > ReportOutputMode::BuiltinPdf)
            eset.SKIPPREVIEW = ReportOutputMode::Preview;
        return {};
    }
}
