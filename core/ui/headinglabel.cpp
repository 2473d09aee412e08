/*
 * Derives a bold, enlarged copy of the application font, once in the constructor and again before
 * each show event reaches QLabel.
 */
#include "core/ui/headinglabel.h"

#include <QApplication>

HeadingLabel::HeadingLabel(const QString &text, double factor, QWidget *parent) : QLabel(text, parent), m_factor(factor)
{
    applyFace();
}

void HeadingLabel::applyFace()
{
    QFont f = QApplication::font();
    f.setPointSizeF(f.pointSizeF() * m_factor);
    f.setBold(true);
    setFont(f);
}

void HeadingLabel::showEvent(QShowEvent *event)
{
    applyFace();
    QLabel::showEvent(event);
}
