/*
 * Asks for a page number and hands it back through page() once the dialog has been accepted; the
 * spin box itself keeps the number within the report.
 */
#include "core/ui/askjumptopage.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AskJumpToPage::AskJumpToPage(int currentPage, int pageCount, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(u"Переход на страницу"_s);
    m_page = new QSpinBox(this);
    // The range must come before the value: a new spin box ends at 99 and would cut page 150 down
    // to 99. A page count of 0 still gives the valid range 1 to 1.
    m_page->setRange(1, std::max(1, pageCount));
    m_page->setValue(currentPage);
    auto *form = new QFormLayout;
    form->addRow(u"Страница"_s, m_page);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(u"Нет"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

int AskJumpToPage::page() const
{
    return m_page->value();
}
