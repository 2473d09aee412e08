/*
 * Lets the user settle how a report is produced and hands the answer to a callback. The settings
 * live in AskReportModel: a control's signal calls a model setter, and a show... method then reads
 * the model back into the controls, so the widgets never hold the truth themselves. While
 * showCollate or showPeriod fills fields, m_updating keeps their change signals from being taken
 * for user input. Printer, font and colour come from Qt dialogs, dates and periods from launcher
 * pickers; all of them answer later through callbacks. Just one launcher picker can be open at a
 * time, and m_body stays disabled until it closes.
 */
#include "core/ui/askreport.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/corewindowresources.h"
#include "core/loadcurrentsetup.h"
#include "core/reportfont.h"
#include "platform/errormanager.h"
#include "platform/ui/defaultprinter.h"
#include "platform/ui/contentfit.h"
#include "platform/ui/fontscaling.h"
#include "platform/ui/launcher.h"
#include "platform/ui/windowprocedure.h"

using namespace Qt::StringLiterals;

namespace {
const QString AskPeriodName = u"AskPeriod"_s;
const QString SelectDateName = u"SelectDate"_s;
} // namespace

AskReport::AskReport(ReportOutputSettings &eset, const SetUp &setUp, const QString &title, bool withPeriod,
                     DayNumber periodStart, DayNumber periodEnd, QWidget *parent)
    : QDialog(parent)
{
    // Popped in the destructor, so the name stays on the error manager's stack for the dialog's
    // whole life, callbacks included, and not just during construction.
    ErrorManager::instance().pushProcedure(u"AskReport"_s);
    // Has to come before the model is built, because the model is made from eset. It writes
    // straight into the caller's structure, not into a copy.
    if (eset.printer.printerName.isEmpty())
        eset.printer.printerName = DefaultPrinter::printer().printerName();
    m_model = std::make_unique<AskReportModel>(eset, setUp, title, withPeriod, periodStart, periodEnd);
    setWindowTitle(u"Создать отчет ?"_s);

    m_tabs = new QTabBar(this);
    // Filled before currentChanged is connected below: adding the first tab already makes it
    // current and emits the signal, which would otherwise call setTab on the model during
    // construction.
    for (int t = 0; t < AskReportModel::TabCount; ++t) {
        m_tabs->addTab(AskReportModel::tabCaption(t));
        m_tabs->setTabEnabled(t, m_model->isTabEnabled(t));
    }
    m_tabs->setTabToolTip(AskReportModel::TabXps, u"Экспорт в XPS пока не поддерживается"_s);

    auto *name = new QLabel(m_model->title(), this);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setWordWrap(true);

    m_printerImage = new QLabel(this);
    m_status = new QLabel(u"Запрос"_s, this);
    m_target = new QLabel(this);
    m_font = new QLabel(this);
    m_copies = new QSpinBox(this);
    m_copies->setRange(1, 255);
    m_copies->setToolTip(u"Кол-во печатаемых копий отчета"_s);
    m_collate = new QCheckBox(u"Разбор по копиям"_s, this);
    m_collate->setToolTip(u"Сортировать копии в подбор"_s);
    auto *printerButton = new QPushButton(u"Принтер"_s, this);
    printerButton->setToolTip(u"Выбор и настройка принтера [F2]"_s);
    auto *fontButton = new QPushButton(u"Шрифт"_s, this);
    fontButton->setToolTip(u"Выбор шрифта для отчета [F3]"_s);
    // The keys click the buttons instead of calling the slots, so they obey the buttons' state:
    // click() does nothing on a disabled button, and F2 and F3 are therefore dead while a picker
    // keeps m_body disabled.
    new QShortcut(Qt::Key_F2, this, [printerButton]() { printerButton->click(); });
    new QShortcut(Qt::Key_F3, this, [fontButton]() { fontButton->click(); });

    auto *grid = new QGridLayout;
    grid->addWidget(m_printerImage, 0, 0, 2, 1);
    grid->addWidget(m_target, 0, 1, 1, 3);
    grid->addWidget(m_status, 1, 1, 1, 3);
    grid->addWidget(new QLabel(u"Копий"_s, this), 2, 0);
    grid->addWidget(m_copies, 2, 1);
    grid->addWidget(m_collate, 2, 2);
    grid->addWidget(printerButton, 2, 3);
    grid->addWidget(m_font, 3, 0, 1, 3);
    grid->addWidget(fontButton, 3, 3);

    auto *periodRow = new QHBoxLayout;
    m_start = new QDateEdit(this);
    m_end = new QDateEdit(this);
    // The program's own calendar when it has one, else Qt's popup.
    const bool ownCalendar = Launcher::instance().isRegistered(SelectDateName);
    for (QDateEdit *e : {m_start, m_end}) {
        e->setCalendarPopup(!ownCalendar);
        e->setDisplayFormat(u"dd.MM.yyyy"_s);
    }
    m_start->setToolTip(u"Дата начала периода"_s);
    m_end->setToolTip(u"Дата завершения периода"_s);
    m_startCalendar = new QPushButton(u"Календарь"_s, this);
    m_endCalendar = new QPushButton(u"Календарь"_s, this);
    for (QPushButton *b : {m_startCalendar, m_endCalendar}) {
        b->setToolTip(u"Календарь"_s);
        b->setVisible(ownCalendar);
    }
    m_period = new QPushButton(QIcon::fromTheme(u"x-office-calendar"_s), QString(), this);
    m_period->setToolTip(u"Выбор периода"_s);
    m_period->setEnabled(Launcher::instance().isRegistered(AskPeriodName));
    auto *startLabel = new QLabel(u"Период &с"_s, this);
    startLabel->setBuddy(m_start);
    auto *endLabel = new QLabel(u"&по"_s, this);
    endLabel->setBuddy(m_end);
    periodRow->addWidget(startLabel);
    periodRow->addWidget(m_start);
    periodRow->addWidget(m_startCalendar);
    periodRow->addWidget(endLabel);
    periodRow->addWidget(m_end);
    periodRow->addWidget(m_endCalendar);
    periodRow->addWidget(m_period);
    auto *periodBox = new QWidget(this);
    periodBox->setLayout(periodRow);
    periodRow->setContentsMargins(0, 0, 0, 0);
    // The row is hidden rather than left out. showPeriod and the date connections use m_start and
    // m_end in either case, so the fields must exist for reports without a period too.
    periodBox->setVisible(m_model->withPeriod());

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(u"Создать отчет"_s, QDialogButtonBox::AcceptRole);
    ok->setToolTip(u"Создать отчет"_s);
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(u"Нет"_s, QDialogButtonBox::RejectRole);
    cancel->setToolTip(u"Отменить операцию"_s);
    // OK goes through the override, which commits the model first. Refusal goes to
    // QDialog::reject, which ends in the overridden done() and so also closes an open picker.
    connect(buttons, &QDialogButtonBox::accepted, this, &AskReport::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The controls sit in one body, disabled while a picker is open over
    // the dialog.
    m_body = new QWidget(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_body);
    // The controls were created with the dialog as parent; laying them out here moves them under
    // m_body. That is what lets one setEnabled call reach them all, while a picker parented to the
    // dialog itself stays usable.
    auto *layout = new QVBoxLayout(m_body);
    layout->addWidget(m_tabs);
    layout->addWidget(name);
    layout->addLayout(grid);
    layout->addWidget(periodBox);
    layout->addWidget(buttons);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
        m_model->setTab(tab);
        showPrinter();
    });
    // valueChanged also fires for setValue from code, hence the guard. After a real edit
    // showCollate shows the number the model now holds and asks it again whether collating is
    // possible.
    connect(m_copies, &QSpinBox::valueChanged, this, [this](int copies) {
        if (m_updating)
            return;
        m_model->setCopies(copies);
        showCollate();
    });
    // Uses clicked, not toggled: setChecked in showCollate does not emit it, so no guard is
    // needed. The box's own new state is not read; the model flips its flag and the box is then
    // set from it.
    connect(m_collate, &QCheckBox::clicked, this, [this]() {
        m_model->toggleCollate();
        showCollate();
    });
    connect(printerButton, &QPushButton::clicked, this, &AskReport::choosePrinter);
    connect(fontButton, &QPushButton::clicked, this, &AskReport::chooseFont);
    connect(m_period, &QPushButton::clicked, this, &AskReport::choosePeriod);
    connect(m_startCalendar, &QPushButton::clicked, this, [this]() { chooseDate(true); });
    connect(m_endCalendar, &QPushButton::clicked, this, [this]() { chooseDate(false); });
    // Both fields are refilled after an edit of one, since the model may move the other end to
    // keep the period in order.
    connect(m_start, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (m_updating)
            return;
        m_model->setPeriodStart(DayNumbers::fromDate(d));
        showPeriod();
    });
    connect(m_end, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (m_updating)
            return;
        m_model->setPeriodEnd(DayNumbers::fromDate(d));
        showPeriod();
    });

    const int scale = AnyFontClass::programScale();
    if (scale != AnyFontClass::BaseScale) {
        // The window grows with the program's scale like the others.
        AnyFontClass scaling;
        scaling.init(this, scale);
    }
    ContentFit::fit(this);

    // A printer counts as able to collate as soon as the system knows its name; no finer
    // capability is asked. This must be set before showCollate, which reads the model's answer.
    // The four calls below do the first fill, after the connections are made, so the guarded ones
    // rely on m_updating to keep the model untouched.
    m_model->setPrinterCanCollate(!QPrinterInfo::printerInfo(m_model->printerName()).isNull());
    showPrinter();
    showCollate();
    showFont();
    showPeriod();
}

// currentSetUp is static, so it can run before the object exists. Delegating also means that the
// procedure name is pushed once, matching the single pop in the destructor.
AskReport::AskReport(ReportOutputSettings &eset, const QString &title, bool withPeriod, DayNumber periodStart,
                     DayNumber periodEnd, QWidget *parent)
    : AskReport(eset, currentSetUp(parent), title, withPeriod, periodStart, periodEnd, parent)
{
}

AskReport::~AskReport()
{
    ErrorManager::instance().popProcedure(u"AskReport"_s);
}

SetUp AskReport::currentSetUp(const QWidget *widget)
{
    SetUp variant;
    // Climbs from the widget itself to the top and stops at the first window procedure whose
    // resources are CoreWindowResources. One with other resources is passed over and the climb
    // goes on. A null widget skips the loop and gives the default SetUp.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *window = qobject_cast<const WindowProcedure *>(w)) {
            // The resources are made on first use, so reaching them is not
            // a change of the window.
            if (auto *resources = const_cast<WindowProcedure *>(window)->resourcesAs<CoreWindowResources>()) {
                LoadCurrentSetup(resources->tables(), variant);
                return variant;
            }
        }
    }
    return variant;
}

AskReport *AskReport::ask(ReportOutputSettings &eset, const QString &title, bool withPeriod, DayNumber periodStart,
                          DayNumber periodEnd, QWidget *parent, Done done)
{
    return ask(eset, currentSetUp(parent), title, withPeriod, periodStart, periodEnd, parent, std::move(done));
}

AskReport *AskReport::ask(ReportOutputSettings &eset, const SetUp &setUp, const QString &title, bool withPeriod,
                          DayNumber periodStart, DayNumber periodEnd, QWidget *parent, Done done)
{
    // The dialog deletes itself on closing, so the returned pointer is good only until then; a
    // caller that keeps it longer needs a QPointer.
    auto *dialog = new AskReport(eset, setUp, title, withPeriod, periodStart, periodEnd, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // finished is emitted while the dialog still exists, as deletion on close is deferred, so the
    // model can be read here. The callback may be empty. It gets the dates on refusal as well, as
    // they were last edited, so the caller has to look at the result first.
    connect(dialog, &QDialog::finished, dialog, [dialog, done](int code) {
        if (done)
            done(code == QDialog::Accepted ? 0 : 1, dialog->m_model->periodStart(), dialog->m_model->periodEnd());
    });
    dialog->open();
    return dialog;
}

qint32 AskReport::printerStatusWord(const QString &printerName)
{
    // An unknown name gives a null info, which is split in two: no printers at all is
    // StatusNoPrinter, while a missing one among others is StatusUnknown. Otherwise the state
    // picks the word, so a printer that is busy with a job gives 0x400. The last return catches
    // states outside the four cases.
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return QPrinterInfo::availablePrinterNames().isEmpty() ? AskReportModel::StatusNoPrinter
                                                               : AskReportModel::StatusUnknown;
    switch (info.state()) {
    case QPrinter::Idle:
        return 0x0;
    case QPrinter::Active:
        return 0x400;
    case QPrinter::Aborted:
        return 0x1;
    case QPrinter::Error:
        return 0x2;
    }
    return AskReportModel::StatusUnknown;
}

void AskReport::showPrinter()
{
    m_target->setText(m_model->outputTarget());
    const AskReportModel::PrinterStatus status =
        AskReportModel::PrinterStatusText(printerStatusWord(m_model->printerName()));
    m_status->setText(status.text);
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, status.cls == AskReportModel::StatusClass::Good      ? QColor(0, 0x80, 0)
                                           : status.cls == AskReportModel::StatusClass::Problem ? QColor(0x80, 0, 0)
                                                                                                : palette.color(QPalette::WindowText));
    m_status->setPalette(palette);
    // The theme's icon is preferred, with the built-in image as fallback. It is drawn greyed for
    // every status class but Good, so an unknown state looks unavailable too.
    const QIcon icon = QIcon::fromTheme(u"printer"_s, QIcon(u":/images/Printer.png"_s));
    m_printerImage->setPixmap(icon.pixmap(32, 32, status.cls == AskReportModel::StatusClass::Good ? QIcon::Normal
                                                                                                   : QIcon::Disabled));
}

void AskReport::showCollate()
{
    // The guard is for the spin box: setValue emits valueChanged at once, and its handler would
    // write the number back to the model and call this method again.
    m_updating = true;
    m_copies->setValue(m_model->copies());
    m_collate->setEnabled(m_model->isCollateEnabled());
    m_collate->setChecked(m_model->collate());
    m_updating = false;
}

void AskReport::showFont()
{
    // The label is written in the very family it names, so it doubles as a sample; its size stays
    // that of the dialog.
    m_font->setText(m_model->fontName());
    QFont f = m_font->font();
    f.setFamily(m_model->fontName());
    m_font->setFont(f);
    QPalette palette = m_font->palette();
    // The model keeps the colour as a COLORREF, with red in the lowest byte, while Qt has blue
    // there: 0x0000FF in the model is pure red and must become 0xFF0000 before Qt can show it.
    palette.setColor(QPalette::WindowText, QColor::fromRgb(colorRefToRgb(m_model->fontColor())));
    m_font->setPalette(palette);
}

void AskReport::showPeriod()
{
    // setDate emits dateChanged before it returns. Without the guard the first call would be
    // handled as a typed date while m_end still shows the old end, and would enter this method
    // again.
    m_updating = true;
    m_start->setDate(DayNumbers::toDate(m_model->periodStart()));
    m_end->setDate(DayNumbers::toDate(m_model->periodEnd()));
    m_updating = false;
}

void AskReport::choosePrinter()
{
    // The print dialog only borrows the printer and outlives this function, since open() returns
    // at once. The lambda's shared pointer keeps the printer alive until the dialog and its
    // connection are gone.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(m_model->printerName());
    auto *dialog = new QPrintDialog(printer.get(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(u"Выберите принтер ..."_s);
    connect(dialog, &QDialog::accepted, this, [this, printer]() {
        // Only the name is taken over; copies or collation set in the print dialog are not read.
        // The collate ability is renewed with the name, and showCollate follows because the box
        // may have to be enabled or disabled.
        m_model->setPrinterName(printer->printerName());
        m_model->setPrinterCanCollate(!QPrinterInfo::printerInfo(printer->printerName()).isNull());
        showPrinter();
        showCollate();
    });
    dialog->open();
}

void AskReport::chooseFont()
{
    // Qt's font dialog has no colour: the colour is asked right after.
    QFont start(m_model->fontName(), 10, QFont::Normal);
    auto *fontDialog = new QFontDialog(start, this);
    fontDialog->setAttribute(Qt::WA_DeleteOnClose);
    fontDialog->setWindowTitle(u"Выберите шрифт и цвет для отчета ..."_s);
    connect(fontDialog, &QFontDialog::fontSelected, this, [this](const QFont &font) {
        // The family is stored at once with the old colour, so cancelling the colour dialog that
        // follows keeps the new font. The size and style picked are dropped; the 10 points above
        // are only a starting value for the dialog.
        m_model->setFont(font.family(), m_model->fontColor());
        showFont();
        auto *colorDialog = new QColorDialog(QColor::fromRgb(colorRefToRgb(m_model->fontColor())), this);
        colorDialog->setAttribute(Qt::WA_DeleteOnClose);
        colorDialog->setWindowTitle(u"Выберите шрифт и цвет для отчета ..."_s);
        connect(colorDialog, &QColorDialog::colorSelected, this, [this](const QColor &color) {
            m_model->setFont(m_model->fontName(), rgbToColorRef(color.rgb()));
            showFont();
        });
        colorDialog->open();
    });
    fontDialog->open();
}

void AskReport::choosePeriod()
{
    // The period dialog answers a pair of dates: the period chosen.
    ProcedureCall call;
    call.name = AskPeriodName;
    call.request = Request::Select;
    call.payload = std::pair<DayNumber, DayNumber>(m_model->periodStart(), m_model->periodEnd());
    // The answer may come after this dialog is deleted, hence the QPointer. The pointer form of
    // any_cast returns null for a value of another type instead of throwing, so an answer that is
    // not a pair of DayNumber changes nothing.
    call.completion = [self = QPointer<AskReport>(this)](const ProcedureResult &result) {
        if (!self || result.response != Response::Completed)
            return;
        if (const auto *period = std::any_cast<std::pair<DayNumber, DayNumber>>(&result.value)) {
            self->m_model->setPeriod(period->first, period->second);
            self->showPeriod();
        }
    };
    openPicker(std::move(call));
}

void AskReport::chooseDate(bool start)
{
    ProcedureCall call;
    call.name = SelectDateName;
    call.request = Request::Select;
    // One end goes out and a single DayNumber is expected back, unlike choosePeriod with its pair.
    // The flag is captured by the completion so that the answer reaches the same end.
    call.payload = start ? m_model->periodStart() : m_model->periodEnd();
    call.completion = [self = QPointer<AskReport>(this), start](const ProcedureResult &result) {
        if (!self || result.response != Response::Completed)
            return;
        if (const auto *date = std::any_cast<DayNumber>(&result.value)) {
            // The model keeps the start not after the end, as when typed.
            if (start)
                self->m_model->setPeriodStart(*date);
            else
                self->m_model->setPeriodEnd(*date);
            self->showPeriod();
        }
    };
    openPicker(std::move(call));
}

void AskReport::openPicker(ProcedureCall call)
{
    // A second picker is refused, as m_picker can track just one. The name is tested before the
    // call is moved into the launcher, after which it must not be read.
    if (m_picker || !Launcher::instance().isRegistered(call.name))
        return;
    WindowProcedure *picker = Launcher::instance().call(std::move(call));
    if (!picker)
        return;
    // This dialog is modal for the report's window and with it for the
    // frame: a picker beside it would be blocked as well, so it is put over
    // the dialog, which waits for it.
    if (picker->isWindow() && picker->parentWidget() != this) {
        // setParent with window flags hides the widget, so it has to be shown and raised again. A
        // picker that is not a window of its own stays where the launcher put it.
        picker->setParent(this, picker->windowFlags() | Qt::Dialog);
        picker->show();
        picker->raise();
        picker->activateWindow();
    }
    m_picker = picker;
    m_body->setEnabled(false);
    const auto closed = [this]() {
        m_picker = nullptr;
        m_body->setEnabled(true);
    };
    // Either signal unlocks the dialog: procedureFinished when the picker ends normally, destroyed
    // when it is deleted without that. The QPointer would clear itself, but nothing else would
    // enable m_body again.
    connect(picker, &QObject::destroyed, this, closed);
    connect(picker, &WindowProcedure::procedureFinished, this, closed);
}

void AskReport::accept()
{
    // Refused while a picker is open, since its answer could still change the period. The model is
    // committed before QDialog::accept, because that emits finished and runs the caller's callback
    // straight away.
    if (m_picker)
        return;
    m_model->accept();
    QDialog::accept();
}

void AskReport::done(int result)
{
    // Closing the dialog closes a picker still open over it.
    if (m_picker && result != QDialog::Accepted) {
        // The member is cleared before close(), which can emit signals that lead back here; a
        // nested call then finds no picker to close. The local copy keeps the pointer for the call
        // itself.
        WindowProcedure *picker = m_picker;
        m_picker = nullptr;
        picker->close();
    }
    QDialog::done(result);
}
