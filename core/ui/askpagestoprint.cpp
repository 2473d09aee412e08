/*
 * Edits the page selection of a print preview. The fields are filled from the model when the
 * dialog is built and written back only in accept(), so everything in between touches the widgets
 * alone. The window's place is fetched at the end of the constructor and stored in done(). The
 * model is held by reference and must outlive the dialog.
 */
#include "core/ui/askpagestoprint.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/reportpreviewmodel.h"
#include "platform/ui/windowplacement.h"

using namespace Qt::StringLiterals;

namespace {
// The fetch and the update must use the same name, or the stored place would not be found again.
const QString PlaceName = u"_PreviewAskPagesWindow_"_s;
}

AskPagesToPrint::AskPagesToPrint(ReportPreviewModel &model, QWidget *parent) : QDialog(parent), m_model(model)
{
    setWindowTitle(u"Печать выбранных страниц"_s);
    auto *label = new QLabel(u"Страницы &для печати"_s, this);
    m_pages = new QLineEdit(this);
    m_pages->setMaxLength(255);
    label->setBuddy(m_pages);
    m_odd = new QCheckBox(u"Нечетные (1, 3, 5, ...)"_s, this);
    m_even = new QCheckBox(u"Четные (2, 4, 6, ...)"_s, this);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    QPushButton *reset = buttons->addButton(u"Сброс"_s, QDialogButtonBox::ResetRole);
    buttons->addButton(u"Нет"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &AskPagesToPrint::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A button with the reset role triggers neither accepted nor rejected, so it needs its own
    // connection and leaves the dialog open. For a report of 12 pages it shows "1-12" with both
    // boxes checked.
    connect(reset, &QPushButton::clicked, this, [this]() {
        // The defaults are shown; the model takes them only on OK.
        m_pages->setText(u"1-%1"_s.arg(m_model.pageCount()));
        m_odd->setChecked(true);
        m_even->setChecked(true);
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pages);
    layout->addWidget(new QLabel(u"Диапазон страниц (например: 2-5)"_s, this));
    layout->addWidget(new QLabel(u"Набор страниц (например: 2,6,9)"_s, this));
    layout->addWidget(m_odd);
    layout->addWidget(m_even);
    layout->addWidget(buttons);
    showValues();
    m_placed = WindowPlacement::FetchWindow(PlaceName, this);
}

void AskPagesToPrint::showValues()
{
    m_pages->setText(m_model.pagesToPrint());
    m_odd->setChecked(m_model.oddPages());
    m_even->setChecked(m_model.evenPages());
}

void AskPagesToPrint::accept()
{
    // The model is updated before the dialog closes, so a caller waiting for the result already
    // finds the new selection.
    m_model.setPagesToPrint(m_pages->text(), m_odd->isChecked(), m_even->isChecked());
    QDialog::accept();
}

// QDialog sends both accept() and reject() through here, so the place is kept whichever way the
// user answers.
void AskPagesToPrint::done(int result)
{
    // "Нет" leaves the model as the dialog found it.
    WindowPlacement::UpdateWindow(PlaceName, this);
    QDialog::done(result);
}
