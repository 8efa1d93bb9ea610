#include "app/ui/secret_clipboard.h"

#include "app/ui/clipboard.h"
#include "app/ui/notices.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QtEndian>

namespace cascalux::ui {

namespace {

// Qt's Windows clipboard registers the format named in such a MIME type and hands it the bytes
// as they are.
QString windowsFormat(const char* name) {
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(name));
}

QByteArray dword(quint32 value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The timer keeps only a digest of the secret, to recognise it on the clipboard.
QByteArray digestOf(const QString& text) {
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

QMimeData* secretMimeData(const QString& secret) {
    auto* data = new QMimeData;
    data->setText(secret);
    data->setData(windowsFormat("ExcludeClipboardContentFromMonitorProcessing"), dword(0));
    data->setData(windowsFormat("CanIncludeInClipboardHistory"), dword(0));
    data->setData(windowsFormat("CanUploadToCloudClipboard"), dword(0));
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    return data;
}

void copySecretToClipboard(const QString& secret, std::chrono::milliseconds lifetime) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(secretMimeData(secret));
    QTimer::singleShot(lifetime, clipboard, [clipboard, digest = digestOf(secret)] {
        if (digestOf(clipboard->text()) == digest) {
            clipboard->clear();
        }
    });
}

void copySecretWithNotice(const QWidget* from, const QString& secret) {
    copySecretToClipboard(secret);
    showNotice(from, kCopiedNotice);
}

} // namespace cascalux::ui
