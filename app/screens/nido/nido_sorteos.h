#pragma once

#include "app/game/draw_record.h"
#include "app/game/game_contract.h"
#include "app/game/lifetime.h"
#include "app/game/payment_book.h"
#include "app/screens/nido/hash_recovery.h"
#include "app/screens/nido/nido_view.h"
#include "platform/chain/chain_client.h"
#include "platform/store/preferences.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

namespace cascalux::nido {

// The wallet's draws on the nest screen: "🔎 Buscar mis Hashes en la Blockchain" (the search
// for the wallet's unused hashes, followed in its dialog, then the draws it is in), and the
// draws in progress that the player can follow again or forget. After every wait it stops
// quietly when the screen is gone.
class NidoSorteos {
public:
    struct Sources {
        std::function<std::shared_ptr<chain::ChainClient>()> client;
        std::function<game::GameContract()> contract;
        std::shared_ptr<game::PaymentBook> book;
        std::function<std::optional<QString>()> address;
        // The text of the game contract's ABI; throws when it cannot be had.
        std::function<QString()> abi;
        std::function<QString()> selectedRpcUrl;
        std::shared_ptr<store::Preferences> preferences;
        QString contractAddress;
        quint64 deploymentBlock = 0;
        HashRecoveryLimits recoveryLimits;
        // A field changed: the screen shows it.
        std::function<void()> changed;
    };

    NidoSorteos(NidoView& view, game::Lifetime::Guard screenShown, Sources sources);

    // One search at a time.
    QCoro::Task<> buscarMisHashes();
    bool buscando() const { return recovery_ != nullptr; }
    // Lets a search still running go (its requests fail with the client).
    void abandonarBusqueda() { recovery_.reset(); }

    const QList<game::DrawInProgress>& enCurso() const { return enCurso_; }
    // Reads the draws in progress again from the preferences store.
    void cargar();
    // Opens the incubator on the draw, to follow it again.
    void ver(const game::DrawInProgress& sorteo);
    // Forgets the draw; the entry stays in the contract.
    void descartar(const game::DrawInProgress& sorteo);

private:
    // The draws the wallet is in on the chain, kept to be followed from this screen.
    QCoro::Task<> recordDrawsOnTheChain();

    NidoView& view_;
    game::Lifetime::Guard screenShown_;
    Sources sources_;
    std::unique_ptr<HashRecovery> recovery_;
    QList<game::DrawInProgress> enCurso_;
};

} // namespace cascalux::nido
