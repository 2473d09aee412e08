/*
 * Runs the printer choice and then the page set-up on one shared high-resolution QPrinter, made on
 * first use, so an accepted printer choice stays even when the page set-up is then cancelled.
 */
#include "defaultprinter.h"

#include <memory>

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

using namespace Qt::Literals::StringLiterals;

QPrinter &DefaultPrinter::printer()
{
    static std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

bool DefaultPrinter::setUp(QWidget *parent)
{
    QPrintDialog choose(&printer(), parent);
    choose.setWindowTitle(u"Настройка принтера"_s);
    choose.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (choose.exec() != QDialog::Accepted)
        return false;
    QPageSetupDialog page(&printer(), parent);
    return page.exec() == QDialog::Accepted;
}
