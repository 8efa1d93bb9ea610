/*
 * Runs the stored registrations in the order they were added, and an exception from one does not
 * stop the next.
 */
#include "app/main/plugin_registry.h"

#include <exception>
#include <ostream>

namespace cascalux::app {

void PluginRegistry::add(const QString& name, Registration registration) {
    plugins_.append({name, std::move(registration)});
}

QStringList PluginRegistry::registerAll(std::ostream& console) const {
    QStringList registered;
    for (const Plugin& plugin : plugins_) {
        QString error;
        try {
            // The name is added only after the call has returned, so a throw leaves it out of the
            // result. An empty function throws as well and is reported like the others.
            plugin.registration();
            registered << plugin.name;
            continue;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
        // Reached only through one of the catch blocks, since a success has already gone on to the
        // next plug-in.
        console << "Failed to register plugin " << plugin.name.toStdString() << ": "
                << error.toStdString() << std::endl;
    }
    return registered;
}

} // namespace cascalux::app
