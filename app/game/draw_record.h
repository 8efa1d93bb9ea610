#pragma once

#include "platform/store/preferences.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace cascalux::game {

// A draw the player entered and has not yet seen to its winner: what the incubator needs to
// follow it again.
struct DrawInProgress {
    int nido = 0;
    int canasta = 0;
    qint64 numeroJugador = 0;
    quint64 bloqueEntrada = 0;
    QString contract;      // "0x" + 40 lower-case hexadecimal digits
    QString playerAddress; // "0x" + 40 lower-case hexadecimal digits

    friend bool operator==(const DrawInProgress&, const DrawInProgress&) = default;

    // True for a nest, a basket, a player number above 0 and two addresses.
    bool isValid() const;
};

// The draws in progress, kept in the preferences store (one per nest and basket, newest last),
// so that a draw left by closing the app can be followed again from the nest screen. Every
// stored value is checked when read: records that do not read back as a whole are skipped, and
// dropped by the next write.
class DrawRecord {
public:
    static inline const QString kKey = QStringLiteral("sorteosEnCurso");

    explicit DrawRecord(std::shared_ptr<store::Preferences> preferences);

    // The records of the contract, oldest first; records of another contract are ignored. A
    // store that cannot be read counts as empty.
    QList<DrawInProgress> draws(const QString& contract) const;
    // Adds the draw, replacing a record of the same nest, basket and contract. Addresses are
    // kept in lower case. Throws std::invalid_argument for a draw that is not valid, and what the
    // store throws when it cannot take the write.
    void save(const DrawInProgress& draw);
    // Removes the record of the nest and basket of the contract, if any. Throws what the store
    // throws when it cannot take the write.
    void remove(const QString& contract, int nido, int canasta);

private:
    // Every readable record, of any contract, in stored order.
    QList<DrawInProgress> readAll() const;
    void writeAll(const QList<DrawInProgress>& draws);

    std::shared_ptr<store::Preferences> preferences_;
};

} // namespace cascalux::game
