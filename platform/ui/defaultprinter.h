#pragma once

class QPrinter;
class QWidget;

// The program-wide default printer: one QPrinter that the printer set-up
// command adjusts and that reports start from.
class DefaultPrinter final
{
public:
    static QPrinter &printer();
    // The printer choice and then the page set-up of the default printer.
    // False when the user cancelled.
    static bool setUp(QWidget *parent);
};
