#pragma once

#include "app/game/draw_record.h"
#include "app/game/game_contract.h"
#include "app/game/lifetime.h"
#include "app/game/payment_book.h"
#include "app/screens/canastas/canastas_args.h"
#include "app/screens/canastas/canastas_dependencies.h"
#include "app/screens/canastas/canastas_entry_flow.h"
#include "app/screens/canastas/canastas_view.h"
#include "platform/chain/chain_client.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

namespace cascalux::canastas {

// The basket screen's fields and operations: its own chain client, contract handle and signing
// key, the wallet's book (whose entry journal it settles at start), the balance and its refresh,
// the welcome notice and the players last read per basket.
// Every change of a field emits changed() once; the view re-renders from the fields. Nothing of
// the state runs once its destructor has begun.
class CanastasScreenState : public QObject {
    Q_OBJECT

public:
    CanastasScreenState(CanastasArgs args, CanastasView& view, CanastasDependencies dependencies,
                        QObject* parent = nullptr);
    // Stops the balance refresh and closes the chain client.
    ~CanastasScreenState() override;

    // Client, contract, then the credentials with the settlement of the entries left pending,
    // the welcome preference and the balance (none awaited), then the balance refresh.
    void start();
    // While another screen covers this one, the balance refresh stops; shown again, the balance
    // is read at once and then periodically as before.
    void pausarLecturas();
    void reanudarLecturas();

    const CanastasArgs& args() const { return args_; }
    // Set by start(); throws when used before.
    const std::shared_ptr<chain::ChainClient>& ethClient() const;
    const game::GameContract& contract() const;
    // The signing key, "0x" + 64 hex digits; throws when it was never read.
    const QString& credentials() const;
    // The signing key, read again from the wallet record when it could not be read before;
    // nothing when it still cannot be.
    QCoro::Task<std::optional<QString>> signingKey();
    const std::shared_ptr<game::PaymentBook>& paymentBook() const { return book_; }
    const game::DrawRecord& drawRecord() const { return draws_; }

    // Players last read for the basket, 0 when it has not been read.
    qint64 participantes(int canasta) const;
    void setParticipantes(int canasta, qint64 participantes);
    const std::optional<double>& balanceBnb() const { return balanceBnb_; }
    bool balanceRefreshRunning() const { return balanceTimer_ != nullptr; }
    bool mostrarMensajeBienvenida() const { return mostrarMensajeBienvenida_; }
    bool noMostrarMarcado() const { return noMostrarMarcado_; }

    QCoro::Task<> fetchBalance();
    // The notice's tick box.
    void setNoMostrarMarcado(bool marcado);
    // The notice's "Entendido": stores "true" when ticked, then hides the notice. When the
    // choice cannot be stored the notice stays, and the player is told, to try again.
    QCoro::Task<> entendido();
    // Nothing once the screen has gone; else the view's message dialog.
    QCoro::Task<> mostrarDialogo(QString title, QString message, QRgb background);
    // A tap on a basket cell; started and not awaited.
    QCoro::Task<> entrarCanasta(int canasta);

    // True while the screen is shown.
    game::Lifetime::Guard shown() const { return lifetime_.guard(); }

signals:
    void changed();

private:
    void initContract();
    QCoro::Task<> loadCredentials();
    // The credentials, then the entries that an earlier visit left pending.
    QCoro::Task<> loadCredentialsAndSettle();
    QCoro::Task<> cargarPreferenciaMensajeBienvenida();
    void startBalanceAutoRefresh();

    // Ended first thing in the destructor, checked after every wait.
    game::Lifetime lifetime_;
    CanastasArgs args_;
    CanastasView& view_;
    CanastasDependencies dependencies_;
    std::shared_ptr<chain::ChainClient> ethClient_;
    std::optional<game::GameContract> contract_;
    std::optional<QString> credentials_;
    std::shared_ptr<game::PaymentBook> book_;
    game::DrawRecord draws_;
    QMap<int, qint64> participantesPorCanasta_;
    std::optional<double> balanceBnb_;
    QTimer* balanceTimer_ = nullptr;
    bool lecturasEnPausa_ = false;
    bool mostrarMensajeBienvenida_ = true;
    bool noMostrarMarcado_ = false;
    CanastasEntryFlow entryFlow_;
};

} // namespace cascalux::canastas
