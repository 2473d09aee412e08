#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/listformat.h"

// A list control as the list layouts see it: its layout (format), font, row
// height, grid and selection colours, wheel step, tip, icon slots and the
// keys it alerts. The list widget (platform/ui/listview.h) derives from it
// and shows what is set; the layout logic and its tests work on this state
// alone.
class ListControl
{
public:
    static constexpr int IconSlots = 30;

    ListControl();
    virtual ~ListControl();

    // The layout; setting it shows it.
    const ListFormat &format() const { return m_format; }
    void setFormat(const ListFormat &format);
    QString formatText() const { return m_format.toText(); }
    // False (and nothing changes) when the text is not a layout.
    bool setFormatText(QStringView text);
    // The first layout the list was given, its design: the user narrowed a
    // column when it is narrower than the design's column of its field.
    const ListFormat &designFormat() const { return m_design; }
    bool narrowedByUser(int column) const;
    // A change of single columns (width, header, colours) that keeps the columns.
    ListFormat &editFormat() { return m_format; }
    void formatEdited() { layoutChanged(); }

    // The family name as the list keeps it ("Segoe UI"; the face drawn is mapped).
    const QString &fontFamily() const { return m_fontFamily; }
    int fontSize() const { return m_fontSize; }
    void setFont(const QString &family, int size);

    int gridColor() const { return m_gridColor; }             // 0xBBGGRR or -1
    void setGridColor(int color);
    int barColor() const { return m_barColor; }               // -1: the list's own
    void setBarColor(int color);
    int selectedTextColor() const { return m_selectedTextColor; }  // -1: the list's own
    void setSelectedTextColor(int color);
    int rowHeight() const { return m_rowHeight; }             // list units
    void setRowHeight(int height);
    int wheelStep() const { return m_wheelStep; }
    void setWheelStep(int step);
    int background() const { return m_background; }         // -1: the system's
    void setBackground(int color);

    const QString &tip() const { return m_tip; }
    void setTip(const QString &tip);

    // Icon names by slot 1..30 (empty: no icon).
    QString icon(int slot) const;
    void setIcon(int slot, const QString &name);
    // Assigns every named slot again (the list reloads its pictures).
    void reloadIcons();

    bool zoomKeysAlerted() const { return m_zoomKeys; }
    void setZoomKeysAlerted(bool on) { m_zoomKeys = on; }

    // The column the user clicked last (0-based), -1 none: the layout editor
    // starts on it.
    int clickedColumn() const { return m_clickedColumn; }
    void setClickedColumn(int column) { m_clickedColumn = column; }

    // The caption of the window that holds the list.
    virtual QString windowCaption() const { return {}; }

protected:
    // Hooks for the widget: the columns or their properties changed; a look value changed.
    virtual void layoutChanged() {}
    virtual void lookChanged() {}
    virtual void iconsChanged() {}

private:
    ListFormat m_format;
    ListFormat m_design;
    QString m_fontFamily;
    int m_fontSize = 0;
    int m_gridColor = -1;
    int m_barColor = -1;
    int m_selectedTextColor = -1;
    int m_rowHeight = 0;
    int m_wheelStep = 40;
    int m_background = -1;
    QString m_tip;
    QStringList m_icons;
    bool m_zoomKeys = false;
    int m_clickedColumn = -1;
};
