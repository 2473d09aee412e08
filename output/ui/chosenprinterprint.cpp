/*
 * Opens a print dialog and returns at once; the dialog's signals later start the printing or
 * report an empty outcome.
 */
#include "output/ui/chosenprinterprint.h"

#include <QPrintDialog>
#include <QPrinter>

#include "core/ui/reportprinting.h"

using namespace Qt::StringLiterals;

void PrintOnChosenPrinter(const ExportRequest &request, ExportDone done)
{
    // Shared, because the dialog holds only a raw pointer: the accepted handler keeps the printer
    // alive and passes it on to the print job.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    auto *dialog = new QPrintDialog(printer.get(), qobject_cast<QWidget *>(request.window.data()));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(u"Выберите принтер ..."_s);
    // Either signal ends the choice; `done` is called once.
    auto pending = std::make_shared<ExportDone>(std::move(done));
    // Exchanging with nullptr empties the shared callback, so a later signal finds nothing to
    // call.
    QObject::connect(dialog, &QDialog::accepted, dialog, [printer, request, pending]() {
        if (*pending)
            ReportPrinting::PrintOn(printer, request, std::exchange(*pending, nullptr));
    });
    QObject::connect(dialog, &QDialog::rejected, dialog, [pending]() {
        if (*pending)
            std::exchange(*pending, nullptr)(ExportOutcome{});
    });
    dialog->open();
}
