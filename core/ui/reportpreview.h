#pragma once

#include <functional>

#include <QHash>
#include <QPointF>

#include "core/reportpreviewmodel.h"
#include "platform/ui/windowprocedure.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QSpinBox;
class PreviewPageCache;
class PreviewPageView;
class ReportEngine;
struct ExportRequest;

// The print preview of a finished report: paging, zoom, the whole-page grid,
// printing all pages, the current page or chosen pages, and the export, mail
// and archive commands of the exporters that are registered. It ends with
// `done(true)` when the user chose to print (the engine then prints the
// pages kept), else `done(false)`.
class ReportPreview final : public WindowProcedure
{
    Q_OBJECT

public:
    static constexpr char ProcedureName[] = "ReportPreview";
    static constexpr char PlaceName[] = "_PreviewWindow_";

    ReportPreview(const ProcedureCall &call, ReportEngine &engine, std::function<void(bool printOk)> done,
                  QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Opens the preview the engine's way: its zoom, page 1, one page.
    static ReportPreview *showPages(ReportEngine &engine, std::function<void(bool printOk)> done);

    ReportPreviewModel &model() { return m_model; }
    PreviewPageView *view() const { return m_view; }
    PreviewPageCache *cache() const { return m_cache; }
    // The window's commands by their control names ("MENUPRINT", "NEXT",
    // "VIEWTXT", "ZOOM3" ...).
    QAction *action(const QString &name) const { return m_actions.value(name); }
    QSpinBox *pageField() const { return m_pageField; }
    QSpinBox *acrossField() const { return m_acrossField; }
    QSpinBox *downField() const { return m_downField; }
    QString sheetStatusText() const;
    QString zoomStatusText() const;
    bool printOk() const { return m_printOk; }
    bool isExporting() const { return m_busy > 0; }

    // The window's commands.
    void goToPage(int page);
    void chooseZoom(int index);
    void clickPage(int page, QPointF fraction = {0.5, 0.5});
    void setPagesAcross(int across);
    void setPagesDown(int down);

protected:
    bool setUp() override;
    void tearDown() override;
    bool confirmClose() override;
    void notified(int code, int sender) override;
    void showEvent(QShowEvent *event) override;

private:
    QAction *addCommand(const QString &name, const QString &text, const QKeySequence &key = {},
                        const QString &status = {});
    void buildCommands();
    void refresh();
    void updateCommands();
    void printAll();
    void printCurrentPage();
    void askPagesToPrint();
    void askJump();
    void askAcrossDown();
    void quickPdf();
    ExportRequest exportRequest(int kind) const;
    void runExporter(const QString &name, int kind, std::function<void(ExportRequest &)> adjust = {});
    void endWithPrint();

    ReportEngine &m_engine;
    std::function<void(bool)> m_done;
    ReportPreviewModel m_model;
    PreviewPageCache *m_cache = nullptr;
    PreviewPageView *m_view = nullptr;
    QHash<QString, QAction *> m_actions;
    QActionGroup *m_zoomGroup = nullptr;
    QMenu *m_zoomPopup = nullptr;
    QSpinBox *m_pageField = nullptr;
    QSpinBox *m_acrossField = nullptr;
    QSpinBox *m_downField = nullptr;
    QLabel *m_sheetStatus = nullptr;
    QLabel *m_zoomStatus = nullptr;
    QList<QAction *> m_outputActions;
    QMenu *m_viewMenu = nullptr;
    int m_popupPage = 0;
    QPointF m_popupFraction;
    bool m_printOk = false;
    bool m_placed = false;
    bool m_updating = false;
    int m_busy = 0;
};
