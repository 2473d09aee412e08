/*
 * Asks how many pages to show side by side and one under another. Each box is limited by itself
 * while typing, and accept() checks the two together when OK is pressed.
 */
#include "core/ui/askpagesacrossdown.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AskPagesAcrossDown::AskPagesAcrossDown(int across, int down, int pageCount, QWidget *parent)
    : QDialog(parent), m_pageCount(pageCount)
{
    setWindowTitle(u"Изменить отображение на экране"_s);
    m_across = new QSpinBox(this);
    m_down = new QSpinBox(this);
    for (QSpinBox *box : {m_across, m_down}) {
        // Set before the values, since a spin box cuts a value to the range it has at that moment.
        box->setRange(1, std::max(1, pageCount));
        box->setToolTip(u"Выберите количество страниц"_s);
    }
    m_across->setValue(across);
    m_down->setValue(down);
    auto *form = new QFormLayout;
    form->addRow(u" Слева направо "_s, m_across);
    form->addRow(u" Сверху вниз "_s, m_down);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(u"Нет"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &AskPagesAcrossDown::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

int AskPagesAcrossDown::across() const
{
    return m_across->value();
}

int AskPagesAcrossDown::down() const
{
    return m_down->value();
}

void AskPagesAcrossDown::accept()
{
    // Each number may fit while the grid does not: with 10 pages, 3 by 4 needs 12 and is refused,
    // 2 by 5 is accepted. On refusal the dialog stays open with the focus in the first box.
    if (m_pageCount < across() * down()) {
        m_across->setFocus();
        return;
    }
    QDialog::accept();
}
