/*
 * Searches company data by a typed query and shows the hits in a sortable list, from which a
 * company can be viewed, exported or handed back to the caller. A query passes through query,
 * withKey, startWorker and queryDone, with a detour through askKey and keyEntered when no usable
 * key is at hand. The search runs as a background job on copies of its inputs. m_keyPending and
 * m_running mark the two waiting phases and together block a second query. A finished search and a
 * dismissed key dialog both end in queryDone, which clears the two flags.
 */
#include "counterparties/ui/browse_dadata.h"

#include <utility>

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/backgroundjob.h"
#include "counterparties/dadataextract.h"
#include "platform/secretstore.h"
#include "platform/ui/listview.h"
#include "platform/ui/programicon.h"
#include "platform/ui/shellopen.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Columns inside [h=...](...) stand under that shared heading: fields 2, 3 and 4 are grouped under
// "Коды ФНС".
const QString Design =
    u"{f=1 w=120 i=2 h='Полное наименование' p='@s255' r}"
    u"[h='Коды ФНС']({f=2 w=58 i=2 h='ИНН' p='@s20' r}{f=3 w=46 i=2 h='КПП' p='@s20' r}"
    u"{f=4 w=70 i=2 h='ОГРН' p='@s20' r})"
    u"{f=5 w=14 a=C h='Л' p='@s1'}{f=6 w=120 i=2 h='Адрес' p='@s255' r}"
    u"{f=7 w=54 a=R i=2 h='Актуальность' p='@d06.b' r}{f=8 w=54 a=R i=2 h='Регистрация' p='@d06.b' r}"
    u"{f=9 w=56 a=R i=2 h='Ликвидация' p='@d06.b' r}{f=10 w=80 i=2 h='Статус' p='@s20' r}"
    u"[h='Руководитель']({f=11 w=100 i=2 h='ФИО' p='@s80' r}{f=12 w=100 i=2 h='Должность' p='@s80' r})"
    u"[h='Филиалы']({f=13 w=36 a=R i=2 h='Кол-во' p='@n_6b' r}{f=14 w=80 i=2 h='Тип' p='@s20' r})"
    u"{f=15 w=80 i=2 h='ОКВЭД' p='@s80' r}{f=16 w=80 i=2 h='ОКПО' p='@s20' r}"
    u"{f=17 w=80 i=2 h='OKATO' p='@s20' r}{f=18 w=80 i=2 h='OKTMO' p='@s20' r}"_s;

// 0xBBGGRR as the entry's background.
QColor colorOf(int bgr)
{
    // Red sits in the lowest byte: 0xE0FFE0 gives red 224, green 255 and blue 224.
    return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

} // namespace

Browse_DaData::Browse_DaData(const ProcedureCall &call, QWidget *parent)
    : ListWindow(call, parent), m_shared(std::make_shared<Shared>()), m_secrets(new SecretStore(u"Mervo"_s, this))
{
    setGuard(Guard::Register);
    m_mode = param(0).trimmed() == u"1"_s ? 1 : 2;
    setHelpTopic(QString());
}

Browse_DaData::~Browse_DaData()
{
    // A worker still running ends at its next look at the flag.
    m_shared->cancel.store(true);
}

Setting<int> Browse_DaData::visionSetting()
{
    return Setting<int>(u"Loc:bVision"_s, 0, u"Browse_DaData_PreservedVars"_s);
}

QString Browse_DaData::keyName()
{
    return u"DaData/ApiKey"_s;
}

bool Browse_DaData::declareList()
{
    setListId(u"BrwDaData"_s);
    setCaptions(u"Запрос выписки из ЕГРЮЛ"_s);
    setDesignFormat(Design);
    setRowSource(&m_source);
    // FieldCount is itself the last field number, so the loop includes it.
    for (int field = CompanyRowSource::F_NAME; field <= CompanyRowSource::FieldCount; ++field)
        addSortHeader(field, [this, field] { m_source.sortBy(field); });
    addButton({u"CALC"_s, u"Запрос"_s, u"Выполнить запрос на реквизиты контрагентов из ЕГРЮЛ [ F12 ]"_s,
               QKeySequence(Qt::Key_F12), [this] { query(); }});
    addButton({u"CLEAR"_s, u"Очистить"_s, u"Очистить список запроса реквизитов контрагентов [F5]"_s,
               QKeySequence(Qt::Key_F5), [this] { clearAll(); }});
    addButton({u"VIEW"_s, u"Реквизиты"_s, u"Просмотр реквизитов контрагента [ Ctrl+Enter ]"_s,
               QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { viewCurrent(); }});
    addButton({u"EXCEL"_s, u"Реестр"_s, u"Экспорт выписки в XLSX"_s, {}, [this] { exportList(); }});
    // SELECT exists in pick mode only, which is why code that looks buttons up by id checks the
    // result for null.
    if (isPickMode())
        addButton({u"SELECT"_s, u"Выбрать"_s, u"Выбрать реквизиты контрагента [ENTER]"_s, {},
                   [this] { pickCurrent(); }});
    return true;
}

bool Browse_DaData::setUp()
{
    if (!ListWindow::setUp())
        return false;
    setWindowIcon(ProgramIcon::named(u"cloud.ico"_s));
    list()->setToolTip(u"Список реквизитов контрагентов в ЕГРЮЛ"_s);
    const std::pair<const char16_t *, const char16_t *> icons[] = {
        {u"CALC", u"cloud.ico"}, {u"CLEAR", u"Cut.ico"}, {u"VIEW", u"z_view.ico"},
        {u"EXCEL", u"Z_Excel.ico"}, {u"SELECT", u"select.ico"}};
    for (const auto &[id, icon] : icons)
        if (QPushButton *b = button(QString::fromUtf16(id)))
            b->setIcon(ProgramIcon::named(QString::fromUtf16(icon)));
    // buildFields creates m_query, m_clearFind and m_vision, so the lines below depend on it
    // having run.
    buildFields();
    // Text from the caller is cut to the same 200 characters that the field accepts.
    m_query->setText(param(1).trimmed().left(200));
    paintQuery(false);
    updateButtons();
    connect(list(), &ListView::currentRowChanged, this, [this](int) { showCurrent(); });

    // Until the user gives it a place of its own: room for the filters and
    // a good part of the columns.
    resize(fontMetrics().averageCharWidth() * 140, fontMetrics().lineSpacing() * 34);

    m_toggle.toggle = m_vision;
    // The saved state is restored before the signal is connected, so this call does not resize
    // anything. The timer below applies the toggle once instead.
    m_vision->setChecked(visionSetting().value() != 0);
    connect(m_vision, &QPushButton::toggled, this, [this](bool) {
        m_toggle.window = placeWidget();
        ToggleListSize(m_toggle);
        list()->setFocus();
    });
    // The zero timer fires once control is back in the event loop, after setUp has returned. Being
    // bound to this window, it is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_toggle.window = placeWidget();
        if (m_vision->isChecked())
            ToggleListSize(m_toggle);
        m_query->setFocus();
    });
    return true;
}

void Browse_DaData::tearDown()
{
    ListWindow::tearDown();
    // m_vision is null when setUp stopped before buildFields; the stored setting is then left
    // alone.
    if (m_vision)
        visionSetting().setValue(m_vision->isChecked() ? 1 : 0);
}

void Browse_DaData::buildFields()
{
    // Looks for the column that holds the list as the first item of the window's layout. If that
    // item is missing or is not a vertical layout, left is null and the fields go into the side
    // layout further down.
    auto *left = qobject_cast<QVBoxLayout *>(layout() && layout()->count() > 0 ? layout()->itemAt(0)->layout() : nullptr);
    auto *top = new QVBoxLayout;

    auto *queryRow = new QHBoxLayout;
    m_query = new QLineEdit(this);
    m_query->setObjectName(u"LOC:ST1"_s);
    m_query->setMaxLength(200);
    m_query->setToolTip(u"Введите ИНН, наименование, ФИО, город, улицу и т.д. для поиска и нажмите F12 или "
                        u"кнопку ЗАПРОС"_s);
    m_query->installEventFilter(this);
    m_queryPalette = m_query->palette();
    connect(m_query, &QLineEdit::returnPressed, this, [this] {
        if (!m_query->text().trimmed().isEmpty())
            query();
    });
    // m_clearFind is created a few lines below. The handler can refer to it because the text first
    // changes in setUp, after this method is done.
    connect(m_query, &QLineEdit::textChanged, this, [this](const QString &) {
        m_clearFind->setVisible(!m_query->text().trimmed().isEmpty());
    });
    queryRow->addWidget(m_query, 1);
    m_clearFind = new QPushButton(ProgramIcon::named(u"Cut.ico"_s), QString(), this);
    m_clearFind->setObjectName(u"CLRFIND"_s);
    m_clearFind->setToolTip(u"Очистить поле поиска [CTRL + E]"_s);
    m_clearFind->setFocusPolicy(Qt::NoFocus);
    m_clearFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(m_clearFind, &QPushButton::clicked, this, &Browse_DaData::clearQuery);
    queryRow->addWidget(m_clearFind);
    top->addLayout(queryRow);

    auto *filters = new QHBoxLayout;
    m_region = new QComboBox(this);
    m_region->setObjectName(u"LOC:SRF"_s);
    m_region->setToolTip(u"Выберите из списка субъект РФ, для уточнения запроса на поиск реквизитов"_s);
    for (const DaDataSearch::Region &r : DaDataSearch::regions())
        m_region->addItem(r.entry(), r.code);
    m_region->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_region->setMinimumContentsLength(30);
    filters->addWidget(m_region, 2);
    m_status = new QComboBox(this);
    m_status->setObjectName(u"LOC:WORK"_s);
    m_status->setToolTip(u"Выберите фильтр по статусу организации"_s);
    const QStringList statuses = DaDataSearch::statusEntries();
    // The value stored with an entry is its position plus one, so the preselected index 1 reaches
    // the search as work 2.
    for (int i = 0; i < statuses.size(); ++i)
        m_status->addItem(statuses.at(i), i + 1);
    m_status->setCurrentIndex(1);
    connect(m_status, &QComboBox::activated, this, [this](int) { list()->setFocus(); });
    filters->addWidget(m_status, 1);

    auto *formBox = new QGroupBox(u"Выберите форму собственности"_s, this);
    formBox->setObjectName(u"LOC:EF"_s);
    auto *formRow = new QHBoxLayout(formBox);
    m_form = new QButtonGroup(this);
    // The numbers are the button ids that startWorker reads back through checkedId, so they must
    // stay the values the search expects for form. Their order here is just the display order.
    const std::pair<int, const char16_t *> forms[] = {{2, u"&Все"}, {0, u"&ЮЛ"}, {1, u"&ИП"}};
    for (const auto &[value, text] : forms) {
        auto *radio = new QRadioButton(QString::fromUtf16(text), formBox);
        m_form->addButton(radio, value);
        formRow->addWidget(radio);
    }
    m_form->button(2)->setChecked(true);
    const auto paintForms = [this] {
        for (QAbstractButton *b : m_form->buttons())
            b->setIcon(ProgramIcon::named(b->isChecked() ? u"true.ico"_s : u"false.ico"_s));
    };
    // idClicked reports user clicks, not setChecked, so the initial icons have to be painted by
    // hand.
    paintForms();
    connect(m_form, &QButtonGroup::idClicked, this, [this, paintForms](int) {
        paintForms();
        list()->setFocus();
    });
    filters->addWidget(formBox);
    top->addLayout(filters);

    auto *below = new QVBoxLayout;
    m_address = new QLineEdit(this);
    m_address->setObjectName(u"LOC:QFADDRESS"_s);
    m_companyStatus = new QLineEdit(this);
    m_companyStatus->setObjectName(u"LOC:QFSTATUS"_s);
    auto *details = new QHBoxLayout;
    for (QLineEdit *e : {m_address, m_companyStatus}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    details->addWidget(m_address, 4);
    details->addWidget(m_companyStatus, 1);
    below->addLayout(details);
    m_info = new QLabel(this);
    m_info->setObjectName(u"LOC:INDICATORS"_s);
    below->addWidget(m_info);

    if (left) {
        // The query and filters go directly above the list, and the address, status and info line
        // below it.
        left->insertLayout(left->indexOf(list()), top);
        left->addLayout(below);
    } else {
        sideLayout()->insertLayout(0, top);
        sideLayout()->addLayout(below);
    }

    m_vision = makeListSizeToggle(this);
    sideLayout()->insertWidget(0, m_vision);
}

QRadioButton *Browse_DaData::formButton(int form) const
{
    return m_form ? qobject_cast<QRadioButton *>(m_form->button(form)) : nullptr;
}

// Focus takes precedence over content: a focused field gets one tint, an unfocused field with text
// another, and an unfocused blank one returns to the palette saved in buildFields. The clear
// button follows the content alone.
void Browse_DaData::paintQuery(bool focused)
{
    QPalette p = m_query->palette();
    const bool filled = !m_query->text().trimmed().isEmpty();
    if (focused)
        p.setColor(QPalette::Base, colorOf(0xE0FFE0));
    else if (filled)
        p.setColor(QPalette::Base, colorOf(0xEEFFEE));
    else
        p = m_queryPalette;
    m_query->setPalette(p);
    m_clearFind->setVisible(filled);
}

// Only the colour is changed here; the focus events still go on to the base class, so the field
// handles them as usual.
bool Browse_DaData::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_query) {
        if (event->type() == QEvent::FocusIn)
            paintQuery(true);
        else if (event->type() == QEvent::FocusOut)
            paintQuery(false);
    }
    return ListWindow::eventFilter(watched, event);
}

// Has to be called after each change to the rows or to the two waiting flags, since it reads both.
// The row commands need a non-empty list and no request under way; CALC needs just the latter.
void Browse_DaData::updateButtons()
{
    const bool rows = !m_source.isEmpty();
    for (const char16_t *id : {u"CLEAR", u"VIEW", u"EXCEL", u"SELECT"})
        if (QPushButton *b = button(QString::fromUtf16(id)))
            b->setEnabled(rows && !isRequestRunning());
    if (QPushButton *b = button(u"CALC"_s))
        b->setEnabled(!isRequestRunning());
}

std::optional<DaDataCompany> Browse_DaData::currentCompany() const
{
    const std::any record = list()->currentRecord();
    // The pointer form of any_cast yields null instead of throwing when the record is empty or of
    // another type, so an empty list simply gives no company.
    if (const auto *c = std::any_cast<DaDataCompany>(&record))
        return *c;
    return std::nullopt;
}

void Browse_DaData::showCurrent()
{
    const std::optional<DaDataCompany> c = currentCompany();
    m_address->setText(c ? c->DAADDRESS : QString());
    m_address->setCursorPosition(0);
    m_companyStatus->setText(c ? c->DASTATUS : QString());
}

// Empties the list before the key is sought, so old hits are not shown beside a new query. A blank
// query only moves the focus to the field and keeps the present rows.
void Browse_DaData::query()
{
    if (isRequestRunning())
        return;
    if (m_query->text().trimmed().isEmpty()) {
        m_query->setFocus();
        return;
    }
    m_info->setText(u"Запрос информации"_s);
    m_source.clear();
    list()->refresh();
    showCurrent();
    // Set before updateButtons and withKey, because getting the key may take a keyring read or a
    // dialog, and a second query must be kept out meanwhile.
    m_keyPending = true;
    updateButtons();
    withKey([this] { startWorker(); });
}

// Runs go once a key is available. A key in memory is used at once; after a refusal the user is
// asked without reading the keyring, which may still hold the refused key; otherwise the keyring
// is read, and the user is asked if it gives nothing usable.
void Browse_DaData::withKey(std::function<void()> go)
{
    if (!m_key.isEmpty() && !m_askKey) {
        go();
        return;
    }
    if (m_askKey) {
        m_afterKey = std::move(go);
        askKey(u"Сервис не принял ключ доступа."_s);
        return;
    }
    // The answer may arrive after the window is gone. go refers to the window as well, so it is
    // run or stored only after the check on self.
    QPointer<Browse_DaData> self(this);
    m_secrets->read(keyName(), [self, go = std::move(go)](const SecretStore::Outcome &o) mutable {
        if (!self)
            return;
        if (o.ok() && !o.secret.trimmed().isEmpty()) {
            self->m_key = o.secret.trimmed();
            go();
            return;
        }
        self->m_afterKey = std::move(go);
        // A read that succeeds with a blank secret is reported as not found, because its own
        // status would say that all went well.
        self->askKey(SecretStore::statusText(o.ok() ? SecretStore::Status::NotFound : o.status));
    });
}

// Opens the dialog without blocking and returns; the query goes on from the finished handler. The
// continuation must already be in m_afterKey when this is called.
void Browse_DaData::askKey(const QString &why)
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(u"DaDataKeyDialog"_s);
    dialog->setWindowTitle(u"Ключ доступа к сервису DaData"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(dialog);
    auto *label = new QLabel(why + u"\nВведите ключ доступа к сервису DaData:"_s, dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *entry = new QLineEdit(dialog);
    entry->setObjectName(u"KEY"_s);
    entry->setEchoMode(QLineEdit::Password);
    entry->setMinimumWidth(entry->fontMetrics().horizontalAdvance(QString(42, u'●')));
    layout->addWidget(entry);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(u"&1. Да"_s, QDialogButtonBox::AcceptRole);
    buttons->addButton(u"&2. Нет"_s, QDialogButtonBox::RejectRole);
    ok->setEnabled(false);
    layout->addWidget(buttons);
    connect(entry, &QLineEdit::textChanged, ok, [ok](const QString &t) { ok->setEnabled(!t.trimmed().isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(dialog, &QDialog::finished, this, [this, entry](int result) {
        if (result == QDialog::Accepted && !entry->text().trimmed().isEmpty()) {
            keyEntered(entry->text());
            return;
        }
        // Dismissing the dialog drops the waiting query and passes on an outcome marked cancelled.
        // queryDone then releases the buttons without showing a message. m_askKey is left as it
        // was, so after a refusal the next query asks again.
        m_afterKey = {};
        DaDataSearch::Outcome none;
        none.cancelled = true;
        queryDone(none, m_query->text());
    });
    dialog->open();
    entry->setFocus();
    Q_EMIT keyRequested();
}

// Keeps the key in memory first and continues without waiting for the keyring. A failed write
// therefore costs only the storage: the message appears, but the query still uses m_key.
void Browse_DaData::keyEntered(const QString &key)
{
    m_key = key.trimmed();
    m_askKey = false;
    QPointer<Browse_DaData> self(this);
    m_secrets->write(keyName(), m_key, [self](const SecretStore::Outcome &o) {
        if (self && !o.ok())
            showMessage(u"Ключ доступа не сохранён в системном хранилище паролей:|"_s
                        + SecretStore::statusText(o.status) + u"|Он будет использован только в этом окне."_s);
    });
    // exchange empties m_afterKey before the call, so the same continuation cannot run twice.
    if (auto go = std::exchange(m_afterKey, {}))
        go();
}

// Reads the widgets here and gives the job plain copies, so changing a filter during the search
// does not affect it.
void Browse_DaData::startWorker()
{
    DaDataSearch::Filters filters;
    filters.query = m_query->text();
    filters.region = m_region->currentData().toInt();
    filters.work = m_status->currentData().toInt();
    filters.form = m_form->checkedId();
    DaDataContact contact;
    contact.SAPIKEY = m_key;
    contact.LDEBUGCODEPAGE = DaDataClient::debugCodePage().value();
    // The waiting phase passes directly into the running phase before updateButtons, so the
    // buttons see one unbroken request.
    m_keyPending = false;
    m_running = true;
    updateButtons();
    // A new flag for each run means that cancelling an earlier search cannot stop this one.
    // options.cancel is a bare pointer into it, so the job captures shared to keep the flag alive
    // even after the window has gone.
    m_shared = std::make_shared<Shared>();
    std::shared_ptr<Shared> shared = m_shared;
    DaDataOptions options = m_options;
    options.cancel = &shared->cancel;
    const DayNumber known = m_registerDate;
    // Remembered because the user may choose another region later, while viewing and picking need
    // the one the rows were found with.
    m_queryRegion = filters.region;
    QPointer<Browse_DaData> self(this);
    BackgroundJob::run<DaDataSearch::Outcome>(
        [filters, contact, known, options, shared]() { return DaDataSearch::run(filters, contact, known, options); },
        [self, query = filters.query](DaDataSearch::Outcome outcome) {
            if (self)
                self->queryDone(outcome, query);
        });
}

// Common end of a search and of a dismissed key dialog. The flags are cleared first, because
// updateButtons further down reads them to enable the commands again.
void Browse_DaData::queryDone(const DaDataSearch::Outcome &outcome, const QString &query)
{
    m_running = false;
    m_keyPending = false;
    if (!outcome.cancelled) {
        for (const QString &m : outcome.messages)
            DaDataMessage(m);
    }
    // Forgetting the key and setting m_askKey makes the next withKey open the dialog. The refused
    // query is not repeated by itself.
    if (outcome.keyRefused) {
        m_key.clear();
        m_askKey = true;
    }
    // An outcome without a date keeps the one already known, which startWorker also passes to the
    // next search.
    if (outcome.registerDate)
        m_registerDate = outcome.registerDate;
    m_source.setRows(outcome.rows);
    list()->refresh();
    list()->toFirst();
    // Reports an empty result only when nothing else explains it: no message was shown, the run
    // was not cancelled and the key was not refused.
    if (outcome.rows.isEmpty() && outcome.messages.isEmpty() && !outcome.cancelled && !query.trimmed().isEmpty()
        && !outcome.keyRefused)
        DaDataMessage(DaDataSearch::nothingFound(query));
    m_info->setText(DaDataSearch::infoLine(m_source.rows().size(), m_registerDate));
    updateButtons();
    showCurrent();
    list()->setFocus();
    Q_EMIT queryFinished();
}

void Browse_DaData::cancelRequest()
{
    if (m_running)
        m_shared->cancel.store(true);
}

bool Browse_DaData::confirmClose()
{
    // Esc while the request runs cancels it; the window stays.
    if (m_running) {
        // This only raises the flag. m_running stays set until the job reports back through
        // queryDone, so closing is held off until then.
        cancelRequest();
        m_info->setText(u"Запрос отменяется ..."_s);
        return false;
    }
    return ListWindow::confirmClose();
}

void Browse_DaData::clearQuery()
{
    m_query->clear();
    paintQuery(false);
    m_query->setFocus();
}

void Browse_DaData::clearAll()
{
    if (isRequestRunning())
        return;
    m_query->clear();
    m_info->clear();
    // The rows are cleared before updateButtons and showCurrent, which then disable the row
    // commands and blank the detail fields.
    m_source.clear();
    list()->refresh();
    paintQuery(false);
    updateButtons();
    showCurrent();
    m_query->setFocus();
}

void Browse_DaData::viewCurrent()
{
    const std::optional<DaDataCompany> c = currentCompany();
    if (!c)
        return;
    // Works on a copy, so the region goes to the card without changing the row in the list. The
    // code is narrowed to eight bits and must stay below 256.
    DaDataCompany shown = *c;
    shown.DASRF = quint8(m_queryRegion);
    callProcedure(u"Form_DaData"_s, Request::View, shown, [this](const ProcedureResult &) { list()->setFocus(); });
}

void Browse_DaData::exportList()
{
    if (m_source.isEmpty())
        return;
    // Writes the complete list rather than the current row, and opens the file from the callback.
    writeCompanyExtract(m_xlsx, m_source.rows(), [](const QString &file) { ShellOpen(file); });
}

void Browse_DaData::pickCurrent()
{
    const std::optional<DaDataCompany> c = currentCompany();
    // Picking without a current company still closes the window, with a cancelled answer, so the
    // caller gets no record.
    if (!c) {
        finish(Response::Cancelled);
        return;
    }
    finish(Response::Completed, DaDataSearch::picked(*c, m_queryRegion));
}

void Browse_DaData::rowActivated(int)
{
    // Without this test, activating an empty list in pick mode would reach pickCurrent and close
    // the window as cancelled.
    if (m_source.isEmpty())
        return;
    if (isPickMode())
        pickCurrent();
    else
        viewCurrent();
}
