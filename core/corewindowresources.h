#pragma once

#include <memory>

#include "core/setup.h"
#include "core/tablemanagers.h"
#include "platform/ui/windowresources.h"

// What every window owns of the data layer: its own table managers (record
// buffers and positions of its own) and its own copy of the current setting
// variant. The setting variant is loaded on first use; a window that changes
// which variant is current reloads it.
class CoreWindowResources final : public WindowResources
{
public:
    CoreWindowResources();
    ~CoreWindowResources() override;

    TableManagers &tables() { return m_tables; }
    // The window's SetUp buffer, loaded by LoadCurrentSetup on first use.
    SetUp &setUp();
    void reloadSetUp();

    static std::unique_ptr<WindowResources> create();

private:
    TableManagers m_tables;
    SetUp m_setUp;
    bool m_setUpLoaded = false;
};
