#include "core/ui/coreprocedures.h"

#include "platform/ui/launcher.h"

using namespace Qt::Literals::StringLiterals;

void registerCoreProcedures()
{
    // Each core window that the frame or another window starts by name is
    // registered here. The frame shows a command disabled while its
    // procedure is missing. The print preview is started by the reports
    // themselves, not by name.
    [[maybe_unused]] Launcher &l = Launcher::instance();
}
