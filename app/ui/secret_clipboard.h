#pragma once

#include <QString>
#include <chrono>

class QMimeData;
class QWidget;

namespace cascalux::ui {

// How long a copied secret stays on the clipboard.
inline constexpr std::chrono::milliseconds kSecretClipboardLifetime{60000};

// The clipboard content of a secret (a private key, a recovery phrase): the text, marked so that
// the system keeps it to the clipboard. On Windows clipboard monitors, the clipboard history and
// the cloud clipboard are told to leave it alone; on Linux clipboard managers are given the
// password managers' hint.
QMimeData* secretMimeData(const QString& secret);

// Puts the secret on the clipboard, marked, and clears the clipboard after the lifetime if it
// still holds the secret: anything copied since is left alone.
void copySecretToClipboard(const QString& secret,
                           std::chrono::milliseconds lifetime = kSecretClipboardLifetime);

// copySecretToClipboard, and says so with the copy notice in the widget's window.
void copySecretWithNotice(const QWidget* from, const QString& secret);

} // namespace cascalux::ui
