/*
 * Runs the registers of payment documents by date, bank or client from one window class. The
 * constructor turns text parameters into the period and recipient, addOptions() builds the filter
 * controls, and createEngine() reads them back through options() and passes them to a
 * VeskRegisterReport. The kind fixed at construction decides the order of the parameters, the
 * controls offered and whether a recipient is looked up.
 */
#include "payments/ui/report_veskall.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/clients.h"
#include "core/corewindowresources.h"
#include "core/tablemanagers.h"
#include "core/ui/droplistlook.h"
#include "core/vid.h"
#include "platform/fieldtext.h"
#include "platform/messagebox.h"
#include "platform/picture.h"
#include "platform/ui/launcher.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Text that is blank, not a number, zero or negative gives 0: "-5" becomes 0, while " 81000 "
// becomes 81000.
DayNumber dayParameter(const QString &text)
{
    bool ok = false;
    const int day = text.trimmed().toInt(&ok);
    return ok && day > 0 ? day : 0;
}

} // namespace

Report_VeskAll::Report_VeskAll(VeskRegisterKind kind, const ProcedureCall &call, QWidget *parent)
    : ReportWindow(call, parent), m_kind(kind)
{
    if (kind == VeskRegisterKind::ByClient) {
        // The client register gets its last day in the first parameter and its first day in the
        // second, the reverse of the other two kinds, so the indexes are swapped here.
        setPeriod(dayParameter(param(1)), dayParameter(param(0)));
        m_recipient = param(2).trimmed().toInt();
    } else {
        setPeriod(dayParameter(param(0)), dayParameter(param(1)));
    }
    setPausedStart(true);
}

void Report_VeskAll::registerProcedures()
{
    Launcher &l = Launcher::instance();
    l.registerProcedure(QString::fromLatin1(ProcedureName), [](const ProcedureCall &c) {
        return new Report_VeskAll(VeskRegisterKind::ByDate, c);
    });
    l.registerProcedure(QString::fromLatin1(ByBankName), [](const ProcedureCall &c) {
        return new Report_VeskAll(VeskRegisterKind::ByBank, c);
    });
    l.registerProcedure(QString::fromLatin1(ByClientName), [](const ProcedureCall &c) {
        return new Report_VeskAll(VeskRegisterKind::ByClient, c);
    });
}

QString Report_VeskAll::reportTitle() const
{
    return VeskRegisterReport::reportName(m_kind);
}

QString Report_VeskAll::progressText() const
{
    return u"Реестр документов"_s;
}

// The check runs before the base class's setUp(), so a refused call ends there. The client
// register is exempt because its third parameter is the recipient's number.
bool Report_VeskAll::setUp()
{
    // A filter expression is never evaluated: no starter passes one, and a
    // text that would be run as code is refused rather than ignored.
    if (m_kind != VeskRegisterKind::ByClient && !param(2).trimmed().isEmpty()) {
        showMessage(u"Дополнительный фильтр реестра не поддерживается.|Реестр не создан."_s);
        return false;
    }
    return ReportWindow::setUp();
}

void Report_VeskAll::addOptions(QVBoxLayout *layout)
{
    auto *marks = new QGroupBox(m_kind == VeskRegisterKind::ByClient ? u" Фильтр "_s : QString(), this);
    auto *markRow = new QHBoxLayout(marks);
    // The button ids are the filter values themselves: 2 for all documents, 1 for marked and 0 for
    // unmarked. options() passes the checked id on, so a change of id changes the filter.
    m_mark = new QButtonGroup(this);
    const struct
    {
        QString text;
        int value;
    } radios[] = {{u"ВСЕ"_s, 2}, {u"С отметкой"_s, 1}, {u"Без отметки"_s, 0}};
    for (const auto &r : radios) {
        auto *radio = new QRadioButton(r.text, marks);
        m_mark->addButton(radio, r.value);
        markRow->addWidget(radio);
    }
    markRow->addStretch(1);
    m_mark->button(2)->setChecked(true);

    if (m_kind != VeskRegisterKind::ByClient) {
        auto *grid = new QVBoxLayout;
        // The box and the list are taken as references to pointers, so the lambda sets the members
        // that fillLists() and options() use later.
        auto addFilter = [&](const QString &text, QCheckBox *&box, QComboBox *&list) {
            auto *row = new QHBoxLayout;
            box = new QCheckBox(text, this);
            list = new QComboBox(this);
            list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            list->setMinimumContentsLength(30);
            SetBrowseLook(*list);
            // Hidden to match the unticked box; the connection below then keeps the two in step.
            list->setVisible(false);
            row->addWidget(box);
            row->addWidget(list, 1);
            grid->addLayout(row);
            connect(box, &QCheckBox::toggled, list, &QWidget::setVisible);
        };
        addFilter(u"Предприятие"_s, m_firmBox, m_firmList);
        addFilter(u"Проект"_s, m_projectBox, m_projectList);
        m_projectList->setToolTip(u"Выберите проект из списка"_s);
        layout->addLayout(grid);
        // Must follow both addFilter() calls, which create the lists filled here.
        fillLists();
    }
    // Added last, so the marks stand below the firm and project filters although they were built
    // first.
    layout->addWidget(marks);
}

void Report_VeskAll::fillLists()
{
    auto *res = resourcesAs<CoreWindowResources>();
    // Without the resources the lists stay empty, but the window can still open.
    if (!res)
        return;
    TableManagers &tables = res->tables();
    if (auto firms = tables.table<Clients2>()) {
        // The same record serves as lower and upper limit on one key part, so the reading covers
        // just the rows with HOME equal to 1.
        Clients2 home;
        home.HOME = 1;
        firms.value()->forEach(
            KeyRead<Clients2>{.key = Clients::BY_HOME, .lower = &home, .lowerParts = 1, .upper = &home, .upperParts = 1},
            [this](const TableRow<Clients2> &r) {
                const QString text = FieldText::clip(r.rec.PAY_1) + u"  "_s + FieldText::clip(r.rec.BANK1);
                // The item carries the firm's number as data, which options() reads back. A firm
                // with BLACKLIS set gets an icon but can still be chosen.
                m_firmList->addItem(r.rec.BLACKLIS ? ProgramIcon::named(u"~exclude.ico"_s) : QIcon(), text,
                                    r.rec.NOMER);
                return true;
            });
    }
    // The payer buffer holds the variant's default firm when the window opens.
    const int firm = m_firmList->findData(res->setUp().PAY_OUT_DEFAULT);
    // findData() gives -1 when the default firm is not listed; the combo box then keeps the first
    // item, which it selected by itself on filling.
    if (firm >= 0)
        m_firmList->setCurrentIndex(firm);
    if (auto vids = tables.table<Vid>()) {
        // Being static, the picture is parsed once and reused whenever the lists are filled again.
        static const Picture opened = Picture::parse(u"d06.b");
        vids.value()->forEach(KeyRead<Vid>{.key = Vid::BY_NAME}, [this](const TableRow<Vid> &r) {
            QString text = FieldText::clip(r.rec.NAME);
            if (r.rec.DATE_S)
                text += u"  "_s + opened.formatDate(DayNumber(r.rec.DATE_S)).trimmed();
            // A project with DATE_E set is marked by the icon but stays in the list and can be
            // chosen.
            m_projectList->addItem(r.rec.DATE_E ? ProgramIcon::named(u"~exclude.ico"_s) : QIcon(), text,
                                   int(r.rec.NUMBER));
            return true;
        });
    }
}

// Filters left unticked keep the defaults of VeskRegisterOptions, so a number chosen in a list
// counts only while its box is ticked.
VeskRegisterOptions Report_VeskAll::options() const
{
    VeskRegisterOptions o;
    // With no button checked the id is -1, which is read as 2, all documents.
    if (m_mark)
        o.mark = m_mark->checkedId() < 0 ? 2 : m_mark->checkedId();
    // The pointer is tested first because the client register builds no firm or project boxes.
    if (m_firmBox && m_firmBox->isChecked()) {
        o.byFirm = true;
        o.firm = m_firmList->currentData().toInt();
    }
    if (m_projectBox && m_projectBox->isChecked()) {
        o.byProject = true;
        // The item data was stored as int and is narrowed back to the width of the option. An
        // empty list has no current data and gives 0.
        o.project = quint16(m_projectList->currentData().toInt());
    }
    return o;
}

// The controls are read at this moment, so the report works with the choices standing when the
// engine is made. Without the resources there is no engine and the result is null.
std::unique_ptr<ReportEngine> Report_VeskAll::createEngine()
{
    auto *res = resourcesAs<CoreWindowResources>();
    if (!res)
        return nullptr;
    TableManagers &tables = res->tables();
    auto report = std::make_unique<VeskRegisterReport>(tables, m_kind, periodStart(), periodEnd());
    report->setOptions(options());
    if (m_kind == VeskRegisterKind::ByClient) {
        bool found = false;
        QString name;
        if (auto clients = tables.table<Clients>()) {
            // Only the key field NOMER is filled in, as the search by BY_NUMBER needs. If the
            // table cannot be had or the row is not found, `found` stays false and the name empty.
            Clients probe;
            probe.NOMER = m_recipient;
            if (auto row = clients.value()->fetch(Clients::BY_NUMBER, probe)) {
                found = true;
                name = row.value().rec.PAY_1;
            }
        }
        // Called whatever the lookup gave, so the report gets the number even for an unknown
        // client and can tell the cases apart by `found`.
        report->setRecipient(m_recipient, found, name);
    }
    return report;
}
