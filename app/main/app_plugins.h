#pragma once

#include "app/main/plugin_registry.h"

namespace cascalux::app {

// The four app-side plug-ins, in their order: secure store, application-support paths,
// preferences, URL opening.
PluginRegistry appPlugins();

} // namespace cascalux::app
