#pragma once

#include "app/screens/nido/hash_recovery.h"
#include "app/ui/dialog.h"

#include <QPointer>

class QLabel;
class QProgressBar;

namespace cascalux::nido {

// Follows a search for the wallet's hashes on the chain: a progress bar over the blocks to
// search, the blocks searched so far and the hashes found. "Cancelar" ends the search at once;
// then, or when it ends by itself, the dialog shows the count per nest and "Cerrar". Only its
// buttons close it, or the end of the search (its screen has gone).
class HashRecoveryDialog : public ui::Dialog {
    Q_OBJECT

public:
    HashRecoveryDialog(const QWidget* anyWidgetInWindow, HashRecovery& recovery);

    // Shows the dialog and waits until the player closes it.
    QCoro::Task<> seguir();

private:
    void render();

    QPointer<HashRecovery> recovery_;
    QProgressBar* bar_;
    QLabel* blocks_;
    QLabel* found_;
    QLabel* result_;
    QPushButton* cancelar_;
    QPushButton* cerrar_;
};

// The texts of the dialog for a status.
QString hashRecoveryTitle(const HashRecoveryStatus& status);
QString hashRecoveryBlocksText(const HashRecoveryStatus& status);
// The count per nest and what went wrong, once the search has ended.
QString hashRecoveryResultText(const HashRecoveryStatus& status);

} // namespace cascalux::nido
