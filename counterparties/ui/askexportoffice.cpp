/*
 * Collects a file name for the export and passes it on, doing no export work itself. The
 * constructor keeps the number from the call, setUp() builds the name field and its buttons, and
 * lookupFile() can replace the name from a save dialog. accept() then closes the window and
 * launches ExportOffice with both values.
 */
#include "counterparties/ui/askexportoffice.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "counterparties/exportofficefile.h"
#include "platform/ui/launcher.h"
#include "core/ui/okcancelrow.h"
#include "platform/ui/programicon.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

AskExportOffice::AskExportOffice(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::OneWindow);
    setPresentation(Presentation::TopLevel);
    setKeepsPlace(false);
    setHighlightsFocus(true);
    setHelpTopic(u"SaveDB.htm"_s);
    // A call without parameters leaves an empty text here, which accept() turns into 0.
    m_number = call.params.value(0);
}

bool AskExportOffice::setUp()
{
    setCaption(u"Сохранить данные в файл для Tarv Kavo Xol ?"_s);
    auto *layout = new QVBoxLayout(this);
    auto *prompt = new QLabel(u"Укажите имя файла"_s, this);
    layout->addWidget(prompt);
    auto *row = new QHBoxLayout;
    m_file = new QLineEdit(ExportOfficeFile::defaultFileName(GetWorkDate()), this);
    m_file->setObjectName(u"LOC:EXNAME"_s);
    m_file->setMaxLength(255);
    m_file->setMinimumWidth(m_file->fontMetrics().horizontalAdvance(QString(50, u'x')));
    prompt->setBuddy(m_file);
    m_lookup = new QPushButton(ProgramIcon::named(u"Openfold.ico"_s), QString(), this);
    m_lookup->setObjectName(u"LOOKUPFILE"_s);
    m_lookup->setToolTip(u"Выбор файла для записи"_s);
    row->addWidget(m_file, 1);
    row->addWidget(m_lookup);
    layout->addLayout(row);

    const OkCancelRow buttons = addOkCancelRow(layout, this);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;

    connect(m_lookup, &QPushButton::clicked, this, &AskExportOffice::lookupFile);
    connect(m_ok, &QPushButton::clicked, this, &AskExportOffice::accept);
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(Response::Cancelled); });
    m_file->setFocus();
    return true;
}

// A name given through setChosenFile() goes ahead of the dialog and is kept, so pressing the
// button again gives the same name.
void AskExportOffice::lookupFile()
{
    QString chosen = m_chosen;
    if (chosen.isEmpty())
        chosen = QFileDialog::getSaveFileName(this, u"Укажите имя файла"_s, m_file->text().trimmed(),
                                              u"Save Tarv Office (????????.qvo);;Все файлы (*)"_s);
    // An empty answer keeps the name there was.
    if (!chosen.isEmpty())
        m_file->setText(QDir::toNativeSeparators(chosen));
}

// The number goes through toLongLong(), so " 12 " is passed on as "12", while an empty or
// non-numeric text is passed on as "0".
void AskExportOffice::accept()
{
    // The name is not checked here: the export says why a name cannot be written.
    const QStringList params{m_file->text(), QString::number(m_number.trimmed().toLongLong())};
    // The parameters were read from the field above, before finish() ends the window, so the
    // launch below no longer depends on its widgets.
    finish(Response::Completed);
    Launcher::instance().start(u"ExportOffice"_s, params);
}
