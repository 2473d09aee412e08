/*
 * Shows a finished report in a window and lets the user page, zoom, print or export it. Each
 * command is a QAction kept by name in m_actions; menus, toolbar buttons and keys all trigger
 * these. Navigation changes m_model and then calls refresh(), which brings the fields, the view
 * and the command states into line with it. Exports go through runExporter(), one at a time, and
 * block closing while they run. Printing the whole report only sets m_printOk and closes:
 * tearDown() then hands the answer to the callback given to showPages().
 */
#include "core/ui/reportpreview.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/reportengine.h"
#include "core/reportexporters.h"
#include "core/ui/askjumptopage.h"
#include "core/ui/askpagesacrossdown.h"
#include "core/ui/askpagestoprint.h"
#include "core/ui/previewpagecache.h"
#include "core/ui/previewpageview.h"
#include "platform/ui/fontscaling.h"
#include "platform/ui/launcher.h"
#include "platform/ui/notification.h"
#include "platform/ui/windowplacement.h"

using namespace Qt::StringLiterals;

namespace {
QString name(const char *exporter)
{
    return QString::fromLatin1(exporter);
}
} // namespace

ReportPreview::ReportPreview(const ProcedureCall &call, ReportEngine &engine, std::function<void(bool)> done,
                             QWidget *parent)
    : WindowProcedure(call, parent), m_engine(engine), m_done(std::move(done))
{
    setGuard(Guard::Register);
    // The window deletes itself when closed, so the pointer from showPages() is good only until
    // then.
    setAttribute(Qt::WA_DeleteOnClose);
}

ReportPreview::~ReportPreview() = default;

ReportPreview *ReportPreview::showPages(ReportEngine &engine, std::function<void(bool)> done)
{
    if (engine.pages().isEmpty()) {
        // With nothing to show the callback runs before this method returns; after a normal close
        // it runs later, from the event loop.
        if (done)
            done(false);
        return nullptr;
    }
    ProcedureCall call;
    call.name = QString::fromLatin1(ProcedureName);
    auto *preview = new ReportPreview(call, engine, std::move(done));
    if (!preview->open()) {
        // The callback is a member and would go with the window, so it is taken out before the
        // delete and called after it. The null result tells the caller that no window is open.
        auto finish = std::move(preview->m_done);
        delete preview;
        if (finish)
            finish(false);
        return nullptr;
    }
    return preview;
}

bool ReportPreview::setUp()
{
    const ReportOutputSettings &eset = m_engine.eset();
    // The model has to know its pages before the view and the page fields are built from it below.
    m_model.showPages(m_engine.PageCount(), eset.ZOOM, 1, 1, 1);

    m_cache = new PreviewPageCache(this);
    m_cache->setPages(m_engine.pages().entries());
    m_view = new PreviewPageView(m_model, *m_cache, this);

    auto *menuBar = new QMenuBar(this);
    // Keeps the menus inside this window on platforms that would move them to a system-wide menu
    // bar.
    menuBar->setNativeMenuBar(false);
    auto *toolBar = new QToolBar(this);
    auto *statusBar = new QStatusBar(this);
    m_sheetStatus = new QLabel(this);
    m_zoomStatus = new QLabel(this);
    statusBar->addPermanentWidget(m_sheetStatus);
    statusBar->addPermanentWidget(m_zoomStatus);

    // Must come before the menus and the toolbar, which look their actions up by name in
    // m_actions.
    buildCommands();

    // Menus.
    QMenu *operations = menuBar->addMenu(u"&Операции"_s);
    for (const char *n : {"MENUPRINT", "MENUPRINTCURRENT", "MENUPAGES"})
        operations->addAction(m_actions.value(QString::fromLatin1(n)));
    operations->addSeparator();
    for (const char *n : {"MENUWORD", "MENUWRITER", "MENUEMAIL", "ADDARCH"})
        operations->addAction(m_actions.value(QString::fromLatin1(n)));
    operations->addSeparator();
    operations->addAction(m_actions.value(u"MENUEXIT"_s));

    m_viewMenu = menuBar->addMenu(u"П&росмотр"_s);
    for (const char *n : {"MENUEXP", "VIEWRTF", "VIEWTXT", "VIEWPDF", "VIEWI2PDF", "PDFWORD", "PDFWRITER", "VIEWXPS",
                          "XPSWORD"})
        m_viewMenu->addAction(m_actions.value(QString::fromLatin1(n)));

    QMenu *report = menuBar->addMenu(u"О&тчёт"_s);
    for (const char *n : {"NEXT", "PREVIOUS", "JUMP", "CHANGEDISPLAY"})
        report->addAction(m_actions.value(QString::fromLatin1(n)));
    QMenu *zoomMenu = report->addMenu(u"&Масштаб"_s);
    m_zoomPopup = new QMenu(this);
    // Both menus hold the same actions, so the check mark and the handler of a zoom step are
    // shared between them.
    for (QAction *a : m_zoomGroup->actions()) {
        zoomMenu->addAction(a);
        m_zoomPopup->addAction(a);
    }

    // Toolbar.
    auto tool = [&](const char *n, const QString &icon, const QString &tip) {
        QAction *a = m_actions.value(QString::fromLatin1(n));
        // The button is an action of its own, so it can have its own icon, name and tip.
        // Triggering is passed on to the command, and the command's enabled state is copied back
        // at each change, so code elsewhere needs to switch only the command.
        auto *button = new QAction(QIcon::fromTheme(icon), a->text(), toolBar);
        button->setObjectName(u"TBAR_"_s + QString::fromLatin1(n));
        button->setToolTip(tip);
        connect(button, &QAction::triggered, a, &QAction::trigger);
        connect(a, &QAction::changed, button, [a, button]() { button->setEnabled(a->isEnabled()); });
        button->setEnabled(a->isEnabled());
        toolBar->addAction(button);
        return button;
    };
    tool("MENUPRINT", u"document-print"_s, u"Вывести весь отчет\nна печать\n[F2]"_s);
    tool("MENUPRINTCURRENT", u"document-print-preview"_s, u"Вывести текущий лист\nотчета на печать\n[F3]"_s)
        ->setVisible(true);
    tool("MENUWORD", u"x-office-document"_s, u"Экспорт отчета\nв документ Word\n[F4]"_s);
    tool("MENUWRITER", u"x-office-document"_s, u"Экспорт отчета\nв документ Writer\n[F6]"_s);
    tool("TBAREXP", u"document-save-as"_s, u"Экспорт отчета\nв PDF или XPS\nсредствами программы"_s);
    tool("MENUEMAIL", u"mail-send"_s, u"Создать E-Mail на\nосновании отчета\n[F8]"_s);
    tool("ADDARCH", u"document-save"_s, u"Добавить отчет\nв архив\n[F9]"_s);
    tool("TBARI2PDF", u"application-pdf"_s, u"Экспорт отчета в PDF"_s);
    toolBar->addSeparator();
    auto *zoomButton = new QAction(QIcon::fromTheme(u"zoom-in"_s), u"&Масштаб"_s, toolBar);
    zoomButton->setObjectName(u"TBARZOOM"_s);
    zoomButton->setToolTip(u"Изменить масштаб\nпоказываемого листа"_s);
    zoomButton->setMenu(m_zoomPopup);
    connect(zoomButton, &QAction::triggered, this, [this]() { m_zoomPopup->popup(QCursor::pos()); });
    toolBar->addAction(zoomButton);
    toolBar->addSeparator();
    toolBar->addWidget(new QLabel(u"Лист"_s, toolBar));
    m_pageField = new QSpinBox(toolBar);
    m_pageField->setObjectName(u"CURRENTPAGE"_s);
    m_pageField->setRange(1, std::max(1, m_model.pageCount()));
    toolBar->addWidget(m_pageField);
    m_acrossField = new QSpinBox(toolBar);
    m_acrossField->setObjectName(u"PAGESACROSS"_s);
    m_downField = new QSpinBox(toolBar);
    m_downField->setObjectName(u"PAGESDOWN"_s);
    for (QSpinBox *box : {m_acrossField, m_downField}) {
        box->setRange(1, std::max(1, m_model.pageCount()));
        box->setToolTip(u"Выберите количество страниц"_s);
        toolBar->addWidget(box);
    }
    toolBar->addSeparator();
    tool("MENUEXIT", u"window-close"_s, u"Закрыть окно без\nпечати отчета\n[ESC]"_s);

    // These three fields are also written by refresh(), and setValue() emits valueChanged;
    // m_updating tells such a write from a choice of the user.
    connect(m_pageField, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_updating)
            goToPage(v);
    });
    connect(m_acrossField, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_updating)
            setPagesAcross(v);
    });
    connect(m_downField, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_updating)
            setPagesDown(v);
    });
    connect(m_view, &PreviewPageView::pageClicked, this, [this](int page, QPointF f) { clickPage(page, f); });
    connect(m_view, &PreviewPageView::pageContextMenu, this, [this](int page, QPointF f, QPoint global) {
        // Remembers where the menu was opened, so that a zoom step chosen from it applies to this
        // page and point. Zero means that the menu was not opened from a page.
        m_popupPage = page;
        m_popupFraction = f;
        m_zoomPopup->popup(global);
    });
    connect(m_zoomPopup, &QMenu::aboutToHide, this, [this]() {
        // A choice is handled first (triggered comes before the hide ends).
        QTimer::singleShot(0, this, [this]() { m_popupPage = 0; });
    });
    // Going through the actions keeps the page keys bound to the same enabled state as the menu:
    // trigger() does nothing on a disabled action.
    connect(m_view, &PreviewPageView::nextRequested, this, [this]() { m_actions.value(u"NEXT"_s)->trigger(); });
    connect(m_view, &PreviewPageView::previousRequested, this,
            [this]() { m_actions.value(u"PREVIOUS"_s)->trigger(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addWidget(m_view, 1);
    layout->addWidget(statusBar);

    setMinimumSize(412, 80);
    resize(800, 900);
    setCaption(eset.NAMEREPORT.isEmpty() ? u"Предварительный просмотр"_s
                                         : u"Предварительный просмотр -> ("_s + eset.NAMEREPORT + u")"_s);
    setKeepsPlace(true);

    const int scale = eset.ANYFONTSIZE;
    // A size outside 8..16, or equal to the program's own, leaves the font alone. Accepted sizes
    // below 10 are raised: 8 and 9 both give scaledFont(10), 12 gives scaledFont(12).
    if (scale >= 8 && scale <= 16 && scale != AnyFontClass::programScale()) {
        QFont f = AnyFontClass::scaledFont(std::max(10, scale));
        setFont(f);
    }

    // Comes after buildCommands(), which enables the outputs by availability and would otherwise
    // undo this. runExporter() restores the states it found, so the outputs stay off later too.
    if (eset.NOPRINTREPORT == 1) {
        for (QAction *a : std::as_const(m_outputActions))
            a->setEnabled(false);
        m_viewMenu->setEnabled(false);
    }
    connect(&m_engine, &ReportEngine::discarded, this, [this]() {
        // All three are reset before finish(): without the callback tearDown() reports nothing,
        // without m_printOk it leaves the engine's pages alone, and with m_busy at zero
        // confirmClose() agrees even in the middle of an export.
        m_done = nullptr;
        m_printOk = false;
        m_busy = 0;
        finish(Response::Cancelled);
    });
    // Runs last, as it writes to the fields, labels and actions made above.
    refresh();
    m_view->setFocus();
    return true;
}

QAction *ReportPreview::addCommand(const QString &name, const QString &text, const QKeySequence &key,
                                   const QString &status)
{
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // The key works while the focus is in this window or a child of it, so another window can
        // use the same key. For that the action must belong to the widget, which addAction() below
        // sees to.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    if (!status.isEmpty())
        a->setStatusTip(status);
    addAction(a);
    m_actions.insert(name, a);
    return a;
}

void ReportPreview::buildCommands()
{
    const ReportOutputSettings &eset = m_engine.eset();
    // Enables an output only if its exporter is available for this kind, and lists it in
    // m_outputActions, the set that runExporter() switches off during an export.
    auto output = [this](QAction *a, const QString &exporter, int kind) {
        m_outputActions.append(a);
        a->setEnabled(ReportExporters::instance().isAvailable(exporter, kind));
        return a;
    };

    QAction *print = addCommand(u"MENUPRINT"_s, u"Печать отчета"_s, Qt::Key_F2, u"Вывести отчет на устройство печати"_s);
    output(print, name(ExporterName::PrintPages), 0);
    connect(print, &QAction::triggered, this, &ReportPreview::printAll);
    QAction *current = addCommand(u"MENUPRINTCURRENT"_s, u"Печать текущего листа"_s, Qt::Key_F3,
                                  u"Вывести текущий лист отчета на устройство печати"_s);
    output(current, name(ExporterName::PrintPages), 0);
    connect(current, &QAction::triggered, this, &ReportPreview::printCurrentPage);
    QAction *pages = addCommand(u"MENUPAGES"_s, u"Печать с выбором страниц"_s, Qt::Key_F5, u"Выбор страниц для печати"_s);
    output(pages, name(ExporterName::PrintPages), 0);
    connect(pages, &QAction::triggered, this, &ReportPreview::askPagesToPrint);

    // All three commands open the same exporter and differ only in the tab passed in `kind`: 1 for
    // Word, 2 for Writer, 3 for PDF or XPS. Availability is asked with kind 0, whatever the tab.
    auto askExport = [this](int tab) {
        runExporter(name(ExporterName::AskExportReport), 0,
                    [tab](ExportRequest &r) { r.kind = tab; });
    };
    connect(output(addCommand(u"MENUWORD"_s, u"Экспорт в документ Word"_s, Qt::Key_F4), name(ExporterName::AskExportReport), 0),
            &QAction::triggered, this, [askExport]() { askExport(1); });
    connect(output(addCommand(u"MENUWRITER"_s, u"Экспорт в документ Writer"_s, Qt::Key_F6), name(ExporterName::AskExportReport), 0),
            &QAction::triggered, this, [askExport]() { askExport(2); });
    connect(output(addCommand(u"TBAREXP"_s, u"Экспорт отчета в PDF или XPS"_s), name(ExporterName::AskExportReport), 0),
            &QAction::triggered, this, [askExport]() { askExport(3); });
    connect(output(addCommand(u"MENUEMAIL"_s, u"Отправить по E-Mail"_s, Qt::Key_F8), name(ExporterName::AskMailReport), 0),
            &QAction::triggered, this, [this]() { runExporter(name(ExporterName::AskMailReport), 0); });
    connect(output(addCommand(u"ADDARCH"_s, u"Добавить в архив"_s, Qt::Key_F9, u"Добавить отчет в архив"_s),
                   name(ExporterName::AskArchiveReport), 0),
            &QAction::triggered, this, [this]() { runExporter(name(ExporterName::AskArchiveReport), 0); });
    connect(addCommand(u"MENUEXIT"_s, u"Закрыть"_s, Qt::Key_Escape, u"Закрыть окно просмотра без печати отчета"_s),
            &QAction::triggered, this, [this]() { finish(Response::Cancelled); });

    struct Direct
    {
        const char *control;
        QString text;
        const char *exporter;
        int kind;
    };
    // A kind has a meaning only together with its exporter: 2 is PDF for ExportViaWord but XPS for
    // ExportViaPrinter.
    const Direct direct[] = {
        {"MENUEXP", u"Формат HTML"_s, ExporterName::ExportHTML, 0},
        {"VIEWRTF", u"Формат RTF"_s, ExporterName::ExportRTF, 0},
        {"VIEWTXT", u"Формат TXT"_s, ExporterName::ExportTXT, 0},
        {"VIEWPDF", u"PDF (средствами программы)"_s, ExporterName::ExportViaPrinter, 1},
        {"VIEWI2PDF", u"PDF (встроенный)"_s, ExporterName::ExportPDFOpen, 0},
        {"PDFWORD", u"PDF (как из Word)"_s, ExporterName::ExportViaWord, 2},
        {"PDFWRITER", u"PDF (как из Writer)"_s, ExporterName::ExportViaWriter, 2},
        {"VIEWXPS", u"XPS (средствами программы)"_s, ExporterName::ExportViaPrinter, 2},
        {"XPSWORD", u"XPS (как из Word)"_s, ExporterName::ExportViaWord, 3},
    };
    for (const Direct &d : direct) {
        // Copies for the lambda, which outlives the local table.
        const QString exporter = name(d.exporter);
        const int kind = d.kind;
        QAction *a = output(addCommand(QString::fromLatin1(d.control), d.text), exporter, kind);
        connect(a, &QAction::triggered, this, [this, exporter, kind]() { runExporter(exporter, kind); });
    }

    // The quick PDF follows the output settings.
    QAction *quick = addCommand(u"TBARI2PDF"_s, u"Экспорт отчета в PDF"_s);
    // Listed by hand and not through output(), because its exporter is worked out only below.
    m_outputActions.append(quick);
    connect(quick, &QAction::triggered, this, &ReportPreview::quickPdf);
    {
        // The first match wins: with WIN10 at 1 the printer route is taken whatever FOO holds;
        // otherwise FOO 0 gives Word, 1 gives Writer and any other value the built-in PDF. The
        // choice is made once, when the window is set up.
        const ReportEngine::OutputCall call = [&eset]() -> ReportEngine::OutputCall {
            if (eset.WIN10 == 1)
                return {name(ExporterName::ExportViaPrinter), 1};
            if (eset.FOO == 0)
                return {name(ExporterName::ExportViaWord), 2};
            if (eset.FOO == 1)
                return {name(ExporterName::ExportViaWriter), 2};
            return {name(ExporterName::ExportPDFOpen), 0};
        }();
        // Exporter and kind are stored as two strings, in the order in which quickPdf() reads
        // them.
        quick->setData(QStringList{call.exporter, QString::number(call.kind)});
        quick->setEnabled(ReportExporters::instance().isAvailable(call.exporter, call.kind));
    }

    connect(addCommand(u"NEXT"_s, u"&Следующий лист(-ы)"_s, Qt::Key_PageDown, u"Просмотр следующих листов отчета"_s),
            &QAction::triggered, this, [this]() { goToPage(m_model.currentPage() + 1); });
    connect(addCommand(u"PREVIOUS"_s, u"&Предыдущий лист(-ы)"_s, Qt::Key_PageUp, u"Просмотр предыдущих листов отчета"_s),
            &QAction::triggered, this, [this]() { goToPage(m_model.currentPage() - 1); });
    connect(addCommand(u"JUMP"_s, u"&Перейти на страницу"_s, {}, u"Переход на указанную страницу отчёта"_s),
            &QAction::triggered, this, &ReportPreview::askJump);
    connect(addCommand(u"CHANGEDISPLAY"_s, u"&Изменить экран"_s, {}, u"Изменить количество отображаемых страниц"_s),
            &QAction::triggered, this, &ReportPreview::askAcrossDown);

    m_zoomGroup = new QActionGroup(this);
    const QList<ReportPreviewModel::ZoomStep> &steps = ReportPreviewModel::zoomSteps();
    for (int i = 0; i < steps.size(); ++i) {
        QString text = steps.at(i).menuText;
        // Qt menus show what follows a tab in the shortcut column, so a leading tab would leave
        // the label itself empty.
        if (text.startsWith(u'\t'))
            text = text.mid(1);
        auto *a = new QAction(text, m_zoomGroup);
        // Names count from 1, as the model's zoom index does: the first step is ZOOM1.
        // updateCommands() finds the action to check by this name.
        a->setObjectName(u"ZOOM%1"_s.arg(i + 1));
        a->setCheckable(true);
        m_actions.insert(a->objectName(), a);
        const int index = i + 1;
        connect(a, &QAction::triggered, this, [this, index]() {
            // A step chosen from the menu of a page also makes that page current and brings the
            // clicked point into view, even when the zoom stays the same. refresh() has to come
            // before centreOn(), which needs the new layout and scroll ranges.
            if (m_popupPage > 0) {
                const int page = m_popupPage;
                const QPointF f = m_popupFraction;
                m_popupPage = 0;
                m_model.setZoomIndex(index);
                m_model.setCurrentPage(page);
                refresh();
                m_view->centreOn(f);
                return;
            }
            chooseZoom(index);
        });
    }
}

void ReportPreview::refresh()
{
    // Without the flag each setValue() that changes a field would come back through valueChanged
    // as a new request, in the middle of this update.
    m_updating = true;
    m_pageField->setValue(m_model.currentPage());
    m_acrossField->setValue(m_model.pagesAcross());
    m_downField->setValue(m_model.pagesDown());
    m_updating = false;
    m_view->refresh();
    updateCommands();
}

void ReportPreview::updateCommands()
{
    m_sheetStatus->setText(m_model.sheetStatus());
    m_zoomStatus->setText(m_model.zoomStatus());
    m_actions.value(u"PREVIOUS"_s)->setEnabled(m_model.canPrevious());
    m_actions.value(u"NEXT"_s)->setEnabled(m_model.canNext());
    m_actions.value(u"JUMP"_s)->setEnabled(m_model.canJump());
    m_actions.value(u"CHANGEDISPLAY"_s)->setEnabled(m_model.canChangeDisplay());
    m_pageField->setEnabled(m_model.pageFieldsEnabled());
    m_pageField->setToolTip(m_model.pageCount() > 1 ? m_model.pageFieldTip() : u"Номер текущего листа отчета"_s);
    // The counts across and down can be edited only while the grid is shown.
    m_acrossField->setEnabled(m_model.pageFieldsEnabled() && m_model.isGrid());
    m_downField->setEnabled(m_model.pageFieldsEnabled() && m_model.isGrid());
    for (QAction *a : m_zoomGroup->actions())
        a->setChecked(false);
    // For an index without an action value() gives null, and then no step stays checked.
    if (QAction *z = m_actions.value(u"ZOOM%1"_s.arg(m_model.zoomIndex())))
        z->setChecked(true);
}

QString ReportPreview::sheetStatusText() const
{
    return m_sheetStatus->text();
}

QString ReportPreview::zoomStatusText() const
{
    return m_zoomStatus->text();
}

void ReportPreview::goToPage(int page)
{
    // Out of range numbers are dropped, not clamped: at page 5 of 5 a request for page 6 leaves
    // everything as it is.
    if (page < 1 || page > m_model.pageCount())
        return;
    m_model.setCurrentPage(page);
    refresh();
}

void ReportPreview::chooseZoom(int index)
{
    if (m_model.setZoomIndex(index))
        refresh();
}

void ReportPreview::clickPage(int page, QPointF fraction)
{
    // Asked before the click is handed to the model, which may leave the grid because of it.
    const bool fromGrid = m_model.isGrid();
    m_model.clickPage(page);
    refresh();
    // Coming from the grid, only the height of the click counts: a click at (0.8, 0.7) centres on
    // (0.5, 0.7).
    if (fromGrid)
        m_view->centreOn(QPointF(0.5, fraction.y()));
}

void ReportPreview::setPagesAcross(int across)
{
    m_model.setPagesAcross(across);
    // refresh() also writes the model's values back to the fields, so they show what the model
    // made of the number typed.
    refresh();
}

void ReportPreview::setPagesDown(int down)
{
    m_model.setPagesDown(down);
    refresh();
}

// Nothing is printed here: the flag makes tearDown() pass the chosen pages to keepPages() and
// answer the callback with true.
void ReportPreview::endWithPrint()
{
    m_printOk = true;
    finish(Response::Completed);
}

void ReportPreview::printAll()
{
    if (m_busy == 0)
        endWithPrint();
}

void ReportPreview::printCurrentPage()
{
    const int page = m_model.currentPage();
    runExporter(name(ExporterName::PrintPages), 0, [this, page](ExportRequest &r) {
        // The request is narrowed to the file of one page, so the choice "all" means just that
        // sheet. Unlike printAll() this does not close the preview itself. The page is taken at
        // the click, before the exporter starts.
        r.pages = QStringList{m_engine.pages().fileName(page)};
        r.pageChoice = PageChoice::All;
    });
}

void ReportPreview::askPagesToPrint()
{
    auto *dialog = new AskPagesToPrint(m_model, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // open() returns at once, so the work waits for the accepted signal; a cancelled dialog
    // changes nothing here. The dialog is given the model itself, hence the refresh() before
    // printing.
    connect(dialog, &QDialog::accepted, this, [this]() {
        refresh();
        printAll();
    });
    dialog->open();
}

void ReportPreview::askJump()
{
    auto *dialog = new AskJumpToPage(m_model.currentPage(), m_model.pageCount(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::accepted, this, [this, dialog]() {
        if (dialog->page() != m_model.currentPage())
            goToPage(dialog->page());
    });
    dialog->open();
}

void ReportPreview::askAcrossDown()
{
    auto *dialog = new AskPagesAcrossDown(m_model.pagesAcross(), m_model.pagesDown(), m_model.pageCount(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::accepted, this, [this, dialog]() {
        // Both numbers go to the model in one call, so the view is laid out once for the pair.
        m_model.changeDisplay(dialog->across(), dialog->down());
        refresh();
    });
    dialog->open();
}

void ReportPreview::quickPdf()
{
    const QStringList target = m_actions.value(u"TBARI2PDF"_s)->data().toStringList();
    if (target.size() == 2)
        runExporter(target.at(0), target.at(1).toInt());
}

// The starting point of each export: all pages, opened when done, with progress shown. The callers
// of runExporter() change what differs through `adjust`.
ExportRequest ReportPreview::exportRequest(int kind) const
{
    ExportRequest request;
    request.eset = m_engine.eset();
    request.landscape = m_engine.isLandscape();
    request.pages = m_engine.pages().entries();
    request.kind = kind;
    request.currentPage = m_model.currentPage();
    request.pageChoice = PageChoice::All;
    request.openMode = OpenMode::Open;
    request.showProgress = true;
    request.title = m_engine.eset().NAMEREPORT;
    return request;
}

void ReportPreview::runExporter(const QString &exporter, int kind, std::function<void(ExportRequest &)> adjust)
{
    // One export at a time: a second call is dropped, not queued.
    if (m_busy > 0)
        return;
    ExportRequest request = exportRequest(kind);
    request.window = this;
    // Runs after the defaults are filled in, so it can override them, as askExport does with the
    // kind.
    if (adjust)
        adjust(request);
    ++m_busy;
    // The state of each output is remembered because some may be off already, for lack of an
    // exporter or because of NOPRINTREPORT. Enabling them all afterwards would offer commands that
    // must stay off.
    for (QAction *a : std::as_const(m_outputActions))
        a->setProperty("busyWasEnabled", a->isEnabled());
    for (QAction *a : std::as_const(m_outputActions))
        a->setEnabled(false);
    // The window can be gone before the outcome arrives, for example when the engine discards the
    // report; the pointer is then null and the outcome is ignored.
    QPointer<ReportPreview> self(this);
    ReportExporters::instance().run(exporter, request, [self](const ExportOutcome &outcome) {
        if (!self)
            return;
        --self->m_busy;
        for (QAction *a : std::as_const(self->m_outputActions))
            a->setEnabled(a->property("busyWasEnabled").toBool());
        // A result other than 0 also closes the preview. m_busy is lowered before that, because
        // confirmClose() agrees only at zero. As m_printOk stays false here, the callback gets
        // false.
        if (outcome.result != 0)
            self->finish(Response::Cancelled);
    });
}

bool ReportPreview::confirmClose()
{
    // The pages stay while an export reads them.
    return m_busy == 0;
}

void ReportPreview::notified(int code, int sender)
{
    // Another start of the report does not bring the preview forward.
    if (code == static_cast<int>(Notify::BringForward))
        return;
    WindowProcedure::notified(code, sender);
}

void ReportPreview::showEvent(QShowEvent *event)
{
    WindowProcedure::showEvent(event);
    // A window can be shown more than once; the saved place is fetched only the first time, so
    // later shows do not undo a move by the user.
    if (!m_placed) {
        m_placed = true;
        // Inside an MDI area the frame around this widget is what has a place on the screen.
        // tearDown() makes the same choice, so the place is saved from the kind of window it is
        // restored to.
        QWidget *placed = subWindow() ? static_cast<QWidget *>(subWindow()) : this;
        WindowPlacement::FetchWindow(QString::fromLatin1(PlaceName), placed);
    }
}

void ReportPreview::tearDown()
{
    QWidget *placed = subWindow() ? static_cast<QWidget *>(subWindow()) : this;
    WindowPlacement::UpdateWindow(QString::fromLatin1(PlaceName), placed);
    // Happens before the callback is scheduled, so the pages are already reduced to the chosen
    // ones when it runs.
    if (m_printOk)
        m_engine.pages().keepPages(m_model.chosenPages());
    if (m_done) {
        auto done = std::move(m_done);
        // A moved-from std::function has no specified content; setting it to null makes sure that
        // a second call reports nothing.
        m_done = nullptr;
        const bool printOk = m_printOk;
        // The engine goes on after the window is gone.
        QTimer::singleShot(0, &m_engine, [done, printOk]() { done(printOk); });
    }
}
