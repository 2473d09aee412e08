#pragma once

#include <functional>
#include <memory>

// What a window owns of the data layer (its table managers and its copy of
// the current setting variant). The window base knows no table: the core
// library fills this interface and registers a factory at start-up.
class WindowResources
{
public:
    virtual ~WindowResources() = default;
};

using WindowResourcesFactory = std::function<std::unique_ptr<WindowResources>()>;
