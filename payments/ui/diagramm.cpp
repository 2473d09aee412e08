/*
 * Builds a window that queries day-by-day turnover for one or two months and shows it as a bar
 * chart that can be printed or saved. Setup creates the controls and an empty hidden chart; a
 * query then fills the shared day list and the two remembered months, and drawing rebuilds the
 * chart from them. Printing and saving render the chart view as it stands, so they show the last
 * query, not months picked since. An empty day list means there is nothing to show, and it keeps
 * the view hidden and printing disabled.
 */
#include "payments/ui/diagramm.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QValueAxis>

#include "core/corewindowresources.h"
#include "core/tablemanagers.h"
#include "core/ui/droplistlook.h"
#include "platform/errormanager.h"
#include "platform/messagebox.h"
#include "platform/ui/defaultprinter.h"
#include "platform/wholefile.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Times New Roman maps to its metric-compatible face.
QFont chartFont(int points, bool bold)
{
    QFont f(u"Liberation Serif"_s, points);
    f.setBold(bold);
    return f;
}

} // namespace

// The controls are made in setUp, so the accessors for them return null until it has run.
Diagramm::Diagramm(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setKeepsPlace(true);
    setHelpTopic(u"Diagramm1.htm"_s);
}

bool Diagramm::setUp()
{
    // Checked before any widget exists; calculate later uses the same resources without testing
    // them again.
    if (!resourcesAs<CoreWindowResources>())
        return false;
    setCaption(u"Обороты по документам за месяц"_s);
    m_calc = new QPushButton(u"Запрос"_s, this);
    m_calc->setToolTip(u"Выполнить расчет оборотов по документам и показать результат в виде диаграммы"_s);
    m_print = new QPushButton(u"Печать"_s, this);
    m_print->setToolTip(u"Печать диаграммы"_s);
    m_print->setEnabled(false);

    // Month and year come in as references to pointers, so one lambda fills the members of both
    // periods. Each month item carries its number 1 to 12 as data, which calculate reads instead
    // of the list index.
    auto makePeriod = [this](const QString &title, int n, QComboBox *&month, QSpinBox *&year) {
        auto *box = new QGroupBox(title, this);
        auto *grid = new QGridLayout(box);
        month = new QComboBox(box);
        for (int m = 1; m <= 12; ++m)
            month->addItem(MonthName(m, 5), m);
        month->setToolTip(n == 1 ? u"Выберите месяц 1-го периода"_s : u"Выберите месяц 2-го периода"_s);
        SetBrowseLook(*month);
        year = new QSpinBox(box);
        year->setRange(1900, 2099);
        year->setToolTip(n == 1 ? u"Выберите год 1-го периода"_s : u"Выберите год 2-го периода"_s);
        grid->addWidget(month, 0, 0, 1, 2);
        grid->addWidget(new QLabel(u"Год"_s, box), 1, 0);
        grid->addWidget(year, 1, 1);
        return box;
    };
    QGroupBox *first = makePeriod(u" 1 Период "_s, 1, m_month1, m_year1);
    QGroupBox *second = makePeriod(u" 2 Период "_s, 2, m_month2, m_year2);
    m_second = new QCheckBox(u"Расчет"_s, second);
    m_second->setToolTip(u"Выполнять расчет оборотов\nпо второму периоду"_s);
    // makePeriod fills grid rows 0 and 1, so the box goes into row 2. The cast holds because
    // makePeriod gives each group a QGridLayout.
    static_cast<QGridLayout *>(second->layout())->addWidget(m_second, 2, 0, 1, 2);

    const QDate work = DayNumbers::toDate(GetWorkDate());
    // List indexes start at 0 and months at 1: March is month 3 and index 2.
    for (QComboBox *m : {m_month1, m_month2})
        m->setCurrentIndex(work.month() - 1);
    for (QSpinBox *y : {m_year1, m_year2})
        y->setValue(work.year());

    auto *chart = new QChart;
    chart->setTitleFont(chartFont(12, true));
    chart->legend()->setFont(chartFont(12, true));
    // The view takes ownership of the chart.
    m_view = new QChartView(chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumSize(480, 300);
    m_view->setVisible(false);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *side = new QVBoxLayout;
    side->addWidget(m_calc);
    side->addWidget(m_print);
    side->addWidget(first);
    side->addWidget(second);
    side->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addWidget(m_view, 1);

    connect(m_calc, &QPushButton::clicked, this, &Diagramm::calculate);
    connect(m_print, &QPushButton::clicked, this, &Diagramm::print);
    connect(m_second, &QCheckBox::toggled, this, &Diagramm::secondToggled);
    connect(m_view, &QWidget::customContextMenuRequested, this, &Diagramm::chartMenu);
    // The box starts unchecked and has sent no signal, so this call disables the second month and
    // year. It comes last because it needs those fields.
    secondToggled();
    return true;
}

// Redraws from the days already held, without a new query.
void Diagramm::secondToggled()
{
    m_month2->setEnabled(m_second->isChecked());
    m_year2->setEnabled(m_second->isChecked());
    draw();
}

void Diagramm::calculate()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_first = {m_month1->currentData().toInt(), m_year1->value()};
    TurnoverMonth second{m_month2->currentData().toInt(), m_year2->value()};
    // The same month twice, say March 2024 in both periods, becomes a query for one month.
    // Unchecking the box runs secondToggled at once, which also disables the second period's
    // fields.
    if (m_second->isChecked() && second == m_first)
        m_second->setChecked(false);
    m_secondMonth = m_second->isChecked() ? std::optional(second) : std::nullopt;
    // Emptied before reading, so after an error the old bars do not stay under the new caption.
    m_days.clear();
    if (auto docs = resourcesAs<CoreWindowResources>()->tables().table<Vesk>()) {
        auto days = turnoverDays(*docs.value(), m_first, m_secondMonth);
        if (days)
            m_days = std::move(days.value());
        else
            ErrorManager::instance().throwError(days.error());
    } else {
        ErrorManager::instance().throwError(docs.error());
    }
    setCaption(turnoverCaption(m_first, m_secondMonth));
    m_view->setVisible(!m_days.empty());
    m_print->setEnabled(!m_days.empty());
    draw();
    QApplication::restoreOverrideCursor();
}

void Diagramm::draw()
{
    // Every redraw starts from a bare chart: old series and axes are removed first, or they would
    // pile up with each query.
    if (!m_view)
        return;
    QChart *chart = m_view->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    if (m_days.empty())
        return;
    auto *series = new QBarSeries;
    auto *one = new QBarSet(turnoverSeriesName(m_first));
    one->setColor(QColor(255, 0, 0));
    QBarSet *two = nullptr;
    // Both conditions matter. Unchecking the box hides the second bars and checking it again
    // brings them back, but after a query for one month checking it adds nothing until the next
    // query.
    if (m_secondMonth && m_second->isChecked()) {
        two = new QBarSet(turnoverSeriesName(*m_secondMonth));
        two->setColor(QColor(0, 0, 255));
    }
    QStringList labels;
    double top = 0;
    for (const TurnoverDay &d : m_days) {
        // Bars and labels are matched by position, so each day adds one label and one value to
        // each set. Sums are held in hundredths: 123456 is drawn as 1234.56.
        labels.append(QString::number(d.day));
        *one << double(d.first) / 100.0;
        top = std::max(top, double(d.first) / 100.0);
        if (two) {
            *two << double(d.second) / 100.0;
            top = std::max(top, double(d.second) / 100.0);
        }
    }
    series->append(one);
    if (two)
        series->append(two);
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(labels);
    x->setTitleText(u"Дни месяца"_s);
    x->setTitleFont(chartFont(10, false));
    auto *y = new QValueAxis;
    // Leaves 5% of room above the tallest bar: a top of 2000 gives an axis to 2100. With no
    // positive sum the range is 0 to 1, so it never collapses to zero height.
    y->setRange(0, top > 0 ? top * 1.05 : 1);
    y->setLabelFormat(u"%.2f"_s);
    y->setTitleText(u"Сумма"_s);
    y->setTitleFont(chartFont(10, false));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Axes can be attached only once both they and the series belong to the chart.
    series->attachAxis(x);
    series->attachAxis(y);
}

void Diagramm::print()
{
    // Needed besides the disabled button, since print can also be called directly.
    if (m_days.empty())
        return;
    QPrinter &printer = DefaultPrinter::printer();
    // Set before painting begins, so that the first page is already landscape.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer)) {
        showMessage(u"Принтер не установлен"_s);
        return;
    }
    // With no target given, the view is scaled to the page and keeps its proportions.
    m_view->render(&painter);
    painter.end();
}

// The picture is built in memory and written in one go. A kind other than "svg" or "pdf" gives
// PNG.
Result<void> Diagramm::saveChart(const QString &fileName, const QString &kind) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QSize size = m_view->size();
    if (kind == u"svg"_s) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(), size));
        svg.setTitle(windowTitle());
        // Declared after the generator, the painter is destroyed first and ends the drawing while
        // generator and buffer still exist. The PDF branch relies on the same order.
        QPainter p(&svg);
        m_view->render(&p);
    } else if (kind == u"pdf"_s) {
        QPdfWriter pdf(&buffer);
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setTitle(windowTitle());
        QPainter p(&pdf);
        m_view->render(&p);
    } else {
        // PNG is a pixel copy of the view at its current size, while the other two kinds are drawn
        // through a painter.
        m_view->grab().save(&buffer, "PNG");
    }
    buffer.close();
    return WholeFile::write(fileName, bytes);
}

void Diagramm::chartMenu(const QPoint &pos)
{
    QMenu menu(this);
    const struct
    {
        QString text;
        QString kind;
        QString filter;
    } kinds[] = {
        {u"Сохранить как рисунок PNG..."_s, u"png"_s, u"Рисунок PNG (*.png)"_s},
        {u"Сохранить как рисунок SVG..."_s, u"svg"_s, u"Рисунок SVG (*.svg)"_s},
        {u"Сохранить в PDF..."_s, u"pdf"_s, u"Документ PDF (*.pdf)"_s},
    };
    for (const auto &k : kinds) {
        QAction *a = menu.addAction(k.text);
        a->setEnabled(!m_days.empty());
        // The entry is captured by value, so the handler has its own texts and kind.
        connect(a, &QAction::triggered, this, [this, k] {
            const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            QString name = QFileDialog::getSaveFileName(this, k.text, folder + u"/Tarvelo."_s + k.kind, k.filter);
            if (name.isEmpty())
                return;
            // A name typed without the extension gets it: "report" becomes "report.pdf". Case is
            // ignored, so "REPORT.PDF" stays as typed.
            if (!name.endsWith(u"."_s + k.kind, Qt::CaseInsensitive))
                name += u"."_s + k.kind;
            if (auto r = saveChart(name, k.kind); !r)
                ErrorManager::instance().throwError(r.error());
        });
    }
    menu.exec(m_view->mapToGlobal(pos));
}
