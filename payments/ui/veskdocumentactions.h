#pragma once

#include <functional>
#include <optional>

#include "core/vesk.h"
#include "platform/table.h"

class TableManagers;
class WindowProcedure;
struct ProcedureResult;
struct SetUp;

// The document commands a list of payment documents offers, shared by the
// document list and the archive by counterparty: insert (a copy of the
// current document with "Копия"), change, view and delete through the form,
// the wiring the form asks for after an insert or a change, the wiring
// dialog and the marks. The window says which document is current and how
// it reads its rows again afterwards.
class VeskDocumentActions
{
public:
    using Current = std::function<std::optional<TableRow<Vesk>>()>;
    // Reads the list again, showing `shown` when given (the document the
    // form stored).
    using Reread = std::function<void(const std::optional<TableRow<Vesk>> &shown)>;

    VeskDocumentActions(WindowProcedure &window, Current current, Reread reread);

    void insertDocument();
    void copyDocument();
    void changeDocument();
    void viewDocument();
    void deleteDocument();
    void wireDocument();
    void markDocument();

private:
    TableManagers &tables();
    ::SetUp &setUpBuffer();
    void openForm(int request, const TableRow<Vesk> &row, bool copy);
    void afterForm(int request, const ProcedureResult &result);

    WindowProcedure &m_window;
    Current m_current;
    Reread m_reread;
    bool m_copyRequest = false;
};
