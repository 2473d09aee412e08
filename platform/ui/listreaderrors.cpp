/*
 * Connects a list model's read failures to the error manager, choosing the message number first
 * and letting one failure per connection through.
 */
#include "platform/ui/listreaderrors.h"

#include <QTimer>

#include "platform/errormanager.h"
#include "platform/runtimeerrors.h"
#include "platform/ui/windowedlistmodel.h"

namespace {

// The message of the error manager's table for a read that failed.
Error shownError(Error error)
{
    if (error.code == RuntimeError::FileCorrupt || error.code == RuntimeError::BadFileStructure)
        error.messageNo = 26;
    else if (!error.messageNo)
        error.messageNo = 1;
    return error;
}

} // namespace

void reportListReadErrors(WindowedListModel *model)
{
    // Shared with the handler, so the flag lives as long as the connection does.
    auto shown = std::make_shared<bool>(false);
    QObject::connect(model, &WindowedListModel::readFailed, model, [model, shown](const Error &error) {
        if (*shown)
            return;
        *shown = true;
        // Runs from the event loop after the failed read has returned; with the model as context,
        // the call is dropped if the model is destroyed first.
        QTimer::singleShot(0, model, [error = shownError(error)] { ErrorManager::instance().throwError(error); });
    });
}
