#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "counterparties/dadataclient.h"

class XlsxExportClass;

// The company extract: the companies of a search, one row each, as a
// workbook in the temporary folder ("Запрос выписки из ЕГРЮЛ / ЕГРИП"),
// handed to `open` once written whole. False when nothing was written (no
// rows, or the workbook failed and said so).
bool writeCompanyExtract(XlsxExportClass &xlsx, const QList<DaDataCompany> &rows,
                         const std::function<void(const QString &)> &open);
