#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include "platform/reportpage.h"

struct PaymentOrderLayout;

// Draws one payment order onto an A4 portrait page in millimetres, laid out
// as form 0401060: 180 mm wide from 20 mm, the field grid with its labels,
// "0401060" in its box at the top right, the bank's "Поступ. в банк плат."
// and "Списано со сч. плат." at the top left, the budget line 104-110, the
// purpose, the signatures with М.П. and "Отметки банка". Texts are in the
// report's designed font ("MS Sans Serif"); the engine gives them the report
// font and the line thickness when the page is closed.
class PaymentOrderPage
{
public:
    static constexpr double Left = 20.0;
    static constexpr double Right = 200.0;

    // One filled box: the form's field number, its text as printed and the
    // rectangle the text is drawn in (mm from the top left corner).
    struct Cell
    {
        int field = 0;
        QString text;
        QRectF rect;
        bool wrap = false;
    };

    static inline const QString DesignFont = QStringLiteral("MS Sans Serif");

    // The boxes that carry a document's data, hidden ones left out.
    static QList<Cell> cells(const PaymentOrderLayout &order);
    // Appends the form with its texts to the page. Needs a QGuiApplication
    // (single-line texts are measured and made smaller when they would not
    // fit their box).
    static void draw(ReportPage &page, const PaymentOrderLayout &order);
};
