// The fault matrix: public nodes' failures, played by the devnet's HTTPS front on a path of its
// own, met by every flow that reads or sends through the chosen endpoint. For each fault, the
// exact text the player is told by the hash check, the entry payment and the basket entry, the
// incubator's reads retried and swallowed, and afterwards the wallet record, the stored payment
// hashes, the journals and the selected endpoint as they were.
//
// The faults come from the front this checkout starts (CASCALUX_DEVNET_FRONT_PORT, see
// devnet/README.md) or from the shared one once it runs this checkout's fault table.
#include "app/screens/incubadora/incubadora_state.h"
#include "devnet_entry.h"
#include "devnet_faults.h"
#include "nido_payment_harness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace cascalux;
using namespace std::chrono_literals;
using game::testing::DevnetFaults;

namespace {

// Short enough for a node that never answers to cost little, long enough for the devnet.
constexpr std::chrono::milliseconds kRequestLimit = 1500ms;
// The basket that every matrix row taps. Since no row may send anything, its state on the devnet
// is not changed by the taps.
constexpr int kCanasta = 6;

// The secure store and the preferences, as they stand.
struct Stored {
    // Kept apart from the preferences so that a failed comparison tells which of the two stores
    // changed.
    QMap<QString, QString> secure;
    QMap<QString, QStringList> preferences;
};

// Returns a snapshot held by value: writes made to the stores afterwards do not show in it, which
// is what lets a test compare before with after.
Stored storedIn(store::MemorySecureStore& secure, const store::MemoryPreferences& preferences) {
    return {secure.values(), preferences.lists()};
}

// A chain node at the URL with the matrix's time limit, behind a front that counts its calls.
std::shared_ptr<game::testing::NodeFront> nodeAt(const QString& url) {
    chain::HttpTransportOptions options;
    // The front is reached over HTTPS, so the transport is given the build's extra CA file along
    // with its usual settings.
    options.extraCaFile = build_settings::extraCaFile();
    // Bounds the row whose node never replies: each such request costs 1.5 seconds here instead of
    // the transport's own default.
    options.defaultTimeLimit = kRequestLimit;
    // The wrapper records the method of each request, which the checks read later to count
    // eth_call or to see that nothing was sent.
    return std::make_shared<game::testing::NodeFront>(
        std::make_shared<chain::HttpTransport>(QUrl(url), options));
}

// The entry payment's texts.
const QString kPagoSinFondos = QStringLiteral(
    "⛽ BNB insuficiente para completar la transacción. Necesitas cubrir el pago de entrada y el "
    "gas.");
// Expected only when the contract calls are refused with -32005. A 429 on every method gives the
// general text below instead.
const QString kPagoLimite = QStringLiteral("⚠️ No se pudo consultar la blockchain. El RPC "
                                           "seleccionado rechazó la consulta por exceder "
                                           "su límite. Cambia de RPC e inténtalo nuevamente.");
const QString kPagoSocket =
    QStringLiteral("⚠️ Verifica que hayas colocado el RPC de forma correcta.");
// Expected only in the row where no reply ever comes. It warns against paying twice, so a timeout
// must not be told as a plain failure.
const QString kPagoTiempo =
    QStringLiteral("La transacción fue enviada, pero todavía no pudo confirmarse en la "
                   "aplicación.\n\n⚠️ No "
                   "vuelvas a pagar por ahora. Espera unos momentos y revisa nuevamente.");
// The payment's general text, for faults that none of the more specific ones covers. It is also
// what a 503 page on the gas price gives.
const QString kPagoFallido = QStringLiteral(
    "⚠️ No se pudo completar el pago. Verifica que tengas suficiente BNB para cubrir el monto "
    "de "
    "entrada y el gas de la transacción. Si tienes fondos suficientes, intenta nuevamente o "
    "cambia de RPC.");
// The sending step's own texts.
const QString kEnvioSinFondos =
    QStringLiteral("Saldo insuficiente: no tienes suficiente ETH para cubrir la entrada y el gas.");
const QString kEnvioNoDisponible =
    QStringLiteral("El Nodo responde que no está disponible, prueba otro.");
const QString kEnvioFormato = QStringLiteral("El formato del RPC no es correcto.");
// Expected when the connection closes on the gas price alone. The same fault on every method ends
// in kPagoFallido.
const QString kEnvioCerrada = QStringLiteral(
    "Error: la conexión fue cerrada por el RPC. Espera unos segundos o intenta con otro.");
const QString kEnvioSaturado =
    QStringLiteral("Nodo RPC parece saturado. Intenta de nuevo en unos segundos.");

// The basket entry's dialogs: title, then message.
const QStringList kEntradaSinFondos{
    QStringLiteral("Saldo insuficiente"),
    QStringLiteral("⛽ Tu billetera no tiene suficiente BNB para cubrir el gas de esta "
                   "operación.\n\n💰 Deposita un poco más de BNB y vuelve a intentarlo.")};
// Shared by the -32005 refusal of contract calls and by both 429 rows, wherever the 429 strikes.
const QStringList kEntradaOcupado{
    QStringLiteral("RPC ocupado"),
    QStringLiteral("📡 El nodo RPC rechazó temporalmente la consulta porque alcanzó su límite de "
                   "solicitudes.\n\nTu Hash no se pierde. Espera unos segundos o cambia de RPC y "
                   "vuelve a intentarlo.")};
// Covers the transport's failures: a refused connection, a reset in mid-reply and a close before
// the header. A node that stays silent is told as kEntradaError.
const QStringList kEntradaConexion{
    QStringLiteral("Problema de conexión:"),
    QStringLiteral(
        "📡 No se pudo completar la comunicación con la Blockchain.\n\n⚠️ Revisa tu "
        "conexión a Internet o verifica que tu RPC está correcto.")};
// The fallback dialog. Its title is also used alone, through first(), in the two rows where
// signing is refused and the refusal itself is the message.
const QStringList kEntradaError{
    QStringLiteral("Error en la operación"),
    QStringLiteral(
        "⚠️ No se pudo completar la operación porque ocurrió un error que la aplicación no "
        "pudo "
        "identificar.\n\n🔄 Revisa las Instrucciones Rápidas, verifica tu conexión a Internet, "
        "RPC, Hash válido y tu saldo de BNB, y vuelve a intentarlo.\n\nSi el problema continúa, "
        "revisa los Eventos del contrato para comprobar si la entrada llegó a la Blockchain.")};

const QString kHtml503 =
    QStringLiteral("<html><body><h1>503 Service Unavailable</h1>No server is available to handle "
                   "this request.</body></html>");

// True when the fault refuses the incubator's participant read (a contract call).
bool failsContractCalls(const QStringList& fault) {
    // A fault lists its kind first and the method it strikes second. An empty list stands for the
    // closed port, where every read fails. For {"chain-id", "97"} the second item is "97", which
    // matches neither test, so the reads are expected to succeed.
    return fault.isEmpty() || fault.value(1) == QLatin1String("*") ||
           fault.value(1) == QLatin1String("eth_call");
}

} // namespace

// The nest screen's harness is shared by all rows, so its wallet, hashes and selected endpoint
// carry over from one to the next. Each test therefore takes its own snapshot and clears the
// view's records before acting, and compares against those rather than against fixed contents. The
// basket and incubator checks build a new harness for each row.
class FaultMatrixDevnetTest : public QObject {
    Q_OBJECT

private slots:
    // One wallet for the nest screen's rows, with a hash of nest 1 in store for the check.
    void initTestCase() {
        nido_ = std::make_unique<nido::testing::PaymentHarness>();
        // Set before the start, so that the time limit is in place when the harness builds what
        // talks to the node.
        nido_->requestTimeLimit = kRequestLimit;
        nido_->startWithWallet(QStringLiteral("2"));
        QCoro::waitFor(nido_->state->procesarPagoYMostrarHash(1));
        // The later check of nest 1 expects its options "con hash", which needs this payment. A
        // failure here makes QtTest skip the test functions altogether.
        QCOMPARE(nido_->state->paymentHashes().value(1).size(), 1);
    }

    // The failures of the endpoint switch and of the add dialog's checks, none of which asks
    // the endpoint anything.
    void endpointFailures_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("chainId");
        QTest::addColumn<bool>("added"); // through the add dialog, else a switch
        // Makes the write of selectedRpcUrl fail during the row.
        QTest::addColumn<bool>("storeRefuses");
        QTest::addColumn<QString>("told");
        const QString datos = QStringLiteral("❌ Datos incorrectos, no te funcionarán. Asegúrate de "
                                             "incluir \"https://\" y un ChainId válidos.");
        // An endpoint that nobody asks anything: the switch never contacts it.
        const QString faulty = DevnetFaults::frontUrl() + QStringLiteral("/faulty-never-asked/");
        QTest::newRow("switch: plain http") << "http://127.0.0.1:8545/"
                                            << "56" << false << false << datos;
        QTest::newRow("switch: no host") << "https://"
                                         << "56" << false << false << datos;
        // The URL and the chain ID are both acceptable here, so the refused write is the only
        // thing that can fail.
        QTest::newRow("switch: the store refuses the choice")
            << faulty << "56" << false << true << "❌ Error al conectar con el nodo RPC.";
        QTest::newRow("add: chain 97")
            << faulty << "97" << true << false
            << "❌ Solo se permiten RPC de BNB Chain Mainnet (Chain ID 56).";
        QTest::newRow("add: no URL") << ""
                                     << "56" << true << false << "❌ Debes completar ambos campos.";
        QTest::newRow("add: scheme in capitals")
            << "HTTPS://127.0.0.1:8546/x"
            << "56" << true << false << "❌ La URL del RPC debe comenzar con \"https://\".";
        QTest::newRow("add: no host")
            << "https://"
            << "56" << true << false
            << "❌ URL inválida. Debe incluir un dominio o dirección válida.";
        // The added slash makes the text differ from the built-in entry, and the endpoint must
        // still be recognised as the one already listed.
        QTest::newRow("add: already added")
            << build_settings::builtInRpcEndpoints().first() + "/"
            << "56" << true << false << "⚠️ Este RPC ya está agregado.";
    }

    // Runs one refused change of endpoint, through the dialog or the switch, and expects exactly
    // one notice, with both stores and the endpoint list left as they were.
    void endpointFailures() {
        QFETCH(QString, url);
        QFETCH(QString, chainId);
        QFETCH(bool, added);
        QFETCH(bool, storeRefuses);
        QFETCH(QString, told);
        nido::NidoScreenState& state = *nido_->state;
        const QList<nido::RpcEntry> list = state.rpcList();
        const QString selected = state.selectedRpcUrl();
        const Stored before = storedIn(*nido_->store, *nido_->preferences);
        if (storeRefuses) {
            nido_->store->failWriteOf(QStringLiteral("selectedRpcUrl"));
        }
        nido_->view.notices.clear();
        if (added) {
            state.setRpcUrlText(url);
            state.setRpcChainIdText(chainId);
            QVERIFY(!state.guardarNuevoRpc());
        } else {
            // The switch is a coroutine. waitFor runs the event loop until it ends, so the notice
            // is there when the comparisons start.
            QCoro::waitFor(state.updateRpc(url, chainId));
        }
        // Lifted before the comparisons, because a failing QCOMPARE returns at once and the shared
        // store would go on refusing the write in later rows.
        nido_->store->allowWriteOf(QStringLiteral("selectedRpcUrl"));

        QCOMPARE(nido_->view.noticeTexts(), QStringList{told});
        const Stored after = storedIn(*nido_->store, *nido_->preferences);
        QCOMPARE(after.secure, before.secure);
        QCOMPARE(after.preferences, before.preferences);
        QVERIFY(state.rpcList() == list);
        // When the write is refused, only the stored choice is compared, through the snapshots
        // above, and not the one the state holds in memory.
        if (!storeRefuses) {
            QCOMPARE(state.selectedRpcUrl(), selected);
        }
    }

    void faultMatrix_data() {
        QTest::addColumn<QStringList>("fault"); // the front's kind and arguments; none: port down
        QTest::addColumn<QString>("pago");
        QTest::addColumn<QStringList>("entrada");

        // QTest's stream takes each value by its exact type. Passing through typed parameters
        // turns the braced lists and literals into the QStringList and QString that the columns
        // declare.
        const auto row = [](const char* name, const QStringList& fault, const QString& pago,
                            const QStringList& entrada) {
            QTest::newRow(name) << fault << pago << entrada;
        };
        const QString funds = QStringLiteral("insufficient funds for gas * price + value");
        // The same node message is used in this row and the next. Met on the balance it gives the
        // payment's own text, met on the gas price the sending step's, while the basket's dialog
        // is the same for both.
        row("-32603 insufficient funds on the balance",
            {"rpc-error", "eth_getBalance", "-32603", funds}, kPagoSinFondos, kEntradaSinFondos);
        row("-32603 insufficient funds on the gas price",
            {"rpc-error", "eth_gasPrice", "-32603", funds}, kEnvioSinFondos, kEntradaSinFondos);
        // Only contract calls are refused, so this row also makes the incubator's participant read
        // fail.
        row("-32005 limit exceeded on contract calls",
            {"rpc-error", "eth_call", "-32005", "limit exceeded"}, kPagoLimite, kEntradaOcupado);
        row("-32601 on the gas price",
            {"rpc-error", "eth_gasPrice", "-32601",
             "the method eth_gasPrice does not exist/is not available"},
            kEnvioNoDisponible, kEntradaError);
        row("-32602 on the balance",
            {"rpc-error", "eth_getBalance", "-32602", "invalid argument 1: hex string"},
            kPagoFallido, kEntradaError);
        row("-32000 filter not found everywhere", {"rpc-error", "*", "-32000", "filter not found"},
            kPagoFallido, kEntradaError);
        row("429 everywhere", {"answer", "*", "429", "Too Many Requests"}, kPagoFallido,
            kEntradaOcupado);
        row("429 on the gas price", {"answer", "eth_gasPrice", "429", "Too Many Requests"},
            kEnvioSaturado, kEntradaOcupado);
        row("500 everywhere", {"answer", "*", "500", "Internal Server Error"}, kPagoFallido,
            kEntradaError);
        row("502 page everywhere", {"answer", "*", "502", "<html>502 Bad Gateway</html>"},
            kPagoFallido, kEntradaError);
        row("503 page everywhere", {"answer", "*", "503", kHtml503}, kPagoFallido, kEntradaError);
        row("503 page on the gas price", {"answer", "eth_gasPrice", "503", kHtml503}, kPagoFallido,
            kEntradaError);
        row("200 page on the gas price", {"answer", "eth_gasPrice", "200", "<html>busy</html>"},
            kEnvioFormato, kEntradaError);
        row("200 text everywhere", {"answer", "*", "200", "upstream timed out"}, kPagoFallido,
            kEntradaError);
        // The empty list makes faultMatrix take a closed port instead of the front's path.
        row("connection refused", {}, kPagoSocket, kEntradaConexion);
        row("reset mid-reply everywhere", {"mangle", "*", "reset-mid-reply"}, kPagoFallido,
            kEntradaConexion);
        row("closed before the header on the gas price",
            {"mangle", "eth_gasPrice", "close-before-header"}, kEnvioCerrada, kEntradaConexion);
        row("closed before the header everywhere", {"mangle", "*", "close-before-header"},
            kPagoFallido, kEntradaConexion);
        // The only end to these requests is kRequestLimit, so this row's length depends on that
        // constant.
        row("no reply ever", {"mangle", "*", "hang"}, kPagoTiempo, kEntradaError);
        row("no result", {"mangle", "*", "no-result"}, kPagoFallido, kEntradaError);
        row("another id", {"mangle", "*", "other-id"}, kPagoFallido, kEntradaError);
        // The reply is valid JSON-RPC whose result has the wrong JSON type: an object here, a
        // plain text in the next row.
        row("an object for the balance", {"result", "eth_getBalance", R"({"wei":"0x1"})"},
            kPagoFallido, kEntradaError);
        row("a text for a contract call", {"result", "eth_call", R"("ok")"}, kPagoFallido,
            kEntradaError);
        row("redirect", {"mangle", "*", "redirect"}, kPagoFallido, kEntradaError);
        row("50 MB reply", {"mangle", "*", "huge"}, kPagoFallido, kEntradaError);
        // Refusals to sign are told as they are, in the nest screen's notice and under the
        // basket's last title.
        const QString gas = QStringLiteral(
            "Firma rechazada: el precio del gas (1000 gwei) supera el máximo permitido (50 gwei).");
        // 0xe8d4a51000 is 1,000,000,000,000 wei. Divided by 1,000,000,000 that is the 1000 gwei of
        // the message, above its cap of 50.
        row("gas price above the cap", {"result", "eth_gasPrice", R"("0xe8d4a51000")"}, gas,
            {kEntradaError.first(), gas});
        const QString chain =
            QStringLiteral("Firma rechazada: el nodo RPC está en la cadena 97, no en la 56.");
        // The switch is still made with chain ID 56, so the mismatch shows only when the node is
        // asked for its chain. Contract calls keep working, as the incubator's check expects.
        row("another chain", {"chain-id", "97"}, chain, {kEntradaError.first(), chain});
    }

    void faultMatrix() {
        QFETCH(QStringList, fault);
        QFETCH(QString, pago);
        QFETCH(QStringList, entrada);
        DevnetFaults faults;
        const QString url = fault.isEmpty() ? game::testing::closedPortUrl() : faults.url();
        QVERIFY(!url.isEmpty());
        // The closed port has no fault to set. For the others, a front that does not accept the
        // fault stops the row before it could run against a healthy path.
        QVERIFY(fault.isEmpty() || faults.set(fault));

        // A failed comparison inside a helper returns from that helper only. The row is marked as
        // failed, but the remaining helpers still run and report their own results.
        checkNestScreen(url, pago);
        checkBasketEntry(url, entrada);
        checkIncubatorReads(url, failsContractCalls(fault));
    }

    // Faults met once the payment is on its way: the payment hash of the player's own
    // transaction is kept, once, whatever the node makes up or leaves out.
    void faultsAfterTheSend_data() {
        QTest::addColumn<QStringList>("fault");
        QTest::addColumn<QStringList>("otherFault"); // a second kind on the same path, or none
        // Paired with a receipt fault or a lost send reply, this keeps the filter from delivering
        // the hash, so that the payment cannot be confirmed by that route.
        const QStringList lost{"lose-filter-changes"};
        QTest::newRow("filter not found") << QStringList{"forget-filters"} << QStringList();
        QTest::newRow("filters that never deliver") << lost << QStringList();
        QTest::newRow("a HashGenerado of another contract in the filter")
            << QStringList{"mangle", "eth_getFilterChanges", "foreign-logs"} << QStringList();
        QTest::newRow("a HashGenerado of another contract in the receipt")
            << QStringList{"mangle", "eth_getTransactionReceipt", "foreign-logs"} << lost;
        QTest::newRow("a receipt without status")
            << QStringList{"mangle", "eth_getTransactionReceipt", "no-status"} << QStringList();
        QTest::newRow("a text where the receipt is due")
            << QStringList{"result", "eth_getTransactionReceipt", R"("pending")"} << QStringList();
        // The node has the transaction although the sender sees a failure. The test's count of
        // exactly one new hash on chain shows that it was not paid a second time.
        QTest::newRow("the send's reply lost after the node took it")
            << QStringList{"drop-reply", "eth_sendRawTransaction"} << lost;
        QTest::newRow("eth_getLogs refused")
            << QStringList{"refuse-method", "eth_getLogs"} << QStringList();
        QTest::newRow("eth_getLogs capped at 1000 blocks")
            << QStringList{"log-range-limit", "1000"} << QStringList();
    }

    // Pays nest 2 through the faulty path and takes the contract's own events, read on the plain
    // path, as the truth: the hash shown and the hash stored must both be the one new event's.
    void faultsAfterTheSend() {
        QFETCH(QStringList, fault);
        QFETCH(QStringList, otherFault);
        DevnetFaults faults;
        QVERIFY(faults.set(fault));
        QVERIFY(otherFault.isEmpty() || faults.set(otherFault));
        nido::NidoScreenState& state = *nido_->state;
        nido::testing::FakeNidoView& view = nido_->view;
        // Done before the snapshot because the switch itself writes selectedRpcUrl, which would
        // otherwise count as a change made by the payment.
        QCoro::waitFor(state.updateRpc(faults.url(), QStringLiteral("56")));
        // Not const, as take() later removes the hashes from the map.
        Stored before = storedIn(*nido_->store, *nido_->preferences);
        const QStringList paidBefore = paidOnChain(*state.publicAddress());
        view.notices.clear();
        view.shown.clear();

        QCoro::waitFor(state.procesarPagoYMostrarHash(2));
        const QStringList paid = paidOnChain(*state.publicAddress());
        // The earlier hashes must stand unchanged at the front and one must follow: with three
        // before, the first three are equal and the size is four. This also ensures that last()
        // below has an element to return.
        QCOMPARE(paid.mid(0, paidBefore.size()), paidBefore);
        QCOMPARE(paid.size(), paidBefore.size() + 1);
        QCOMPARE(view.shown, (QStringList{"procesando", "cerrado", "confirmado " + paid.last()}));
        QCOMPARE(view.noticeTexts(), QStringList());

        Stored after = storedIn(*nido_->store, *nido_->preferences);
        const QString hashesKey = QStringLiteral("paymentHashes");
        // Builds the expected record from the old one plus the new hash. take() removes the key
        // from both maps, so that the remaining entries can be compared as they are.
        QJsonObject hashes =
            QJsonDocument::fromJson(before.secure.take(hashesKey).toUtf8()).object();
        // A missing "2" gives an empty array, so the first payment of this nest needs no case of
        // its own.
        QJsonArray nest2 = hashes.value(QLatin1String("2")).toArray();
        nest2.append(paid.last());
        hashes.insert(QStringLiteral("2"), nest2);
        // Compared as parsed objects, so spacing and key order in the stored text do not matter,
        // while the order of the hashes within a nest does.
        QCOMPARE(QJsonDocument::fromJson(after.secure.take(hashesKey).toUtf8()).object(), hashes);
        QCOMPARE(after.secure, before.secure);
        QCOMPARE(after.preferences, before.preferences);
        // An empty journal means that no payment is left waiting to be resumed.
        QVERIFY(nido_->journal().isEmpty());
    }

private:
    // The payment hashes the contract made for the address, oldest first, read on the plain
    // path.
    QStringList paidOnChain(const QString& address) {
        // Goes through chain_'s own client, which none of the faults touches. Starting at block 0
        // includes payments of earlier rows and runs, hence the callers' comparison with an
        // earlier list.
        chain::LogFilter filter;
        filter.address = chain_.contract.address();
        filter.topic0 = chain_.contract.hashGeneradoTopic();
        filter.fromBlock = 0;
        const auto logs = QCoro::waitFor(chain_.client->getLogs(filter));
        QStringList hashes;
        for (const game::HashGenerado& event : chain_.contract.hashGenerados(logs)) {
            // An exact text comparison: the address must be written in the same letter case as the
            // decoded event gives it.
            if (event.jugador == address) {
                hashes.append(event.hashPago);
            }
        }
        return hashes;
    }

    // The player switches to the endpoint, which is never contacted for it; then the check of
    // nest 1's hash keeps it without a word, and a payment of nest 2 tells the row's text.
    void checkNestScreen(const QString& url, const QString& pago) {
        nido::NidoScreenState& state = *nido_->state;
        nido::testing::FakeNidoView& view = nido_->view;
        view.notices.clear();
        QCoro::waitFor(state.updateRpc(url, QStringLiteral("56")));
        QCOMPARE(view.noticeTexts(), QStringList{QStringLiteral("✅ RPC actualizado a: ") + url});
        // Taken after the switch, so the new endpoint is part of what must remain to the end.
        const Stored before = storedIn(*nido_->store, *nido_->preferences);
        QCOMPARE(before.secure.value(QStringLiteral("selectedRpcUrl")), url);

        view.notices.clear();
        view.shown.clear();
        // Set before the call: it is the answer the fake view gives to the options, and cancelling
        // keeps the check from leading on to a payment or an entry.
        view.opcion = nido::OpcionNido::Cancelar;
        // The options still say "con hash" on a failing endpoint: a check that could not be made
        // must not drop the stored hash.
        QCoro::waitFor(state.mostrarOpcionesNido(1, QStringLiteral("Nido Cripto 1")));
        QCOMPARE(view.shown,
                 (QStringList{"verificando", "cerrado", "opciones Nido Cripto 1 con hash"}));
        QCOMPARE(view.noticeTexts(), QStringList());

        view.shown.clear();
        QCoro::waitFor(state.procesarPagoYMostrarHash(2));
        QCOMPARE(view.noticeTexts(), QStringList{pago});
        // No "confirmado" follows, and the progress display is closed even though the payment
        // failed.
        QCOMPARE(view.shown, (QStringList{"procesando", "cerrado"}));

        const Stored after = storedIn(*nido_->store, *nido_->preferences);
        QCOMPARE(after.secure, before.secure);
        QCOMPARE(after.preferences, before.preferences);
        QVERIFY(nido_->journal().isEmpty());
        QCOMPARE(state.selectedRpcUrl(), url);
    }

    // A tap on a basket with a fresh payment hash ends in the row's dialog, nothing sent.
    void checkBasketEntry(const QString& url, const QStringList& entrada) {
        // Uses a wallet of its own, apart from the nest screen's. The harness gets chain_ for the
        // devnet itself and the counting front for the endpoint under test.
        canastas::testing::DevnetEntry entry(chain_, canastas::testing::fundedWallet("1"),
                                             nodeAt(url));
        canastas::testing::EntryHarness& h = entry.h;
        h.args.rpcUrl = url;
        h.startWithCredentials();
        // Taken after the start, so whatever the start stores is not counted as an effect of the
        // tap.
        const Stored before = storedIn(*h.store, *h.preferences);

        h.entrar(kCanasta);
        // Checked first, since the next comparison takes the first dialog and needs one to exist.
        QCOMPARE(h.view.dialogs.size(), 1);
        QCOMPARE((QStringList{h.view.dialogs.first().title, h.view.dialogs.first().message}),
                 entrada);
        // Asks the front's record of requests, so even a send that the node refused would be
        // noticed.
        QVERIFY(!h.front->methods.contains(QStringLiteral("eth_sendRawTransaction")));
        QVERIFY(h.view.incubadoras.isEmpty());
        const Stored after = storedIn(*h.store, *h.preferences);
        QCOMPARE(after.secure, before.secure);
        QCOMPARE(after.preferences, before.preferences);
        QVERIFY(h.pendingEntries().isEmpty());
        // Read through the plain client, as the endpoint under test may not answer. mid(2) drops
        // the "0x" before the hex is decoded. The contract must still hold the hash as unused, so
        // the player can enter with it later.
        QVERIFY(!QCoro::waitFor(chain_.contract.hashesUsados(
            *chain_.client, QByteArray::fromHex(h.args.paymentHash.mid(2).toLatin1()))));
    }

    // The participant read is tried twice and its failure swallowed: no message, no count, and
    // nothing kept beyond what the incubator keeps from its start.
    void checkIncubatorReads(const QString& url, bool readsFail) {
        incubadora::testing::IncubadoraHarness h;
        const auto node = nodeAt(url);
        // Ignores the URL it is given and puts every client on the same front, so that all the
        // incubator's calls are counted in one place.
        h.dependencies.chainFactory = [node](const QString&) {
            return std::make_shared<chain::ChainClient>(node);
        };
        h.dependencies.timings.requestLimit = kRequestLimit;
        h.args.rpcUrl = url;
        h.args.contractAddress = build_settings::contractAddress();
        h.start();
        // What the incubator keeps of the draw from its start on.
        const QMap<QString, QStringList> kept = h.preferences->lists();
        // Counts anew at each use, which the polling check below relies on: a plain number would
        // never change while it waits.
        const auto reads = [&] {
            return node->methods.count(QStringLiteral("eth_call"));
        };
        // A refused read must reach the node at least twice, the first try and its retry. A
        // working one needs to be seen only once.
        QTRY_VERIFY_WITH_TIMEOUT(reads() >= (readsFail ? 2 : 1), 10000);
        if (readsFail) {
            // Two reads alone could come from two separate rounds. The recorded retry pause shows
            // that the second try was made as a retry.
            QTRY_VERIFY(h.pauses->contains(h.dependencies.timings.retryPause));
            QVERIFY(h.state->participantes() == 0);
        }
        QCOMPARE(h.view.notices, QStringList());
        QCOMPARE(h.view.salidas, 0);
        // Compared with the lists taken right after the start, so only writes made later would
        // fail it.
        QCOMPARE(h.preferences->lists(), kept);
    }

    // Created in initTestCase rather than with the object, so that its wallet and first payment
    // are made once the event loop and QtTest are running.
    std::unique_ptr<nido::testing::PaymentHarness> nido_;
    canastas::testing::Chain chain_;
};

// Runs on a QCoreApplication: the coroutines and timers get their event loop, but no display is
// needed and no real widget can be created.
QTEST_GUILESS_MAIN(FaultMatrixDevnetTest)
#include "fault_matrix_devnet_test.moc"
