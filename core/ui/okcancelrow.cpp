/*
 * Builds the closing button row of a dialog and returns both buttons with no signal connected, so
 * the caller decides what a click does. The object names OK and CANCEL let other code look the
 * buttons up.
 */
#include "core/ui/okcancelrow.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

OkCancelRow addOkCancelRow(QBoxLayout *layout, QWidget *parent, const QString &okTip, const QString &cancelTip)
{
    OkCancelRow row;
    auto *buttons = new QHBoxLayout;
    row.ok = new QPushButton(ProgramIcon::named(u"Ok.ico"_s), u"Да"_s, parent);
    row.ok->setObjectName(u"OK"_s);
    row.ok->setToolTip(okTip);
    row.ok->setDefault(true);
    row.cancel = new QPushButton(ProgramIcon::named(u"Cancel.ico"_s), u"Нет"_s, parent);
    row.cancel->setObjectName(u"CANCEL"_s);
    row.cancel->setToolTip(cancelTip);
    buttons->addStretch(1);
    buttons->addWidget(row.ok);
    buttons->addWidget(row.cancel);
    // `layout` becomes the owner of the nested row, so it is not deleted here.
    layout->addLayout(buttons);
    return row;
}
