#pragma once

#include <any>
#include <functional>

#include <QPointer>
#include <QString>
#include <QStringList>

class WindowProcedure;

// The request a caller hands to a form or picker (what the original design
// kept in per-thread values) and the answer it gets back.
namespace Request {
constexpr int None = 0;
constexpr int Insert = 1;
constexpr int Change = 2;
constexpr int Delete = 3;
constexpr int Select = 4;
constexpr int View = 6;
}

namespace Response {
constexpr int Completed = 1;
constexpr int Cancelled = 2;
}

struct ProcedureResult
{
    int response = Response::Cancelled;
    // The record or value chosen or written (the caller knows its type).
    std::any value;
};

using Completion = std::function<void(const ProcedureResult &)>;

struct ProcedureCall
{
    QString name;
    QStringList params;          // up to three text parameters
    int request = Request::None;
    int vcrRequest = 0;          // record navigation request of forms
    std::any payload;            // the record buffer handed to a form or picker
    QPointer<WindowProcedure> caller;   // disabled while the called window is open
    // Comes back to the front with its focus when the called window closes:
    // the caller, else the window the user was in when this one started.
    QPointer<WindowProcedure> opener;
    Completion completion;       // runs when the called window has closed
};
