/*
 * Offers the markers 0 to 35 as a grid of buttons and, apart from the window, paints a frame in
 * the colour of a marker. A click on a marker ends the window at once with that button's number;
 * there is no separate step to confirm.
 */
#include "core/ui/askcolor.h"

#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/markercolor.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

AskColor::AskColor(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setPresentation(Presentation::TopLevel);
}

QPushButton *AskColor::markerButton(int marker) const
{
    return marker >= 0 && marker <= 35 ? m_buttons[marker] : nullptr;
}

bool AskColor::setUp()
{
    setCaption(u"Выбор маркера"_s);
    int given = 0;
    // A payload that is absent or not exactly an int leaves 0, and then no marker button is given
    // the focus.
    if (const int *m = std::any_cast<int>(&payload()))
        given = *m;
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    for (int i = 0; i <= 35; ++i) {
        auto *b = new QPushButton(this);
        b->setObjectName(u"B%1"_s.arg(i, 2, 10, QChar(u'0')));
        b->setMinimumSize(44, 32);
        if (i == 0) {
            b->setIcon(ProgramIcon::named(u"cut.ico"_s));
            b->setToolTip(u"Очистить"_s);
        } else {
            b->setText(u"%1"_s.arg(i, 2, 10, QChar(u'0')));
            const QColor c = Markers::toQColor(Markers::MarkerColor(i, 1));
            // Keeps the number readable on its colour. Lightness runs from 0 to 255, so 100 gets
            // white text and 200 black.
            const QColor text = c.lightness() < 128 ? Qt::white : Qt::black;
            b->setStyleSheet(u"QPushButton { background: %1; color: %2; }"_s.arg(c.name(), text.name()));
        }
        connect(b, &QPushButton::clicked, this, [this, i] { finish(Response::Completed, i); });
        // Six buttons to a row: marker 8 lands in row 1, column 2, both counted from 0.
        grid->addWidget(b, i / 6, i % 6);
        m_buttons[i] = b;
    }
    layout->addLayout(grid);
    m_cancel = new QPushButton(ProgramIcon::named(u"Cancel.ico"_s), u"Отменить"_s, this);
    m_cancel->setToolTip(u"Отказаться от выбора маркера"_s);
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(Response::Cancelled); });
    layout->addWidget(m_cancel);
    if (given >= 1 && given <= 35)
        m_buttons[given]->setFocus();
    return true;
}

void SetMarkerColors(QFrame *box, int marker)
{
    if (!box)
        return;
    const QColor fill = Markers::toQColor(Markers::MarkerColor(marker, 1));
    box->setFrameShape(QFrame::Box);
    // An invalid colour still has the name #000000, so without this check the box would be painted
    // black instead of left unfilled.
    box->setStyleSheet(fill.isValid() ? u"QFrame { background: %1; border: 1px solid #808080; }"_s.arg(fill.name())
                                      : u"QFrame { border: 1px solid #808080; }"_s);
    box->show();
}
