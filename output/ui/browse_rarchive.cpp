/*
 * Shows the archived reports of a chosen period and lets the user mark, view and delete them. The
 * period in m_period limits the row source: the date fields, the calendars, the period dialog and
 * dates dragged from rows all end in setPeriod, which narrows the source and rereads the list.
 * Marks are kept by record NUMBER in m_marks, apart from the rows, and the cell style draws them
 * as icons, so a change to them needs a refresh of the list to be seen. Viewing passes through a
 * stored-file lookup and a password question before a copy is opened, and deletion takes the
 * marked entries or, without marks, the current one.
 */
#include "output/ui/browse_rarchive.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include "core/corewindowresources.h"
#include "core/loadcurrentsetup.h"
#include "core/setup.h"
#include "core/ui/datespinbox.h"
#include "core/ui/listrowactions.h"
#include "core/ui/selectdate.h"
#include "core/ui/windowtables.h"
#include "core/viewcopies.h"
#include "output/exportfilehelpers.h"
#include "output/reportarchive.h"
#include "output/ui/checkparol.h"
#include "platform/messagebox.h"
#include "platform/ui/launcher.h"
#include "platform/ui/listview.h"
#include "platform/ui/programicon.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;
namespace RL = ReportArchiveList;

namespace {

// Widths in dialog units.
const QString DesignFormat = uR"({f=1 w=12 h='' ico}{f=2 w=44 a=R h='Дата' p='d06.b' r})"
                             uR"({f=3 w=20 a=C h='Дн' r}{f=4 w=36 a=R h='Время' p='t04b' r})"
                             uR"({f=5 w=200 h='Отчет' r}{f=6 w=160 h='Примечание' r})"
                             uR"({f=7 w=28 a=R h='Листы' p='n6b' r}{f=8 w=20 a=C h='Вид' r})"_s;

const QString NoRows = u"В текущем списке нет записей !"_s;

// The date of a row dragged from the list.
const QString DateMime = u"application/x-rarchive-date"_s;

} // namespace

Browse_RArchive::Browse_RArchive(const ProcedureCall &call, QWidget *parent) : ListWindow(call, parent)
{
    setGuard(Guard::OneWindow);
    setHelpTopic(QString());
}

Browse_RArchive::~Browse_RArchive() = default;

// Sets up the data side before any widget exists. m_period and m_source must be filled before
// applyPeriod, which uses both, and the source must exist before it is given to the list. Returns
// false when the resources or the archive table are not available.
bool Browse_RArchive::declareList()
{
    auto *res = resourcesAs<CoreWindowResources>();
    Table<RArchive> *table = WindowTables::table<RArchive>(*this);
    if (!res || !table)
        return false;
    const ::SetUp &set = res->setUp();
    // The list opens on the period that starts where the PERIOD setting puts it and ends on the
    // work date.
    m_period = {PeriodStartDate(set.PERIOD), GetWorkDate()};

    m_source = std::make_unique<TableRowSource<RArchive>>(table, RArchive::BYDATE);
    // The order of these calls gives the fields their numbers, counted from 1, and the f= numbers
    // in DesignFormat refer to them. This empty field is f=1, the icon column; the date is f=2. A
    // field inserted in between shifts all the later ones.
    m_source->addField(QString(), [](const RArchive &) { return QString(); });
    m_source->addField(u"Дата"_s, [](const RArchive &r) { return r.CDATE; });
    m_source->addField(u"Дн"_s, [](const RArchive &r) { return WeekDayName(r.CDATE, 1); });
    m_source->addField(u"Время"_s, [](const RArchive &r) { return r.CTIME; });
    m_source->addField(u"Отчет"_s, [](const RArchive &r) { return r.REPORTNAME; });
    m_source->addField(u"Примечание"_s, [](const RArchive &r) { return r.REMARK; });
    m_source->addField(u"Листы"_s, [](const RArchive &r) { return r.FPAGE; });
    m_source->addField(u"Вид"_s, [](const RArchive &r) { return ReportArchive::kindText(r.VERSION); });
    m_source->setSearchText(&RL::searchText);
    // Called with the field number, and only the icon column is styled. The start of a range takes
    // precedence over a mark, so a row that is both shows the start icon.
    m_source->setCellStyle([this](const RArchive &r, int field) {
        RowSource::CellStyle style;
        if (field == 1) {
            if (r.NUMBER == m_range.anchor())
                style.icon = u"~start.ico"_s;
            else if (m_marks.contains(r.NUMBER))
                style.icon = u"~z_smsel.ico"_s;
        }
        return style;
    });
    applyPeriod();

    setListId(u"BrwRArch"_s);
    setCaptions(RL::caption(0));
    setDesignFormat(DesignFormat);
    setRowSource(m_source.get());
    setOpenAtEnd(set.DOWN != 0);
    // The period is applied again after the key is chosen, so the list stays limited to it.
    addKeyTab(u"По дате"_s, 2, [this] {
        m_source->setKey(RArchive::BYDATE);
        applyPeriod();
    });
    setSearch([this](const QString &mask) { m_source->setSearchMask(mask); });
    for (int field : {4, 5, 6, 7, 8})
        addSortHeader(field, [this] { m_source->setKey(RArchive::BYDATE); });

    addButton({u"SELECT"_s, u"Выбор"_s, {}, QKeySequence(Qt::Key_Space), [this] { toggleCurrent(1); }});
    addButton({u"MSELECT"_s, u"Диапазон"_s, {}, QKeySequence(Qt::Key_F8), [this] { rangeMark(); }});
    addButton({u"VIEW"_s, u"Отчёт"_s, u"Просмотр отчета"_s, QKeySequence(Qt::Key_F3), [this] { viewCurrent(); }});
    addButton({u"REFRESH"_s, u"Обновить"_s, u"Обновить содержание архива отчетов [F5]"_s,
               QKeySequence(Qt::Key_F5), [this] { refreshAll(); }});
    addButton({u"DELETE"_s, u"Удалить"_s, {}, QKeySequence(Qt::Key_Delete), [this] { deleteEntries(); }, true});
    // Shift with an arrow marks the current row and moves on, so holding Shift and pressing Down
    // three times toggles three neighbouring rows.
    addKey(QKeySequence(Qt::SHIFT | Qt::Key_Down), [this] { toggleCurrent(1); });
    addKey(QKeySequence(Qt::SHIFT | Qt::Key_Up), [this] { toggleCurrent(-1); });
    return true;
}

bool Browse_RArchive::setUp()
{
    if (!ListWindow::setUp())
        return false;
    // The two marking buttons are only hidden: they remain declared with their keys and handlers.
    for (const char16_t *id : {u"SELECT", u"MSELECT"})
        if (QPushButton *b = button(QString::fromUtf16(id)))
            b->hide();
    const QList<std::pair<QString, QString>> icons = {
        {u"VIEW"_s, u"z_view.ico"_s}, {u"REFRESH"_s, u"z_refresh.ico"_s}, {u"DELETE"_s, u"del3.ico"_s}};
    for (const auto &[id, icon] : icons)
        if (QPushButton *b = button(id))
            b->setIcon(ProgramIcon::named(icon));
    // The base setUp must have run by now, because the period row is placed into its layout beside
    // the list.
    buildPeriod();
    // Clicks on rows arrive at the table's viewport, not at the table, so the filter for marking
    // and dragging has to sit there.
    list()->table()->viewport()->installEventFilter(this);
    list()->setToolTip(u"Выбор в списке"_s);
    updateButtons();
    return true;
}

// Adds the row with the two dates, their calendars and the period button above the list. If the
// layout does not have the expected shape, nothing is added and m_start and m_end stay null, which
// is why setPeriod, setStart and setEnd test them.
void Browse_RArchive::buildPeriod()
{
    auto *outer = qobject_cast<QBoxLayout *>(layout());
    auto *left = outer ? qobject_cast<QBoxLayout *>(outer->itemAt(0)->layout()) : nullptr;
    if (!left)
        return;
    auto *row = new QWidget(this);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    m_start = new DateSpinBox(row);
    m_start->setObjectName(u"LOC:DATE_S"_s);
    m_end = new DateSpinBox(row);
    m_end->setObjectName(u"LOC:DATE_E"_s);
    auto calendar = [this, row](const QString &name) {
        auto *b = new QPushButton(ProgramIcon::named(u"calendar.ico"_s), QString(), row);
        b->setObjectName(name);
        b->setToolTip(u"Календарь"_s);
        // A theme icon stands in when the program's own icon cannot be loaded, since the button
        // has no text to recognise it by.
        if (b->icon().isNull())
            b->setIcon(QIcon::fromTheme(u"x-office-calendar"_s));
        return b;
    };
    QPushButton *cal1 = calendar(u"BCALEND1"_s);
    QPushButton *cal2 = calendar(u"BCALEND2"_s);
    auto *period = new QPushButton(ProgramIcon::named(u"period.ico"_s), QString(), row);
    period->setObjectName(u"BPERIOD"_s);
    period->setToolTip(u"Выбор периода"_s);
    if (period->icon().isNull())
        period->setIcon(QIcon::fromTheme(u"view-calendar-week"_s));
    h->addWidget(new QLabel(u"Период с"_s, row));
    h->addWidget(m_start);
    h->addWidget(cal1);
    h->addWidget(new QLabel(u"по"_s, row));
    h->addWidget(m_end);
    h->addWidget(cal2);
    h->addWidget(period);
    h->addStretch(1);
    // The row goes above the search field when there is one. With the list at index 2 it is
    // inserted at 1 if a search field exists, and otherwise at 2, directly before the list.
    left->insertWidget(left->indexOf(list()) - (searchField() ? 1 : 0), row);
    // The dates are filled in before the signals are connected below, so this first assignment
    // does not start a reread.
    m_start->setDate(m_period.start);
    m_end->setDate(m_period.end);
    for (DateSpinBox *d : {m_start, m_end}) {
        d->setAcceptDrops(true);
        d->installEventFilter(this);
    }

    connect(m_start, &DateSpinBox::dateChanged, this, [this](DayNumber d) { setStart(d); });
    connect(m_end, &DateSpinBox::dateChanged, this, [this](DayNumber d) { setEnd(d); });
    connect(cal1, &QPushButton::clicked, this, [this] {
        // The calendar answers later, when this window may already be gone; the same holds for the
        // other two dialogs of this row.
        SelectDate::open(this, m_period.start, [self = QPointer(this)](DayNumber d) {
            if (!self)
                return;
            self->setStart(d);
            self->list()->setFocus();
        });
    });
    connect(cal2, &QPushButton::clicked, this, [this] {
        SelectDate::open(this, m_period.end, [self = QPointer(this)](DayNumber d) {
            if (!self)
                return;
            self->setEnd(d);
            self->list()->setFocus();
        });
    });
    connect(period, &QPushButton::clicked, this, [this] {
        callProcedure(u"AskPeriod"_s, Request::None, std::pair<DayNumber, DayNumber>(m_period.start, m_period.end),
                      [self = QPointer(this)](const ProcedureResult &r) {
                          if (!self || r.response != Response::Completed)
                              return;
                          if (const auto *p = std::any_cast<std::pair<DayNumber, DayNumber>>(&r.value)) {
                              // The two dates are put in order, so an answer given as 20 and 10
                              // becomes the period from 10 to 20.
                              self->setPeriod(std::min(p->first, p->second), std::max(p->first, p->second));
                              self->list()->setFocus();
                          }
                      });
    });
}

// Turns m_period into the bounds of the row source, filling in only the date of each bound record.
// It does not reread the list; callers that change a visible list follow it with reload.
void Browse_RArchive::applyPeriod()
{
    RArchive lower;
    lower.CDATE = m_period.start;
    RArchive upper;
    upper.CDATE = m_period.end;
    m_source->setRange(lower, 1, upper, 1);
}

void Browse_RArchive::setPeriod(DayNumber start, DayNumber end)
{
    // m_period is stored before the fields are touched. setDate sends dateChanged, which comes
    // back through setStart or setEnd, and these must compare with the new period to find nothing
    // left to do. Marks are not cleared, so entries outside the new period stay marked.
    m_period = {start, end};
    if (m_start && m_start->date() != start)
        m_start->setDate(start);
    if (m_end && m_end->date() != end)
        m_end->setDate(end);
    applyPeriod();
    reload();
}

void Browse_RArchive::setStart(DayNumber date)
{
    // acceptStart may return something other than the date entered. The second test below covers
    // the case where the period did not change but the field shows a different date: setPeriod
    // then puts the accepted one back.
    const RL::Period p = RL::acceptStart(m_period, date);
    if (p != m_period || (m_start && m_start->date() != p.start))
        setPeriod(p.start, p.end);
}

void Browse_RArchive::setEnd(DayNumber date)
{
    const RL::Period p = RL::acceptEnd(m_period, date);
    if (p != m_period || (m_end && m_end->date() != p.end))
        setPeriod(p.start, p.end);
}

// A dropped date follows rules of its own, separate from those for a typed one. The keyboard focus
// returns to the list even when the period stays the same.
void Browse_RArchive::dropDate(bool onStart, DayNumber date)
{
    const RL::Period p = onStart ? RL::dropOnStart(m_period, date) : RL::dropOnEnd(m_period, date);
    if (p != m_period)
        setPeriod(p.start, p.end);
    list()->setFocus();
}

void Browse_RArchive::reload()
{
    if (!list())
        return;
    // The rows of another period or search: read anew from the start.
    list()->toFirst();
    // The new period or search may have no rows, or have them again, so the buttons are set after
    // the reading.
    updateButtons();
}

void Browse_RArchive::updateCaption()
{
    setCaption(RL::caption(m_marks.size()));
}

void Browse_RArchive::updateButtons()
{
    // Only the actions that need a row depend on this; "Обновить" and "Удалить" stay enabled, as
    // marked entries can be deleted while the list is empty.
    const bool rows = list() && list()->model()->rowCount() > 0;
    for (const char16_t *id : {u"SELECT", u"MSELECT", u"VIEW"})
        if (QPushButton *b = button(QString::fromUtf16(id)))
            b->setEnabled(rows);
}

// Returns true after telling the user that there is nothing to act on. A false answer guarantees a
// current row, and toggleCurrent and viewCurrent rely on this when they dereference current()
// without a test.
bool Browse_RArchive::saysEmpty()
{
    if (list()->model()->rowCount() > 0 && current())
        return false;
    showMessage(NoRows);
    return true;
}

std::optional<TableRow<RArchive>> Browse_RArchive::current() const
{
    return ListRowActions::currentRow<RArchive>(*list());
}

// Toggles the mark of the current row and then moves by step: 1 down, -1 up, 0 to stay.
void Browse_RArchive::toggleCurrent(int step)
{
    if (saysEmpty())
        return;
    m_marks.toggle(current()->rec.NUMBER);
    updateCaption();
    // Remembered before the refresh, so the move starts from the row just marked. The clamp stops
    // at both ends: with 5 rows, step 1 from row 4 stays at 4.
    const int row = list()->currentRow();
    list()->refresh();
    if (step != 0)
        list()->setCurrentRow(std::clamp(row + step, 0, std::max(0, list()->model()->rowCount() - 1)));
}

// Marks in two presses, with m_range remembering the start between them. Each press gets the
// numbers shown under the current period and search, in list order, and returns those to invert,
// so rows in the range that were already marked lose their mark.
void Browse_RArchive::rangeMark()
{
    const std::optional<TableRow<RArchive>> row = current();
    std::vector<qint32> shown;
    // The rows are read from the table because the range may reach beyond what is on screen. A
    // failed reading leaves the list of numbers empty.
    if (auto rows = RL::readRows(*m_source->table(), m_period, m_source->searchMask()); rows)
        for (const auto &r : rows.value())
            shown.push_back(r.rec.NUMBER);
    std::vector<qint32> invert;
    // The number 0 stands for no current row.
    const RangeMark::Outcome outcome = m_range.press(shown, row ? row->rec.NUMBER : 0, invert);
    for (qint32 n : invert)
        m_marks.toggle(n);
    if (const QString text = QString::fromUtf16(RangeMark::message(outcome)); !text.isEmpty())
        showMessage(text);
    updateCaption();
    list()->refresh();
}

void Browse_RArchive::refreshAll()
{
    // Unlike a change of period, this also drops all marks and an unfinished range.
    m_marks.clear();
    m_range.reset();
    updateCaption();
    reload();
    list()->setFocus();
}

void Browse_RArchive::viewCurrent()
{
    if (saysEmpty())
        return;
    // Copied, because the password answer may come after the list has moved to another row or been
    // reread.
    const RArchive entry = current()->rec;
    // The stored file is looked for first, so no password is asked for a report that cannot be
    // opened.
    const RL::StoredFile stored = RL::findStored(entry);
    if (!stored.message.isEmpty()) {
        showMessage(stored.message);
        return;
    }
    QPointer<Browse_RArchive> self(this);
    CheckParol::ask(this, entry, [self, entry, path = stored.path](bool right) {
        if (!self)
            return;
        if (!right) {
            showMessage(RL::wrongPasswordMessage());
            return;
        }
        self->openChecked(entry, path);
    });
}

// Called only after the right password. The report is opened from a copy in the folder for
// viewing, so the program that opens it does not work on the archived file itself.
void Browse_RArchive::openChecked(const RArchive &entry, const QString &stored)
{
    const QString folder = ViewCopies::folder();
    if (folder.isEmpty()) {
        showMessage(u"Ошибка при копировании файла: "_s + u"нет временной папки"_s);
        return;
    }
    const RL::ViewCopy copy = RL::makeViewCopy(entry, stored, folder);
    // A warning is shown and the copy still opens; a message means that there is no copy to open.
    if (!copy.warning.isEmpty())
        showMessage(copy.warning);
    if (!copy.message.isEmpty()) {
        showMessage(copy.message);
        return;
    }
    OpenWithShell(copy.path);
    list()->setFocus();
}

// Marks take precedence: when there are any, the current row is not considered, and marked entries
// outside the shown period are passed on as well. Each branch asks before it deletes.
void Browse_RArchive::deleteEntries()
{
    TableManagers *tables = WindowTables::of(*this);
    if (!tables)
        return;
    RL::DeleteOutcome outcome;
    if (!m_marks.isEmpty()) {
        if (!askYesNo(RL::askDeleteMarked(m_marks.size())))
            return;
        outcome = RL::deleteMarked(*tables, m_marks);
    } else {
        const std::optional<TableRow<RArchive>> row = current();
        if (!row) {
            showMessage(u"Нет доступа к записи для удаления !"_s);
            return;
        }
        if (!askYesNo(RL::askDeleteCurrent()))
            return;
        outcome = RL::deleteOne(*tables, row->rec.NUMBER);
    }
    if (!outcome.message.isEmpty())
        showMessage(outcome.message);
    if (!outcome.infoMessage.isEmpty()) {
        MessageRequest box;
        box.caption = u"Сообщение"_s;
        box.text = outcome.infoMessage;
        box.icon = MessageIcon::Information;
        box.customButtons = u"&1. Закрыть"_s;
        box.buttons = MessageButtons::Custom;
        showMessageBox(box);
    }
    // The caption is renewed whatever the outcome, but the list is reread only if something was
    // deleted, so a failed attempt keeps the user's place.
    updateCaption();
    if (outcome.deleted > 0)
        reload();
}

QList<ListWindow::MenuItem> Browse_RArchive::rowMenu() const
{
    // The ids are those of the buttons declared in declareList, so an id changed there must be
    // changed here too.
    return {{u"DELETE"_s, u"Удалить"_s, u"Del"_s},
            {u"REFRESH"_s, u"Обновить"_s, u"F5"_s},
            separator(),
            {u"VIEW"_s, u"Просмотр"_s, u"Enter"_s}};
}

void Browse_RArchive::buttonKeyPressed(const QString &id)
{
    // With an empty list these actions are disabled, so a key press is answered with a message
    // here instead of being ignored.
    if ((id == u"SELECT"_s || id == u"MSELECT"_s || id == u"VIEW"_s) && list()->model()->rowCount() == 0) {
        showMessage(NoRows);
        return;
    }
    ListWindow::buttonKeyPressed(id);
}

// Serves three sources: clicks on the list for marking, dragging a row's date out of it, and
// dropping that date on a period field. What is not handled goes to the base class.
bool Browse_RArchive::eventFilter(QObject *watched, QEvent *event)
{
    if (list() && watched == list()->table()->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
            const QModelIndex at = list()->table()->indexAt(mouse->position().toPoint());
            // The clicked row is made current first, because both marking methods work on the
            // current row.
            if (at.isValid())
                list()->setCurrentRow(at.row());
            if (mouse->modifiers() & Qt::ControlModifier)
                toggleCurrent(0);
            else
                rangeMark();
            // The press is consumed, so the table does not apply its own selection for Ctrl or
            // Shift. With both held, Ctrl wins and a single row is toggled.
            return true;
        }
    }
    // A plain press is only noted as the possible start of a drag and still reaches the table.
    if (list() && watched == list()->table()->viewport() && event->type() == QEvent::MouseButtonPress)
        m_pressAt = static_cast<QMouseEvent *>(event)->position().toPoint();
    if (list() && watched == list()->table()->viewport() && event->type() == QEvent::MouseMove) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The pointer must travel the platform's drag distance first, so a slightly unsteady click
        // does not become a drag.
        if ((mouse->buttons() & Qt::LeftButton)
            && (mouse->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            if (const std::optional<TableRow<RArchive>> row = current()) {
                auto *drag = new QDrag(this);
                auto *data = new QMimeData;
                // The day number is written as decimal text under a format of this window's own,
                // and the drop below reads it back with toInt.
                data->setData(DateMime, QByteArray::number(row->rec.CDATE));
                drag->setMimeData(data);
                drag->exec(Qt::CopyAction);
                return true;
            }
        }
    }
    if ((watched == m_start || watched == m_end) && event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->mimeData()->hasFormat(DateMime)) {
            dropDate(watched == m_start, drop->mimeData()->data(DateMime).toInt());
            drop->acceptProposedAction();
            return true;
        }
    }
    // Qt delivers a drop only where the entering drag was accepted, so without this the branch
    // above would not be reached.
    if ((watched == m_start || watched == m_end) && event->type() == QEvent::DragEnter) {
        auto *enter = static_cast<QDragEnterEvent *>(event);
        if (enter->mimeData()->hasFormat(DateMime)) {
            enter->acceptProposedAction();
            return true;
        }
    }
    return ListWindow::eventFilter(watched, event);
}
