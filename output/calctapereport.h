#pragma once

#include <QList>

#include "output/calctapeengine.h"
#include "platform/reportpage.h"

// The printed tape "Лента калькулятора": the title, then one line per tape
// line, the operation (5 characters) and the value (26 characters) right
// aligned, on as many A4 pages as the lines need.
namespace CalcTapeReport {

QString title();
QList<ReportPage> pages(const QList<CalcTapeEngine::TapeLine> &tape);

} // namespace CalcTapeReport
