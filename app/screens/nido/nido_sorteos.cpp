/*
 * Keeps enCurso_ as the screen's copy of the draws stored for one contract address, and runs the
 * search that can add to them. A search holds recovery_ while its dialog is followed, then looks
 * on the chain for the wallet's draws, writes them to the preferences store and reloads through
 * cargar(). Opening a draw passes its stored values to the incubator; discarding one removes it
 * from the store and reloads the same way.
 */
#include "app/screens/nido/nido_sorteos.h"

#include "app/game/diagnostic.h"
#include "app/screens/nido/draws_on_chain.h"

namespace cascalux::nido {

using namespace std::chrono_literals;
using game::diagnostic;
using game::failureText;

NidoSorteos::NidoSorteos(NidoView& view, game::Lifetime::Guard screenShown, Sources sources)
    : view_(view)
    , screenShown_(std::move(screenShown))
    , sources_(std::move(sources)) {
}

QCoro::Task<> NidoSorteos::buscarMisHashes() {
    const std::optional<QString> address = sources_.address();
    if (recovery_ || !address) {
        co_return;
    }
    const game::Lifetime::Guard alive = screenShown_;
    try {
        // If construction throws, recovery_ stays null, so a new search can start.
        recovery_ = std::make_unique<HashRecovery>(
            sources_.client(), sources_.contract(), sources_.book, *address,
            sources_.deploymentBlock, sources_.recoveryLimits);
    } catch (const std::exception& error) {
        diagnostic(QStringLiteral("❌ Error buscando Hashes en la Blockchain: ") +
                   QString::fromUtf8(error.what()));
        co_return;
    }
    recovery_->start();
    sources_.changed();
    co_await view_.seguirBusquedaHashes(*recovery_);
    if (!alive) {
        co_return;
    }
    // Released before changed(), so a render that asks buscando() already gets false.
    recovery_.reset();
    sources_.changed();
    co_await recordDrawsOnTheChain();
}

QCoro::Task<> NidoSorteos::recordDrawsOnTheChain() {
    const std::optional<QString> address = sources_.address();
    if (!address) {
        co_return;
    }
    const game::Lifetime::Guard alive = screenShown_;
    // Left without a value, it means the lookup failed and ends the method; an empty list is a
    // valid answer and goes on to the record.
    std::optional<QList<game::DrawInProgress>> found;
    try {
        QCoro::Task<QList<game::DrawInProgress>> finding = findDrawsInProgress(
            sources_.client(), sources_.contract(), *address, sources_.recoveryLimits.requestLimit);
        found = co_await std::move(finding);
    } catch (...) {
        diagnostic(QStringLiteral("No se pudieron buscar los sorteos en curso: ") +
                   failureText(std::current_exception()));
    }
    if (!alive || !found) {
        co_return;
    }
    try {
        game::DrawRecord record(sources_.preferences);
        recordDrawsFound(record, sources_.contractAddress, *found);
    } catch (...) {
        diagnostic(QStringLiteral("No se pudieron guardar los sorteos en curso: ") +
                   failureText(std::current_exception()));
    }
    // Runs even when the write failed, so the list follows what the store holds.
    cargar();
}

void NidoSorteos::cargar() {
    QList<game::DrawInProgress> sorteos =
        game::DrawRecord(sources_.preferences).draws(sources_.contractAddress);
    // The lists compare element by element, so rereading the same draws in the same order emits
    // nothing.
    if (sorteos != enCurso_) {
        enCurso_ = std::move(sorteos);
        sources_.changed();
    }
}

void NidoSorteos::ver(const game::DrawInProgress& sorteo) {
    QString abi;
    try {
        abi = sources_.abi();
    } catch (...) {
        diagnostic(QStringLiteral("No se pudo abrir el sorteo: ") +
                   failureText(std::current_exception()));
        view_.showNotice(QStringLiteral("⚠️ No pudimos abrir el sorteo. Inténtalo de nuevo."),
                         4s);
        return;
    }
    // The contract and player come from the draw itself, the endpoint from the current selection.
    view_.abrirIncubadora(incubadora::IncubadoraArgs{
        sources_.selectedRpcUrl(), sorteo.contract, abi, sorteo.nido, sorteo.canasta,
        sorteo.numeroJugador, sorteo.bloqueEntrada, sorteo.playerAddress});
}

void NidoSorteos::descartar(const game::DrawInProgress& sorteo) {
    try {
        game::DrawRecord(sources_.preferences).remove(sorteo.contract, sorteo.nido, sorteo.canasta);
    } catch (...) {
        diagnostic(QStringLiteral("No se pudo descartar el sorteo: ") +
                   failureText(std::current_exception()));
        view_.showNotice(
            QStringLiteral("⚠️ No pudimos descartar el sorteo. Inténtalo de nuevo."), 4s);
    }
    // The argument may refer to an element of enCurso_, which cargar() can replace, so it must not
    // be read after this.
    cargar();
}

} // namespace cascalux::nido
