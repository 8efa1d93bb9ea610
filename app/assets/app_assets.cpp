#include "app/assets/app_assets.h"

#include <QFile>
#include <stdexcept>

namespace cascalux::app {

QString readAppAsset(const QString& path) {
    QFile file(QStringLiteral(":/") + path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("app asset not found: " + path.toStdString());
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace cascalux::app
