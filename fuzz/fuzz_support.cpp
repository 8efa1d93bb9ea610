/*
 * Sets up Qt once per fuzzer process and turns raw input bytes into one text or a list of texts.
 */
#include "fuzz/fuzz_support.h"

#include <QCoreApplication>

namespace cascalux::fuzz {

void startQt() {
    // Static because QCoreApplication keeps using argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "fuzzer";
    static char* argv[] = {name, nullptr};
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QCoreApplication application(argc, argv);
}

QString textOf(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QStringList textsOf(const uint8_t* data, size_t size) {
    QStringList texts;
    // Splitting gives at least one field: empty input yields one empty text, so a caller may take
    // the first unchecked.
    for (const QByteArray& field :
         QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
             .split('\0')) {
        texts.append(QString::fromUtf8(field));
    }
    return texts;
}

} // namespace cascalux::fuzz
