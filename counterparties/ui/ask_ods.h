#pragma once

#include "counterparties/ui/clientsheetwindow.h"

// Counterparties to and from a Calc spreadsheet ("Контрагенты из Libre Calc"):
// ODS by default; XLS through LibreOffice.
class Ask_ODS final : public ClientSheetWindow
{
    Q_OBJECT

public:
    explicit Ask_ODS(const ProcedureCall &call, QWidget *parent = nullptr);
};
