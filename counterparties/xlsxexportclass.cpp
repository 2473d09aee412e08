/*
 * Writes .xlsx reports through libxlsxwriter. NewXlsxReport opens a workbook with its first sheet,
 * NewSheet adds more, and CloseXlsxReport writes the file. In between the caller sets fields of
 * FORMAT and calls ApplyFormat, which makes the matching workbook format active; cells, rows and
 * columns set afterwards carry it. Rows and columns count from 1 in the cell methods and are
 * lowered by one for the library. The writing methods do nothing while no sheet is open.
 */
#include "counterparties/xlsxexportclass.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include "platform/filehelpers.h"
#include "platform/messagebox.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString ProductName = u"Orlam «Кирлепа»"_s;

QByteArray utf8(const QString &text)
{
    return QString(text).replace(u"\r\n"_s, u"\n"_s).toUtf8();
}

// Colours of the program are 0xBBGGRR, libxlsxwriter's 0xRRGGBB.
lxw_color_t rgb(int color)
{
    const quint32 c = quint32(color);
    // Swaps the outer bytes and keeps the middle one: 0x112233 becomes 0x330000 + 0x2200 + 0x11 =
    // 0x332211.
    return ((c & 0xffu) << 16) | (c & 0xff00u) | ((c >> 16) & 0xffu);
}

} // namespace

QString XlsxFormat::key() const
{
    // Everything ApplyFormat reads has to be part of the key; a field left out would make two
    // different formats share one cached entry. The separator keeps neighbours apart, so that 1
    // and 23 do not read like 12 and 3.
    QStringList parts{QString::number(COLOR), QString::number(FGCOLOR)};
    for (const XlsxBorder *b : {&BORDER, &LEFT, &TOP, &RIGHT, &BOTTOM, &DIAG})
        parts << QString::number(b->FORMAT) << QString::number(b->COLOR) << QString::number(b->TYPE);
    parts << FONTNAME << QString::number(FONTSIZE) << QString::number(FONTCOLOR) << QString::number(FONTSTYLE)
          << QString::number(UNDERLINE) << QString::number(FONTSCRIPT) << QString::number(ALIGN)
          << QString::number(ALIGNV) << QString::number(WRAPTEXT) << QString::number(ROTATION)
          << QString::number(INDENT) << QString::number(SHRINK) << QString::number(PATTERN) << PICTURE << EXCELMASK
          << QString::number(INDEX) << QString::number(HIDDEN) << QString::number(UNLOCKED);
    return parts.join(u'\x1f');
}

XlsxExportClass::XlsxExportClass() = default;

XlsxExportClass::~XlsxExportClass()
{
    // A workbook never closed leaves no file behind.
    if (m_workbook) {
        close();
        QFile::remove(m_fileName);
    }
}

Setting<QString> XlsxExportClass::webAddress()
{
    return Setting<QString>{u"WebAddress"_s, u"http://www.tarvelo.ru"_s, u"Publisher"_s, SettingKind::Config};
}

// Applies Excel's rules for sheet names: at most 31 characters, none of the listed signs, no
// apostrophe at either end. "'A/B'" becomes "_A_B_", and an empty name becomes the default one.
// Names are not made unique; libxlsxwriter refuses a duplicate, which NewSheet returns as -1.
QString XlsxExportClass::sheetName(const QString &wanted)
{
    QString name = wanted.left(31);
    for (QChar &c : name)
        if (c.unicode() < 32 || QStringView(u"/\\[]:*?").contains(c))
            c = u'_';
    if (name.startsWith(u'\''))
        name[0] = u'_';
    if (name.endsWith(u'\''))
        name[name.size() - 1] = u'_';
    return name.isEmpty() ? u"Лист1"_s : name;
}

void XlsxExportClass::fail(const QString &text)
{
    m_errorText = text;
    if (m_showMessages)
        showMessage(text, u"Ошибка"_s);
}

void XlsxExportClass::close()
{
    // The formats belong to the workbook, so the cache is dropped along with it; a pointer kept
    // for the next workbook would lead to memory of the last one.
    m_formats.clear();
    m_active = nullptr;
    m_sheet = nullptr;
    m_workbook = nullptr;
}

// Returns 1 for success and 0 for failure, the reverse of NewSheet, where 0 is success. An empty
// fileName selects a new GUID-based name in the temporary folder.
int XlsxExportClass::NewXlsxReport(const QString &title, int firstColumn, int titleRow, int lastColumn, int kind,
                                   double titleSize, const QString &fileName)
{
    if (m_workbook) {
        workbook_close(m_workbook);
        close();
    }
    m_errorText.clear();
    m_fileName = fileName.isEmpty() ? GetTempFolder() + NewGuidString() + u".xlsx"_s : fileName;
    if (QFile::exists(m_fileName))
        QFile::remove(m_fileName);
    // A file that survives its removal cannot be replaced. This is tested now rather than at the
    // end, because libxlsxwriter creates the file only in workbook_close.
    if (QFile::exists(m_fileName)) {
        fail(u"Нет доступа к файлу: "_s + m_fileName);
        return 0;
    }
    m_workbook = workbook_new(QFile::encodeName(m_fileName).constData());
    if (!m_workbook) {
        fail(u"Нет доступа к файлу: "_s + m_fileName);
        return 0;
    }

    const QString web = webAddress().value();
    PROPERTIES = {};
    PROPERTIES.TITLE = title.trimmed();
    PROPERTIES.SUBJECT = ProductName;
    PROPERTIES.KEYWORDS = ProductName;
    PROPERTIES.COMPANY = web;
    if (kind == 2)
        PROPERTIES.CATEGORY = u"Контрагенты и предприятия"_s;
    PROPERTIES.COMMENTS = u"Отчёт создан в программе:\n"_s + ProductName + u"\nСайт: "_s + web;
    // Every field is a valid text, never NULL (libxlsxwriter crashes on a
    // NULL properties record); the texts live until the call returns.
    const QByteArray t = utf8(PROPERTIES.TITLE), s = utf8(PROPERTIES.SUBJECT), a = utf8(PROPERTIES.AUTHOR),
                     m = utf8(PROPERTIES.MANAGER), c = utf8(PROPERTIES.COMPANY), g = utf8(PROPERTIES.CATEGORY),
                     k = utf8(PROPERTIES.KEYWORDS), n = utf8(PROPERTIES.COMMENTS), st = utf8(PROPERTIES.STATUS),
                     h = utf8(PROPERTIES.HYPERLINK_BASE);
    lxw_doc_properties props{};
    props.title = const_cast<char *>(t.constData());
    props.subject = const_cast<char *>(s.constData());
    props.author = const_cast<char *>(a.constData());
    props.manager = const_cast<char *>(m.constData());
    props.company = const_cast<char *>(c.constData());
    props.category = const_cast<char *>(g.constData());
    props.keywords = const_cast<char *>(k.constData());
    props.comments = const_cast<char *>(n.constData());
    props.status = const_cast<char *>(st.constData());
    props.hyperlink_base = const_cast<char *>(h.constData());
    workbook_set_properties(m_workbook, &props);

    return NewSheet(sheetName(XSHEETNAME), title, firstColumn, titleRow, lastColumn, titleSize) == 0 ? 1 : 0;
}

// Returns -1 when no sheet could be made, otherwise 0 or the library's error from writing the
// title. The title's format stays in FORMAT and active, so a caller who wants plain cells calls
// ResetFormat next.
int XlsxExportClass::NewSheet(const QString &name, const QString &title, int firstColumn, int titleRow,
                              int lastColumn, double titleSize)
{
    if (!m_workbook)
        return -1;
    m_sheet = workbook_add_worksheet(m_workbook, utf8(sheetName(name)).constData());
    if (!m_sheet)
        return -1;
    Paper(9);
    Margins(0.8, 0.8, 0.8, 0.8);
    worksheet_set_header(m_sheet, "");
    worksheet_set_footer(m_sheet, "");

    ResetFormat();
    if (titleSize > 0) {
        FORMAT.ALIGN = 1;
        FORMAT.ALIGNV = 10;
        FORMAT.FONTSTYLE = 700;
        FORMAT.WRAPTEXT = firstColumn == lastColumn;
        FORMAT.FONTSIZE = titleSize;
        ApplyFormat();
    }
    int result = 0;
    if (titleRow > 0 && firstColumn > 0 && lastColumn > 0) {
        // libxlsxwriter refuses to merge a single cell, so a title of one column is written as a
        // plain string; only for that case is wrapping turned on above.
        if (firstColumn == lastColumn)
            result = worksheet_write_string(m_sheet, lxw_row_t(titleRow - 1), lxw_col_t(firstColumn - 1),
                                            utf8(title).constData(), m_active);
        else
            result = worksheet_merge_range(m_sheet, lxw_row_t(titleRow - 1), lxw_col_t(firstColumn - 1),
                                           lxw_row_t(titleRow - 1), lxw_col_t(lastColumn - 1),
                                           utf8(title).constData(), m_active);
    }
    if (result == 0 && XSCALE >= 10 && XSCALE <= 400)
        Zoom(XSCALE);
    return result;
}

// Drops the active format as well, so cells stay unformatted until the next ApplyFormat. Changing
// FORMAT alone affects nothing that is written.
void XlsxExportClass::ResetFormat()
{
    FORMAT = XlsxFormat();
    m_active = nullptr;
}

// Finds or builds the workbook format that matches FORMAT. A field at its unset value is skipped
// and keeps the library default: -1 for colours, 255 for border styles, 0 or empty for others such
// as ROTATION and FONTNAME. The returned format is shared by the cells with the same settings and
// read when the workbook is closed, so changing it would alter cells already written.
lxw_format *XlsxExportClass::ApplyFormat(bool makeActive)
{
    if (!m_workbook)
        return nullptr;
    const QString key = FORMAT.key();
    lxw_format *f = m_formats.value(key);
    if (!f) {
        f = workbook_add_format(m_workbook);
        const XlsxFormat &r = FORMAT;
        if (r.COLOR != -1)
            format_set_bg_color(f, rgb(r.COLOR));
        if (r.FGCOLOR != -1)
            format_set_fg_color(f, rgb(r.FGCOLOR));
        // format_set_border sets all four sides, so it must come before the single sides, which
        // override it. A style of 0 is passed on and means no line, unlike 255.
        if (r.BORDER.FORMAT != 255)
            format_set_border(f, uint8_t(r.BORDER.FORMAT));
        if (r.BORDER.COLOR != -1)
            format_set_border_color(f, rgb(r.BORDER.COLOR));
        if (r.LEFT.FORMAT != 255)
            format_set_left(f, uint8_t(r.LEFT.FORMAT));
        if (r.LEFT.COLOR != -1)
            format_set_left_color(f, rgb(r.LEFT.COLOR));
        if (r.TOP.FORMAT != 255)
            format_set_top(f, uint8_t(r.TOP.FORMAT));
        if (r.TOP.COLOR != -1)
            format_set_top_color(f, rgb(r.TOP.COLOR));
        if (r.RIGHT.FORMAT != 255)
            format_set_right(f, uint8_t(r.RIGHT.FORMAT));
        if (r.RIGHT.COLOR != -1)
            format_set_right_color(f, rgb(r.RIGHT.COLOR));
        if (r.BOTTOM.FORMAT != 255)
            format_set_bottom(f, uint8_t(r.BOTTOM.FORMAT));
        if (r.BOTTOM.COLOR != -1)
            format_set_bottom_color(f, rgb(r.BOTTOM.COLOR));
        if (r.DIAG.FORMAT != 255)
            format_set_diag_border(f, uint8_t(r.DIAG.FORMAT));
        if (r.DIAG.COLOR != -1)
            format_set_diag_color(f, rgb(r.DIAG.COLOR));
        if (r.DIAG.TYPE != 0)
            format_set_diag_type(f, uint8_t(r.DIAG.TYPE));
        if (!r.FONTNAME.isEmpty())
            format_set_font_name(f, utf8(r.FONTNAME).constData());
        if (r.FONTSIZE > 0)
            format_set_font_size(f, r.FONTSIZE);
        if (r.FONTCOLOR != -1)
            format_set_font_color(f, rgb(r.FONTCOLOR));
        // The low 12 bits hold the weight and the bits above them are flags: 0x12BC splits into
        // weight 0x2BC = 700, bold, and 0x1000, italic.
        if ((r.FONTSTYLE & 0xfff) >= 700)
            format_set_bold(f);
        if (r.FONTSTYLE & 0x1000)
            format_set_italic(f);
        if (r.FONTSTYLE & 0x2000)
            format_set_underline(f, uint8_t(r.UNDERLINE ? r.UNDERLINE : 1));
        if (r.FONTSTYLE & 0x4000)
            format_set_font_strikeout(f);
        if (r.FONTSCRIPT)
            format_set_font_script(f, uint8_t(r.FONTSCRIPT));
        // Horizontal and vertical alignment go through the same function, which tells them apart
        // by value, so the second call does not undo the first.
        if (r.ALIGN)
            format_set_align(f, uint8_t(r.ALIGN));
        if (r.ALIGNV)
            format_set_align(f, uint8_t(r.ALIGNV));
        if (r.WRAPTEXT)
            format_set_text_wrap(f);
        if (r.ROTATION)
            format_set_rotation(f, int16_t(r.ROTATION));
        if (r.INDENT)
            format_set_indent(f, uint8_t(r.INDENT));
        if (r.SHRINK)
            format_set_shrink(f);
        if (r.PATTERN)
            format_set_pattern(f, uint8_t(r.PATTERN));
        if (!r.EXCELMASK.isEmpty())
            format_set_num_format(f, utf8(r.EXCELMASK).constData());
        else if (r.INDEX)
            format_set_num_format_index(f, uint8_t(r.INDEX));
        if (r.HIDDEN)
            format_set_hidden(f);
        if (r.UNLOCKED)
            format_set_unlocked(f);
        m_formats.insert(key, f);
    }
    if (makeActive)
        m_active = f;
    return f;
}

void XlsxExportClass::SetNumberMask(int decimals, bool red, bool redFromSetting)
{
    if (redFromSetting)
        red = BREDMINUS;
    const int d = qBound(0, decimals, 6);
    const QString mask = u"###\\ ###\\ ##0"_s + (d ? u"."_s + QString(d, u'0') : QString());
    FORMAT.ALIGN = 3;
    FORMAT.EXCELMASK = mask + u";"_s + (red ? u"[Red]"_s : QString()) + u"-"_s + mask;
    ApplyFormat();
}

void XlsxExportClass::SetDateMask()
{
    FORMAT.PICTURE.clear();
    FORMAT.EXCELMASK = u"DD.MM.YYYY"_s;
    ApplyFormat();
}

void XlsxExportClass::SetDataRow(int row)
{
    SetRowHeight(row, 15.0);
}

void XlsxExportClass::SetGapRow(int row)
{
    SetRowHeight(row, 5.1 / 2);
}

void XlsxExportClass::WriteValue(int row, int column, const QString &value)
{
    const QString v = QString(value).remove(u' ');
    if (v.isEmpty()) {
        WriteBlank(row, column);
        return;
    }
    bool ok = false;
    const double number = v.toDouble(&ok);
    if (ok)
        WriteNumber(row, column, number);
    else
        WriteText(row, column, value);
}

void XlsxExportClass::WriteText(int row, int column, const QString &text)
{
    if (m_sheet && row > 0 && column > 0)
        worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), utf8(text).constData(), m_active);
}

void XlsxExportClass::WriteNumber(int row, int column, double value)
{
    if (m_sheet && row > 0 && column > 0)
        worksheet_write_number(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value, m_active);
}

void XlsxExportClass::WriteDate(int row, int column, DayNumber date, TimeOfDay time)
{
    const QDate d = DayNumbers::toDate(date);
    if (!d.isValid()) {
        WriteBlank(row, column);
        return;
    }
    if (!m_sheet || row <= 0 || column <= 0)
        return;
    // time counts hundredths of a second: 4530050 gives 45300 s, hence 12 h, 755 % 60 = 35 min and
    // 0.50 s. The bound keeps the time within one day.
    const int seconds = qBound(0, time / 100, 86399);
    lxw_datetime dt{d.year(), d.month(), d.day(), seconds / 3600, (seconds / 60) % 60,
                    double(seconds % 60) + double(time % 100) / 100.0};
    // The cell holds a serial number, which looks like a date only if the active format has a date
    // mask, as SetDateMask sets.
    worksheet_write_datetime(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), &dt, m_active);
}

void XlsxExportClass::WriteBlank(int row, int column)
{
    if (m_sheet && row > 0 && column > 0)
        worksheet_write_blank(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), m_active);
}

void XlsxExportClass::Merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text)
{
    if (!m_sheet)
        return;
    if (firstRow == lastRow && firstColumn == lastColumn) {
        WriteText(firstRow, firstColumn, text);
        return;
    }
    worksheet_merge_range(m_sheet, lxw_row_t(firstRow - 1), lxw_col_t(firstColumn - 1), lxw_row_t(lastRow - 1),
                          lxw_col_t(lastColumn - 1), utf8(text).constData(), m_active);
}

void XlsxExportClass::SetColumns(int firstColumn, int lastColumn, double width)
{
    // The active format becomes the default of these columns, used by cells that are not written.
    // The width is in characters.
    if (m_sheet)
        worksheet_set_column(m_sheet, lxw_col_t(firstColumn - 1), lxw_col_t(lastColumn - 1), width, m_active);
}

void XlsxExportClass::SetRowHeight(int row, double height)
{
    if (m_sheet && row > 0)
        worksheet_set_row(m_sheet, lxw_row_t(row - 1), height, m_active);
}

void XlsxExportClass::FreezePanes(int row, int column)
{
    // Not lowered by one: these are counts of rows and columns to hold, so 1 and 0 freeze just the
    // first row.
    if (m_sheet)
        worksheet_freeze_panes(m_sheet, lxw_row_t(row), lxw_col_t(column));
}

void XlsxExportClass::HideZero()
{
    if (m_sheet)
        worksheet_hide_zero(m_sheet);
}

void XlsxExportClass::Landscape()
{
    if (m_sheet)
        worksheet_set_landscape(m_sheet);
}

void XlsxExportClass::OutlineSettings(bool visible, bool symbolsBelow, bool symbolsRight, bool autoStyle)
{
    if (m_sheet)
        worksheet_outline_settings(m_sheet, visible, symbolsBelow, symbolsRight, autoStyle);
}

void XlsxExportClass::Zoom(int percent)
{
    if (m_sheet && percent >= 10 && percent <= 400)
        worksheet_set_zoom(m_sheet, uint16_t(percent));
}

void XlsxExportClass::Paper(int type)
{
    if (m_sheet)
        worksheet_set_paper(m_sheet, uint8_t(type));
}

void XlsxExportClass::Margins(double left, double right, double top, double bottom)
{
    // Takes centimetres, the library inches: 0.8 / 2.54 is about 0.315.
    if (m_sheet)
        worksheet_set_margins(m_sheet, left / 2.54, right / 2.54, top / 2.54, bottom / 2.54);
}

bool XlsxExportClass::CloseXlsxReport(const std::function<void(const QString &)> &open)
{
    // Starts as an error, so that a call with no open workbook ends in the failure branch below.
    lxw_error result = LXW_ERROR_NULL_PARAMETER_IGNORED;
    if (m_workbook) {
        // Has to come before workbook_close, which frees the sheets; it reaches only the sheet
        // added last.
        OutlineSettings(true, false, false, false);
        result = workbook_close(m_workbook);
        close();
    }
    const QFileInfo file(m_fileName);
    const bool whole = result == LXW_NO_ERROR && !m_fileName.isEmpty() && file.exists() && file.size() > 0;
    if (!whole) {
        // A cut workbook would open as a broken file: better none.
        if (!m_fileName.isEmpty())
            QFile::remove(m_fileName);
        fail(u"Отсутствует файл XLSX для выполнения операции !"_s);
        return false;
    }
    if (open)
        open(m_fileName);
    return true;
}
