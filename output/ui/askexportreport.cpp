/*
 * Lets the user choose format, pages, target and viewing mode, and starts the matching export.
 * AskExportModel holds the state: a widget's signal writes one value into it, and showAll() then
 * copies the whole model back to the widgets, as one choice can change others. m_updating keeps
 * signals raised by that refresh from being taken for user input. accept() checks the target,
 * stores the choices and passes a filled request to the exporter named by the model. The
 * completion callback is moved out of m_done before it is called or handed on, so it is used once.
 */
#include "output/ui/askexportreport.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include "output/exportfilehelpers.h"
#include "platform/messagebox.h"

using namespace Qt::StringLiterals;

namespace {
// Makes one radio button per pair, with the number as its id in the group. The buttons start
// without a parent and get one when their layout is installed in a widget, so the layout passed in
// must end up inside the dialog. `owner` owns just the group.
QButtonGroup *radioGroup(QWidget *owner, QLayout *layout, const QList<std::pair<int, QString>> &buttons)
{
    auto *group = new QButtonGroup(owner);
    for (const auto &[id, text] : buttons) {
        auto *radio = new QRadioButton(text);
        group->addButton(radio, id);
        layout->addWidget(radio);
    }
    return group;
}

// Gives null when the group has no button with this id.
QRadioButton *radio(QButtonGroup *group, int id)
{
    return qobject_cast<QRadioButton *>(group->button(id));
}
} // namespace

// The widgets are built without values and the signals are connected afterwards. The closing
// showAll() then fills everything from the model, so there is no separate code for the initial
// state.
AskExportReport::AskExportReport(const ExportRequest &request, ExportDone done, QWidget *parent)
    : QDialog(parent), m_model(int(request.pages.size()), request.currentPage, request.kind), m_request(request),
      m_done(std::move(done))
{
    setWindowTitle(u"Выполнить экспорт отчета ?"_s);
    auto *layout = new QVBoxLayout(this);

    m_tabs = new QTabBar;
    // Tabs are added in model order starting at TabWord, which lets the rest of the class convert
    // with index = tab - 1.
    for (int tab = AskExportModel::TabWord; tab <= AskExportModel::TabPrinter; ++tab)
        m_tabs->addTab(AskExportModel::tabCaption(tab));
    m_tabs->setExpanding(false);
    layout->addWidget(m_tabs);

    auto *choices = new QHBoxLayout;
    auto *formatBox = new QGroupBox(u"Формат файла"_s);
    auto *formatLayout = new QVBoxLayout(formatBox);
    // The labels of positions 1 and 3 depend on the tab, so they stay empty until showAll() asks
    // the model for them.
    m_formats = radioGroup(this, formatLayout, {{1, QString()}, {2, u"PDF"_s}, {3, QString()}});
    formatLayout->addStretch();
    choices->addWidget(formatBox);

    auto *pageBox = new QGroupBox(u" Страницы "_s);
    auto *pageLayout = new QGridLayout(pageBox);
    auto *pageRadios = new QVBoxLayout;
    m_pages = radioGroup(this, pageRadios,
                         {{1, u"ВСЕ"_s}, {2, u"Текущая"_s}, {3, u"Диапазон"_s}, {4, u"Четные"_s}, {5, u"Нечетные"_s}});
    // The radio column spans both grid rows, leaving column 1 for the first page above the last
    // page.
    pageLayout->addLayout(pageRadios, 0, 0, 2, 1);
    m_first = new QSpinBox;
    m_last = new QSpinBox;
    for (QSpinBox *spin : {m_first, m_last}) {
        spin->setAlignment(Qt::AlignRight);
        // Five digits, as many pages as a report can hold.
        spin->setMaximum(99999);
        // The width is fixed while the maximum is still five digits. showAll() later narrows the
        // range to the real page count, which would otherwise make the fields' size hint smaller.
        spin->setMinimumWidth(spin->sizeHint().width());
    }
    pageLayout->addWidget(m_first, 0, 1, Qt::AlignTop);
    pageLayout->addWidget(m_last, 1, 1, Qt::AlignTop);
    choices->addWidget(pageBox);
    layout->addLayout(choices);

    auto *folderBox = new QGroupBox(u" Папка и имя файла "_s);
    auto *folderLayout = new QVBoxLayout(folderBox);
    auto *folderRadios = new QHBoxLayout;
    m_folders = radioGroup(this, folderRadios,
                           {{1, u"TEMP"_s}, {2, u"Документы"_s}, {3, u"Рабочий стол"_s}, {4, u"Файл"_s}});
    folderRadios->addStretch();
    folderLayout->addLayout(folderRadios);
    auto *nameRow = new QHBoxLayout;
    m_name = new QLineEdit;
    m_name->setMaxLength(256);
    m_name->setMinimumWidth(m_name->fontMetrics().horizontalAdvance(u'0') * 48);
    m_choose = new QPushButton(u"Выбрать"_s);
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_choose);
    folderLayout->addLayout(nameRow);
    layout->addWidget(folderBox);

    auto *viewRow = new QHBoxLayout;
    viewRow->addWidget(new QLabel(u"Просмотр"_s));
    m_views = radioGroup(this, viewRow, {{0, u"Вопрос"_s}, {1, u"Да"_s}, {2, u"Нет"_s}});
    viewRow->addStretch();
    layout->addLayout(viewRow);

    auto *buttons = new QDialogButtonBox;
    QPushButton *yes = buttons->addButton(u"Да"_s, QDialogButtonBox::AcceptRole);
    buttons->addButton(u"Нет"_s, QDialogButtonBox::RejectRole);
    yes->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &AskExportReport::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AskExportReport::reject);

    // currentChanged also fires when showAll() selects the tab, hence the guard. Index 0 becomes
    // tab 1.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (m_updating)
            return;
        m_model.setTab(index + 1);
        showAll();
    });
    // idClicked comes from clicks and not from setChecked(), so the radio groups need no
    // m_updating guard.
    connect(m_formats, &QButtonGroup::idClicked, this, [this](int id) {
        m_model.setFormat(id);
        showAll();
    });
    connect(m_pages, &QButtonGroup::idClicked, this, [this](int id) {
        m_model.setPageChoice(id);
        showAll();
    });
    connect(m_folders, &QButtonGroup::idClicked, this, [this](int id) {
        m_model.setFolder(id);
        showAll();
    });
    // The view choice affects no other widget, so no refresh follows.
    connect(m_views, &QButtonGroup::idClicked, this, [this](int id) { m_model.setView(id); });
    // valueChanged fires for setValue() too, and for a range change that clamps the value. Without
    // the guard a half-finished refresh would write such values back into the model.
    connect(m_first, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_updating)
            return;
        m_model.setFirstPage(value);
        showAll();
    });
    connect(m_last, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_updating)
            return;
        m_model.setLastPage(value);
        showAll();
    });
    // The model keeps the path with forward slashes and the field shows it in native form. On
    // Windows a typed C:\Temp\a is stored as C:/Temp/a.
    connect(m_name, &QLineEdit::editingFinished, this, [this]() {
        m_model.setName(QDir::fromNativeSeparators(m_name->text()));
        showAll();
    });
    connect(m_choose, &QPushButton::clicked, this, &AskExportReport::chooseFile);

    showAll();
}

AskExportReport::~AskExportReport()
{
    // A window closed without an answer counts as "Нет".
    if (m_done)
        finishWith(ExportOutcome{});
}

void AskExportReport::start(const ExportRequest &request, ExportDone done)
{
    // Without a widget as the request's window the dialog has no parent, and WA_DeleteOnClose
    // alone frees it.
    QWidget *parent = qobject_cast<QWidget *>(request.window.data());
    auto *dialog = new AskExportReport(request, std::move(done), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->open();
}

QRadioButton *AskExportReport::formatButton(int position) const
{
    return radio(m_formats, position);
}

QRadioButton *AskExportReport::pageButton(int choice) const
{
    return radio(m_pages, choice);
}

QRadioButton *AskExportReport::folderButton(int folder) const
{
    return radio(m_folders, folder);
}

QRadioButton *AskExportReport::viewButton(int view) const
{
    return radio(m_views, view);
}

// Copies the model to the widgets. The model must return ids that exist in the groups (format 1 to
// 3, page choice 1 to 5, folder 1 to 4, view 0 to 2), because the buttons found are used at once.
void AskExportReport::showAll()
{
    m_updating = true;
    m_tabs->setCurrentIndex(m_model.tab() - 1);
    for (int position = 1; position <= 3; ++position)
        formatButton(position)->setText(m_model.formatLabel(position));
    formatButton(m_model.format())->setChecked(true);
    pageButton(m_model.pageChoice())->setChecked(true);
    for (int choice = 1; choice <= 5; ++choice)
        pageButton(choice)->setEnabled(m_model.isPageChoiceEnabled());
    // A report with no pages still gets an upper limit of 1, which keeps the range from ending
    // below its first page.
    const int pages = qMax(1, m_model.pageCount());
    // Ranges go before values because setValue() clamps to the current range: with an old range of
    // 1 to 3, a page 5 set first would end up as 3.
    m_first->setRange(1, m_model.firstPageMaximum());
    m_last->setRange(m_model.lastPageMinimum(), pages);
    m_first->setValue(m_model.firstPage());
    m_last->setValue(m_model.lastPage());
    m_first->setEnabled(m_model.isRangeEnabled());
    m_last->setEnabled(m_model.isRangeEnabled());
    folderButton(m_model.folder())->setChecked(true);
    m_name->setText(QDir::toNativeSeparators(m_model.name()));
    viewButton(m_model.view())->setChecked(true);
    m_updating = false;
}

void AskExportReport::chooseFile()
{
    // The typed name is taken over first, so the proposal is worked out with the field's current
    // text in the model.
    m_model.setName(QDir::fromNativeSeparators(m_name->text()));
    auto *dialog = new QFileDialog(this, u"Выберите файл для экспорта отчета ..."_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(AskExportModel::fileFilters());
    dialog->selectNameFilter(m_model.selectedFilter());
    const QString proposed = m_model.proposedFile();
    // The proposal is split so that the dialog opens in its folder with the name filled in:
    // /tmp/a.pdf gives /tmp and a.pdf.
    dialog->setDirectory(QFileInfo(proposed).absolutePath());
    dialog->selectFile(QFileInfo(proposed).fileName());
    // Cancelling the file dialog doesn't emit fileSelected, so the model then stays as it is.
    connect(dialog, &QFileDialog::fileSelected, this, &AskExportReport::fileChosen);
    dialog->open();
}

void AskExportReport::fileChosen(const QString &fileName)
{
    m_model.chooseFile(fileName);
    showAll();
}

void AskExportReport::accept()
{
    // The field is read again in case its text hasn't reached the model yet, and the refresh shows
    // the name as the model keeps it.
    m_model.setName(QDir::fromNativeSeparators(m_name->text()));
    showAll();
    // An empty string means the target is usable. Otherwise the dialog stays open with m_done
    // still set, so the user can correct the name and try again.
    if (const QString problem = m_model.checkTarget(); !problem.isEmpty()) {
        showMessage(problem, ExportErrorCaption());
        return;
    }
    if (m_model.needsOverwriteQuestion() &&
        !askYesNo(u"Файл "_s + QDir::toNativeSeparators(m_model.targetFile()) + u" уже существует.|Заменить его ?"_s))
        return;
    // Reached once the target has passed and any overwrite question was answered with yes, so
    // refused attempts leave the stored choices alone.
    m_model.store();

    // Starting from the original request keeps the fields the dialog doesn't offer, such as the
    // pages and the title.
    ExportRequest request = m_request;
    const AskExportModel::ExportCall call = m_model.exportCall();
    request.kind = call.kind;
    request.target = m_model.targetBase();
    request.firstPage = m_model.firstPage();
    request.lastPage = m_model.lastPage();
    request.pageChoice = m_model.pageChoice();
    request.openMode = m_model.view();
    // The exporter takes over the callback, and the dialog closes before the export starts.
    // Clearing m_done stops the destructor from reporting a second, empty outcome.
    ExportDone done = std::move(m_done);
    m_done = nullptr;
    QDialog::accept();
    ReportExporters::instance().run(call.exporter, request, std::move(done));
}

void AskExportReport::reject()
{
    QDialog::reject();
    finishWith(ExportOutcome{});
}

// The callback moves to a local variable first. If it leads back here or to the destructor, m_done
// is already empty and nothing runs twice.
void AskExportReport::finishWith(const ExportOutcome &outcome)
{
    if (!m_done)
        return;
    ExportDone done = std::move(m_done);
    m_done = nullptr;
    done(outcome);
}
