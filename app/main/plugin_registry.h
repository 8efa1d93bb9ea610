#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <iosfwd>

namespace cascalux::app {

// The app-side halves of the platform plug-ins, registered one after another before the app
// starts. A registration that throws is reported with one console line and skipped; the
// others still register, and calls into the skipped plug-in fail later where they are made.
class PluginRegistry {
public:
    using Registration = std::function<void()>;

    void add(const QString& name, Registration registration);
    // Returns the names of the plug-ins that registered.
    QStringList registerAll(std::ostream& console) const;

private:
    struct Plugin {
        QString name;
        Registration registration;
    };
    QList<Plugin> plugins_;
};

} // namespace cascalux::app
