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

    // One filled box: the form's field number, its text as printed (the
    // lines of a wrapping box joined with "\n") and the rectangle the text
    // is drawn in (mm from the top left corner).
    struct Cell
    {
        int field = 0;
        QString text;
        QRectF rect;
        bool wrap = false;
    };

    static inline const QString DesignFont = QStringLiteral("MS Sans Serif");

    // The boxes that carry a document's data, hidden ones left out, with
    // their texts as draw() prints them in `family`.
    static QList<Cell> cells(const PaymentOrderLayout &order, const QString &family = {});
    // Appends the form with its texts to the page. The texts are fitted to
    // their boxes in the report family they will be drawn in (empty: the
    // designed font): a single line is made smaller, not below 6 pt, until it
    // fits its width; a wrapping text is made smaller until all its lines
    // lie inside the box, and one that 6 pt cannot hold is cut after the last
    // whole word that fits. Needs a QGuiApplication.
    static void draw(ReportPage &page, const PaymentOrderLayout &order, const QString &family = {});
};
