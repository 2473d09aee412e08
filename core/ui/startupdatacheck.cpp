/*
 * Runs the data file check as a background job and hands its result to a second callback, which
 * speaks up only on failure.
 */
#include "core/ui/startupdatacheck.h"

#include "core/backgroundjob.h"
#include "core/datafilecheck.h"
#include "platform/errormanager.h"

void checkDataFileInBackground()
{
    BackgroundJob::run<Result<void>>([] { return checkPaymentsFile(); },
                                     [](Result<void> checked) {
                                         if (!checked)
                                             ErrorManager::instance().throwError(checked.error());
                                     });
}
