#pragma once

#include "app/screens/historial/historial_row.h"
#include "platform/store/preferences.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace cascalux::historial {

// What was read of the chain for one wallet and contract: the rows of every block from the
// contract's deployment to lastBlock.
struct HistorialSnapshot {
    quint64 lastBlock = 0;
    QList<HistorialRow> rows;

    friend bool operator==(const HistorialSnapshot&, const HistorialSnapshot&) = default;
};

// The history read so far, kept in the preferences store per wallet and contract, so that a
// later opening reads only the blocks after it. The stored text names its wallet, contract and
// first block; a text that is not whole, or that names others, reads as nothing at all.
class HistorialCache {
public:
    // wallet and contract: "0x" + 40 hexadecimal digits (kept in lower case).
    HistorialCache(std::shared_ptr<store::Preferences> preferences, QString wallet,
                   QString contract, quint64 deploymentBlock);

    // The preferences key of the wallet and contract.
    QString key() const;

    // Nothing when nothing usable is stored (or the store cannot be read).
    std::optional<HistorialSnapshot> read() const;
    // Throws what the store throws when it cannot take the write.
    void write(const HistorialSnapshot& snapshot);

private:
    std::shared_ptr<store::Preferences> preferences_;
    QString wallet_;
    QString contract_;
    quint64 deploymentBlock_;
};

} // namespace cascalux::historial
