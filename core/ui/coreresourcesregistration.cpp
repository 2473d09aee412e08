/*
 * Hands WindowProcedure the CoreWindowResources factory, through which windows obtain their
 * resources.
 */
#include "core/ui/coreresourcesregistration.h"

#include "core/corewindowresources.h"
#include "platform/ui/windowprocedure.h"

void registerCoreWindowResources()
{
    WindowProcedure::setResourcesFactory(&CoreWindowResources::create);
}
