#pragma once

#include <functional>

#include <QHash>
#include <QString>

#include "platform/daynumber.h"
#include "platform/settings.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Writes XLSX workbooks through libxlsxwriter: one workbook and its current
// sheet, rows and columns counted from 1, cell formats described by a
// record of properties (XlsxFormat) that becomes one libxlsxwriter format per
// distinct record, the program's page set-up, number masks and date format.
// Texts go out in UTF-8 with each CR LF as one LF.
struct XlsxBorder
{
    int FORMAT = 255;   // libxlsxwriter's border style; 255 not set
    int COLOR = -1;     // 0xBBGGRR; -1 not set
    int TYPE = 0;       // the diagonal's type (DIAG only)
    bool operator==(const XlsxBorder &) const = default;
};

struct XlsxFormat
{
    int COLOR = -1;       // background colour, 0xBBGGRR
    int FGCOLOR = -1;
    XlsxBorder BORDER, LEFT, TOP, RIGHT, BOTTOM, DIAG;
    QString FONTNAME;
    double FONTSIZE = 0;
    int FONTCOLOR = -1;
    int FONTSTYLE = 0;    // 700 bold; + 0x1000 italic, 0x2000 underline, 0x4000 strike-out
    int UNDERLINE = 0;    // underline style, 1 when 0
    int FONTSCRIPT = 0;
    int ALIGN = 0;        // 1 left, 2 centre, 3 right
    int ALIGNV = 0;       // 8 top, 9 bottom, 10 vertical centre
    bool WRAPTEXT = false;
    int ROTATION = 0;
    int INDENT = 0;
    bool SHRINK = false;
    int PATTERN = 0;
    QString PICTURE;
    QString EXCELMASK;
    int INDEX = 0;        // a built-in number format
    bool HIDDEN = false;
    bool UNLOCKED = false;

    bool operator==(const XlsxFormat &) const = default;
    // One text for the whole record: the format cache's key.
    QString key() const;
};

struct XlsxProperties
{
    QString TITLE, SUBJECT, AUTHOR, MANAGER, COMPANY, CATEGORY, KEYWORDS, COMMENTS, STATUS, HYPERLINK_BASE;
};

class XlsxExportClass
{
public:
    XlsxExportClass();
    ~XlsxExportClass();
    XlsxExportClass(const XlsxExportClass &) = delete;
    XlsxExportClass &operator=(const XlsxExportClass &) = delete;

    // A new workbook with its properties and first sheet (titled when the
    // title row is given), in `fileName` when one is given (a caller that
    // then moves the file into place itself), else under a new name in the
    // temporary folder. Kind 2 is the company extract. 1 on success, else 0
    // (reported).
    int NewXlsxReport(const QString &title, int firstColumn, int titleRow, int lastColumn, int kind,
                      double titleSize, const QString &fileName = {});
    // 0 when the sheet and its title were written.
    int NewSheet(const QString &sheetName, const QString &title, int firstColumn, int titleRow, int lastColumn,
                 double titleSize);

    XlsxFormat FORMAT;
    void ResetFormat();
    // The libxlsxwriter format of FORMAT, made once per distinct record; with
    // `makeActive` the writes that follow use it.
    lxw_format *ApplyFormat(bool makeActive = true);
    void SetNumberMask(int decimals, bool red, bool redFromSetting);
    void SetDateMask();
    void SetDataRow(int row);
    void SetGapRow(int row);

    // A blank text an empty cell, a number a number, anything else a text.
    void WriteValue(int row, int column, const QString &value);
    void WriteText(int row, int column, const QString &text);
    void WriteNumber(int row, int column, double value);
    // A date of 0 writes an empty cell with the active format.
    void WriteDate(int row, int column, DayNumber date, TimeOfDay time = 0);
    void WriteBlank(int row, int column);
    void Merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text);
    void SetColumns(int firstColumn, int lastColumn, double width);
    void SetRowHeight(int row, double height);
    void FreezePanes(int row, int column);
    void HideZero();
    void Landscape();
    void OutlineSettings(bool visible, bool symbolsBelow, bool symbolsRight, bool autoStyle);
    void Zoom(int percent);
    void Paper(int type);
    // Centimetres.
    void Margins(double left, double right, double top, double bottom);

    // Closes the workbook; when the file was written whole, `open` is
    // handed its name (the desktop's program for XLSX files); otherwise
    // "Отсутствует файл XLSX для выполнения операции !". True when written.
    bool CloseXlsxReport(const std::function<void(const QString &)> &open);

    // Off on a worker thread, where no message box may appear: failures are
    // then only kept in errorText() for the caller to show.
    void setShowMessages(bool show) { m_showMessages = show; }
    // The text of the last failure, empty while nothing failed.
    const QString &errorText() const { return m_errorText; }

    const QString &FILENAME() const { return m_fileName; }
    XlsxProperties PROPERTIES;
    QString XSHEETNAME;
    int XSCALE = 100;
    bool BREDMINUS = false;

    // The sheet name of a wanted name: cut to 31, control characters and
    // / \ [ ] : * ? as "_", an apostrophe first or last as "_"; "Лист1" when empty.
    static QString sheetName(const QString &wanted);
    // The maker's web address in the properties.
    static Setting<QString> webAddress();

private:
    void close();
    void fail(const QString &text);

    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_active = nullptr;
    QHash<QString, lxw_format *> m_formats;
    QString m_fileName;
    QString m_errorText;
    bool m_showMessages = true;
};
