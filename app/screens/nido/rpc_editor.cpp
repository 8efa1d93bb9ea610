/*
 * Carries out the player's endpoint changes and reports each one through a notice. Adding,
 * deleting and taking a suggestion all lead to updateRpc() when the endpoint in use has to change;
 * it selects the endpoint in the registry, hands over a new client and then stores the choice.
 * List changes are made in the registry first, then shown through changed() and saved. Coroutines
 * hold their own copy of the screen's guard and test it after a wait before touching any member.
 */
#include "app/screens/nido/rpc_editor.h"

#include "app/game/diagnostic.h"
#include "app/game/game_constants.h"
#include "app/game/spend_in_flight.h"

#include <QUrl>

namespace cascalux::nido {

using namespace std::chrono_literals;
using game::diagnostic;
using game::failureText;

// The view, registry and health are held by reference and have to outlive the editor's use of
// them.
RpcEditor::RpcEditor(NidoView& view, game::Lifetime::Guard screenShown, RpcRegistry& registry,
                     RpcHealth& health, Sources sources)
    : view_(view)
    , screenShown_(std::move(screenShown))
    , registry_(registry)
    , health_(health)
    , sources_(std::move(sources)) {
}

// The strings are taken by value because callers pass locals or list entries and do not wait for
// the task: those may be gone before it resumes.
QCoro::Task<> RpcEditor::updateRpc(QString url, QString chainId) {
    const game::Lifetime::Guard alive = screenShown_;
    if (!RpcRegistry::isAcceptedRpcUrl(url)) {
        view_.showNotice(QStringLiteral("❌ Datos incorrectos, no te funcionarán. Asegúrate de "
                                        "incluir \"https://\" y un ChainId válidos."),
                         5s);
        co_return;
    }
    try {
        // The client is created before anything is selected, so a factory that throws leaves the
        // endpoint in use unchanged.
        auto client = sources_.chainFactory(url);
        registry_.select(url, chainId);
        // The previous client is let go: an operation that has sent a transaction still holds
        // it and runs on to its end.
        sources_.useClient(std::move(client));
        sources_.changed();
        co_await RpcRegistry::rememberChoice(sources_.secureStore, url, chainId);
        if (!alive) {
            co_return;
        }
        view_.showNotice(QStringLiteral("✅ RPC actualizado a: ") + url, 2s);
    } catch (...) {
        diagnostic(QStringLiteral("No se pudo cambiar de RPC: ") +
                   failureText(std::current_exception()));
        // view_ is itself a member, so the guard is tested here too: the failure may have come
        // after the wait.
        if (alive) {
            view_.showNotice(QStringLiteral("❌ Error al conectar con el nodo RPC."), 5s);
        }
    }
}

bool RpcEditor::guardarNuevoRpc() {
    const QString url = urlText_.trimmed();
    const QString chainId = chainIdText_.trimmed();
    // The number is compared and not the text, so "56" and "0x38" both pass. The entry keeps the
    // text as typed, without the surrounding spaces.
    if (RpcRegistry::readChainId(chainId) != game::kChainId) {
        view_.showNotice(
            QStringLiteral("❌ Solo se permiten RPC de BNB Chain Mainnet (Chain ID 56)."), 3s);
        return false;
    }
    if (url.isEmpty() || chainId.isEmpty()) {
        view_.showNotice(QStringLiteral("❌ Debes completar ambos campos."), 2s);
        return false;
    }
    if (!url.startsWith(QLatin1String("https://"))) {
        view_.showNotice(QStringLiteral("❌ La URL del RPC debe comenzar con \"https://\"."), 3s);
        return false;
    }
    if (const QUrl parsed(url, QUrl::StrictMode); !parsed.isValid() || parsed.host().isEmpty()) {
        view_.showNotice(
            QStringLiteral("❌ URL inválida. Debe incluir un dominio o dirección válida."), 3s);
        return false;
    }
    // Compared in normalized form: an address already listed is found even when typed with an
    // extra slash at the end.
    if (registry_.containsUrl(url)) {
        view_.showNotice(QStringLiteral("⚠️ Este RPC ya está agregado."), 3s);
        return false;
    }
    const QString normalized = RpcRegistry::normalizarRpcUrl(url);
    registry_.append(RpcEntry{normalized, chainId});
    sources_.changed();
    registry_.saveRpcList();
    view_.showNotice(QStringLiteral("✅ RPC agregado correctamente: ") + normalized, 2s);
    // Not awaited: true means the endpoint was added, not that the switch has finished. The fields
    // can be cleared next because the values passed are copies.
    updateRpc(normalized, chainId);
    cancelarNuevoRpc();
    return true;
}

void RpcEditor::cancelarNuevoRpc() {
    urlText_.clear();
    chainIdText_.clear();
}

QCoro::Task<> RpcEditor::eliminarRpc(int index) {
    const game::Lifetime::Guard alive = screenShown_;
    if (index < 0 || index >= registry_.rpcList().size()) {
        co_return;
    }
    // Copied, since the position may point at another entry, or at none, after the question.
    const RpcEntry entry = registry_.rpcList().at(index);
    const bool confirmed = co_await view_.confirmarEliminacionRpc(entry.url);
    if (!alive || !confirmed) {
        co_return;
    }
    // The list may have been reloaded while the question was open: remove the entry itself.
    if (!registry_.remove(entry)) {
        co_return;
    }
    if (registry_.selectedRpc() && registry_.selectedRpc()->url == entry.url) {
        registry_.forgetSelectedEntry();
    }
    const QList<RpcEntry>& remaining = registry_.rpcList();
    // The selected URL is held apart from the entry forgotten above, so it still tells whether the
    // endpoint in use was the one deleted. With no entry left there is nothing to switch to and
    // the current client stays.
    if (entry.url == registry_.selectedRpcUrl() && !remaining.isEmpty()) {
        updateRpc(remaining.first().url, remaining.first().chainId);
    }
    sources_.changed();
    registry_.saveRpcList();
    view_.showNotice(QStringLiteral("RPC eliminado correctamente"), 2s);
}

void RpcEditor::cambiarARpcSugerido() {
    // A copy, because olvidarSugerencia() empties the original before its URL and chain ID are
    // used. When a payment is on its way the suggestion is kept, so the button can be pressed
    // again later.
    const std::optional<RpcEntry> sugerido = health_.sugerencia();
    if (!sugerido) {
        return;
    }
    if (game::SpendInFlight::any()) {
        view_.showNotice(
            QStringLiteral("⏳ Espera a que termine tu pago o entrada para cambiar de RPC."), 4s);
        return;
    }
    health_.olvidarSugerencia();
    updateRpc(sugerido->url, sugerido->chainId);
}

} // namespace cascalux::nido
