/*
 * Gives a window its tables and loads its setting variant on demand.
 */
#include "core/corewindowresources.h"

#include "core/loadcurrentsetup.h"
#include "core/programstartup.h"

CoreWindowResources::CoreWindowResources()
{
    m_tables.setListFormatPath(lfPath());
}

CoreWindowResources::~CoreWindowResources() = default;

SetUp &CoreWindowResources::setUp()
{
    if (!m_setUpLoaded)
        reloadSetUp();
    return m_setUp;
}

void CoreWindowResources::reloadSetUp()
{
    // Refills the same buffer, so references handed out by setUp() stay valid and show the new
    // values.
    LoadCurrentSetup(m_tables, m_setUp);
    m_setUpLoaded = true;
}

std::unique_ptr<WindowResources> CoreWindowResources::create()
{
    return std::make_unique<CoreWindowResources>();
}
