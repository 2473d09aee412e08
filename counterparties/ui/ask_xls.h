#pragma once

#include "counterparties/ui/clientsheetwindow.h"

// Counterparties to and from an Excel workbook ("Контрагенты из MS Excel"):
// XLSX by default; XLS and DBF through LibreOffice.
class Ask_XLS final : public ClientSheetWindow
{
    Q_OBJECT

public:
    explicit Ask_XLS(const ProcedureCall &call, QWidget *parent = nullptr);
};
