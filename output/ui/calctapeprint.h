#pragma once

#include <QList>

#include "output/calctapeengine.h"
#include "platform/result.h"

class QPrinter;

// Prints "Лента калькулятора" straight onto a printer, without preview.
namespace CalcTapePrint {

// True when the printer can print: a printer of the system, or a file.
bool isUsable(const QPrinter &printer);
Result<void> print(QPrinter &printer, const QList<CalcTapeEngine::TapeLine> &tape);

} // namespace CalcTapePrint
