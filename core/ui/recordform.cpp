/*
 * Helpers shared by record windows: the question before changes are dropped, the OK and cancel
 * buttons, and their view-only look.
 */
#include "core/ui/recordform.h"

#include <QPushButton>

#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

bool RecordForm::confirmDiscard(bool changed)
{
    if (!changed)
        return true;
    // Any answer but Yes keeps the window open.
    return ErrorManager::instance().throwMessage(10) == MessageAnswer::Yes;
}

RecordForm::Buttons RecordForm::makeOkCancel(QWidget *form, QHash<QString, QPushButton *> &byId)
{
    Buttons b;
    b.ok = new QPushButton(ProgramIcon::named(u"Ok.ico"_s), u"Да"_s, form);
    b.ok->setObjectName(u"OK"_s);
    b.ok->setToolTip(u"Выполнить операцию"_s);
    b.cancel = new QPushButton(ProgramIcon::named(u"Cancel.ico"_s), u"Нет"_s, form);
    b.cancel->setObjectName(u"CANCEL"_s);
    b.cancel->setToolTip(u"Отменить операцию"_s);
    byId.insert(u"OK"_s, b.ok);
    byId.insert(u"CANCEL"_s, b.cancel);
    return b;
}

// Only the look changes here: the cancel button keeps its object name and its id in the map made
// by makeOkCancel().
void RecordForm::showViewOnly(const Buttons &buttons)
{
    buttons.ok->hide();
    buttons.cancel->setText(u"Закрыть"_s);
    buttons.cancel->setDefault(true);
}
