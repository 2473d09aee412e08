/*
 * Asks which mark to give and answers with a choice number; it changes no record itself. setUp()
 * reads the count and the present mark, then ties each button to finish() with its number, which
 * applyChoice() can turn into a mark.
 */
#include "core/ui/selectmark.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

SelectMark::SelectMark(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setPresentation(Presentation::TopLevel);
}

QPushButton *SelectMark::choiceButton(int choice) const
{
    // Choices count from 1 and the array from 0, so choice 6 is m_buttons[5].
    return choice >= 1 && choice <= 6 ? m_buttons[choice - 1] : nullptr;
}

int SelectMark::applyChoice(int choice, int mark)
{
    if (choice >= 1 && choice <= 4)
        return choice;
    // Inverting loses the kind of mark: 3 becomes 0, and inverting again gives 1.
    if (choice == 5)
        return mark == 0 ? 1 : 0;
    if (choice == 6)
        return 0;
    return mark;
}

bool SelectMark::setUp()
{
    // Text that is not a number reads as 0, meaning the current record only.
    const int count = param(0).trimmed().toInt();
    const int mark = param(1).trimmed().toInt();
    setCaption(count < 1 ? u"Изменить отметку для текущей записи в списке ?"_s
                         : u"Изменить отметку для выбранных в списке записей ( "_s + QString::number(count) + u" ) ?"_s);
    struct Choice
    {
        const char16_t *icon;
        const char16_t *text;
    };
    static const Choice choices[6] = {
        {u"Flag2.ico", u"Отметка 1"}, {u"Flag3.ico", u"Отметка 2"},        {u"Flag1.ico", u"Отметка 3"},
        {u"Flag4.ico", u"Отметка 4"}, {u"repeat.ico", u"Инверсия отметки"}, {u"uncheck.ico", u"Снять отметку"},
    };
    auto *layout = new QHBoxLayout(this);
    for (int i = 0; i < 6; ++i) {
        auto *b = new QPushButton(ProgramIcon::named(QString::fromUtf16(choices[i].icon)),
                                  QString::fromUtf16(choices[i].text), this);
        b->setObjectName(u"B%1"_s.arg(i + 1));
        connect(b, &QPushButton::clicked, this, [this, i] { finish(Response::Completed, i + 1); });
        layout->addWidget(b);
        m_buttons[i] = b;
    }
    // Inversion is offered only for a count of records, not for the current one alone.
    m_buttons[4]->setEnabled(count >= 1);
    if (mark != 0)
        m_buttons[5]->setFocus();
    else
        m_buttons[0]->setFocus();
    return true;
}

void SelectMark::keyPressEvent(QKeyEvent *event)
{
    // Focus follows the tab chain, so a disabled button is skipped.
    if (event->key() == Qt::Key_Right) {
        focusNextChild();
        return;
    }
    if (event->key() == Qt::Key_Left) {
        focusPreviousChild();
        return;
    }
    WindowProcedure::keyPressEvent(event);
}
