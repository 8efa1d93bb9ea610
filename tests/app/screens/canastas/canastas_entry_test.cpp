// A basket entry on a scripted node: the order of what the player sees and of the requests, the
// gas limit, the hash check, the error table, and the screen closed at each point of the flow.
#include "app/game/game_contract.h"
#include "app/game/spend_in_flight.h"
#include "app/game/untrusted_endpoint.h"
#include "app/screens/canastas/canastas_entry_error.h"
#include "app/ui/theme.h"
#include "canastas_entry_harness.h"
#include "fake_entry_node.h"
#include "platform/chain/signing_guard.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/keccak.h"
#include "scripted_transport.h"

#include <QtTest>

using namespace cascalux;
using namespace cascalux::canastas;
using namespace cascalux::canastas::testing;
using namespace std::chrono_literals;
using game::testing::NodeFront;

// QTest carries column values in a QVariant, so the types used in addColumn and QFETCH must be
// known to Qt as metatypes. The macro specializes a Qt template, which is why these lines stand at
// global scope, before the anonymous namespace.
Q_DECLARE_METATYPE(cascalux::chain::BigInt)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(cascalux::chain::ChainError)

namespace {

// Title of the last row of the error table, for a failure whose text matches no other row. A
// refusal of the signing step is shown under this title as well, but with its own message.
const QString kTituloDesconocido = QStringLiteral("Error en la operación");

// The requests of an entry that goes through, its receipt and number at the first request.
const QStringList kWholeEntry{"eth_call",
                              "eth_call",
                              "eth_estimateGas",
                              "eth_gasPrice",
                              "eth_getBalance",
                              "eth_chainId",
                              "eth_getTransactionCount",
                              "eth_sendRawTransaction",
                              "eth_getTransactionReceipt",
                              "eth_call"};

// Every request of this method fails as the front says.
NodeFront::Intercept
failing(const QString& method,
        const std::function<NodeFront::Answer(const QJsonObject& request)>& failure) {
    // Both arguments are captured by copy, since the returned function runs long after this call
    // has ended. An empty optional means no interception: the request goes on to the node.
    return [method, failure](const QJsonObject& request) -> std::optional<NodeFront::Answer> {
        if (methodOf(request) != method) {
            return std::nullopt;
        }
        return failure(request);
    };
}

// A reply that arrives normally but carries a JSON-RPC error. The code stays -32000 whatever the
// message, so a test that varies the message checks that the text alone picks the row. std::get
// throws if the helper hands back anything but an HTTP response.
NodeFront::Answer errorReply(const QJsonObject& request, const QString& message) {
    return std::get<chain::HttpResponse>(chain::testing::errorReply(request, -32000, message));
}

// The first `times` requests of the method fail as given; the later ones go through.
NodeFront::Intercept failingFirst(const QString& method, int times,
                                  const chain::ChainError& error) {
    // The counter lives on the heap because a std::function may be copied: every copy then counts
    // on the same number. It also lets the lambda change the count without being mutable.
    auto failed = std::make_shared<int>(0);
    return [method, times, error,
            failed](const QJsonObject& request) -> std::optional<NodeFront::Answer> {
        // With times = 2, the first two matching requests find 0 and 1 and fail; the third finds 2
        // and passes. Requests of other methods are let through without being counted.
        if (methodOf(request) != method || *failed >= times) {
            return std::nullopt;
        }
        ++*failed;
        return error;
    };
}

// The hash of a signed transaction as it was sent.
QString hashOf(const QByteArray& raw) {
    // An Ethereum-style transaction hash is the Keccak-256 of the signed raw bytes, so the
    // expected hash can be computed here without asking the node.
    return crypto::toHex(crypto::keccak256(raw));
}

// A harness on a fake node; a test starts it once it has set up the screen's values.
struct Fixture {

    // Decodes the raw bytes the node received, so that a test checks what was really signed and
    // sent and not what the screen meant to send.
    QList<SentTransaction> sent() const {
        QList<SentTransaction> transactions;
        for (const QByteArray& raw : node->sent) {
            transactions.append(SentTransaction::fromRaw(raw));
        }
        return transactions;
    }

    // The hash of the one transaction sent.
    QString sentHash() const {
        // With no transaction, or with more than one, the result is an empty string. A comparison
        // with a real hash then fails, where first() on an empty list would be undefined
        // behaviour.
        return node->sent.size() == 1 ? hashOf(node->sent.first()) : QString();
    }

    // Must stay declared before the harness: members are initialized in the order of declaration,
    // and the harness takes this node in its initializer. Tests change the node's answers through
    // this pointer while the harness is using it.
    std::shared_ptr<FakeEntryNode> node = std::make_shared<FakeEntryNode>();
    EntryHarness h{node};
};

} // namespace

// Each private slot is a test of its own, and a slot whose name ends in _data fills the table of
// rows for the slot it is named after. Every test builds its own Fixture, so stores, scripted
// answers and recorded requests do not carry over from one row or test to the next.
class CanastasEntryTest : public QObject {
    Q_OBJECT

private slots:
    // The whole flow with nothing going wrong: notices, requests, pauses, the arguments handed to
    // the incubator, and the signed transaction itself.
    void entryOpensTheIncubator() {
        Fixture f;
        f.node->receiptBlock = 1234;
        f.node->numeros = {57};
        // Differs from the harness default of 64 times "a", so the check of the call data below
        // proves that the hash comes from the screen's arguments. It must be set before start(),
        // which builds the state from args.
        f.h.args.paymentHash = QStringLiteral("0x") + QString(64, u'b');
        f.h.start();
        f.h.entrar(4);

        // Each notice is closed before the next thing appears: the checking notice before the
        // confirmation, the processing notice before the incubator. In "confirmar 4 3", 4 is the
        // basket and 3 the participants read from the node.
        QCOMPARE(f.h.view.shown, (QStringList{"verificando", "cerrado", "confirmar 4 3",
                                              "procesando", "cerrado", "incubadora"}));
        QCOMPARE(f.h.state->participantes(4), 3);
        // start() clears the front's record after the first balance read, so this list holds the
        // requests of the entry alone.
        QCOMPARE(f.h.front->methods, kWholeEntry);
        // 3 ms is the checking notice and 4 ms the wait before sending. Neither the 10 ms nor the
        // 20 ms interval shows up, because receipt and number both come at the first request.
        QCOMPARE(*f.h.pauses, (QList<std::chrono::milliseconds>{3ms, 4ms}));

        const incubadora::IncubadoraArgs& opened = f.h.view.incubadoras.first();
        QCOMPARE(opened.rpcUrl, f.h.args.rpcUrl);
        // The incubator gets the contract and player addresses in lower case, whatever case the
        // settings or the wallet use.
        QCOMPARE(opened.contractAddress, build_settings::contractAddress().toLower());
        QCOMPARE(opened.abiJson, f.h.args.abiJson);
        QCOMPARE(opened.nidoId, 2);
        QCOMPARE(opened.canastaId, 4);
        QCOMPARE(opened.numeroJugador, 57);
        QCOMPARE(opened.bloqueEntrada, 1234u);
        QCOMPARE(opened.playerAddress, f.h.args.publicAddress.toLower());

        const QList<SentTransaction> sent = f.sent();
        QCOMPARE(sent.size(), 1);
        // The expected call data is encoded by the state's own contract object, so the test pins
        // the arguments and their order, not the ABI encoding itself.
        const game::GameContract contract = f.h.state->contract();
        QCOMPARE(sent.first().to, contract.address());
        // The entry transfers no BNB to the contract; what it costs the player is the gas.
        QCOMPARE(sent.first().value, Wei(0));
        QCOMPARE(sent.first().gasPrice, f.node->gasPrice);
        QCOMPARE(sent.first().data,
                 contract.encodeEntrarCanasta(f.h.args.userId,
                                              crypto::hexToBytes(f.h.args.userIdSignature),
                                              QByteArray(32, char(0xbb)), 2, 4));
    }

    void gasLimit_data() {
        QTest::addColumn<std::optional<QString>>("estimateFailure");
        QTest::addColumn<BigInt>("estimate");
        QTest::addColumn<BigInt>("gasLimit");
        // The limit is the estimate plus a fifth, but at least 450000. Here 375000 x 1.2 = 450000
        // lands exactly on the floor.
        QTest::newRow("a fifth more stays under the floor")
            << std::optional<QString>() << BigInt(375000) << BigInt(450000);
        // 375001 x 1.2 = 450001.2, which drops to 450001: the smallest estimate whose result is
        // above the floor.
        QTest::newRow("a fifth more passes the floor")
            << std::optional<QString>() << BigInt(375001) << BigInt(450001);
        // 500004 x 1.2 = 600004.8. Integer arithmetic cuts this to 600004; rounding to the nearest
        // would give 600005.
        QTest::newRow("fraction dropped")
            << std::optional<QString>() << BigInt(500004) << BigInt(600004);
        // The estimate fails, yet the entry goes on with 450000. The text does not speak of a
        // revert, unlike the estimate failures in errorTable, which end the entry.
        QTest::newRow("an estimate failure that names no refusal leaves the floor")
            << std::optional<QString>("gas required exceeds allowance (30000000)") << BigInt(0)
            << BigInt(450000);
    }

    void gasLimit() {
        QFETCH(std::optional<QString>, estimateFailure);
        QFETCH(BigInt, estimate);
        QFETCH(BigInt, gasLimit);
        Fixture f;
        f.h.start();
        f.node->estimate = estimate;
        f.node->estimateFailure = estimateFailure;
        f.h.entrar(1);
        // The size is checked before first() is called: a failed QCOMPARE returns from the test,
        // so an empty list is not accessed.
        QCOMPARE(f.sent().size(), 1);
        QCOMPARE(f.sent().first().gasLimit, gasLimit);
        QCOMPARE(f.h.view.shown.last(), QStringLiteral("incubadora"));
    }

    // An accepted hash is a lower-case "0x" followed by exactly 64 hexadecimal digits in either
    // case, once surrounding blanks are trimmed.
    void hashFormat_data() {
        QTest::addColumn<QString>("hash");
        QTest::addColumn<bool>("accepted");
        // 16 digits repeated 4 times make the 64 of a 32-byte hash. Having letters among them lets
        // the upper-case row differ from the lower-case one.
        const QString digits = QStringLiteral("0123456789abcdef").repeated(4);
        QTest::newRow("lower case") << "0x" + digits << true;
        QTest::newRow("upper case") << "0x" + digits.toUpper() << true;
        QTest::newRow("blanks around") << " \t0x" + digits + "\n " << true;
        // The prefix is matched with its case, although the digits after it are not.
        QTest::newRow("capital X") << "0X" + digits << false;
        QTest::newRow("63 digits") << "0x" + digits.left(63) << false;
        QTest::newRow("65 digits") << "0x" + digits + "0" << false;
        // 63 valid digits and a "g": the length is right, so this row fails on the character
        // alone.
        QTest::newRow("not hexadecimal") << "0x" + digits.left(63) + "g" << false;
        QTest::newRow("empty") << QString() << false;
    }

    void hashFormat() {
        QFETCH(QString, hash);
        QFETCH(bool, accepted);
        Fixture f;
        f.h.args.paymentHash = hash;
        f.h.start();
        f.h.entrar(2);
        if (accepted) {
            QCOMPARE(f.sent().size(), 1);
            // All accepted spellings must give the same 32 bytes in the call data, so case and
            // blanks leave no trace in the transaction.
            QVERIFY(f.sent().first().data.contains(QByteArray::fromHex(
                "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef")));
            return;
        }
        QCOMPARE(f.h.view.shown.last(), QStringLiteral("dialogo Hash inválido"));
        QCOMPARE(f.h.view.dialogs.first().message,
                 QStringLiteral("⚠️ El Hash introducido no tiene un formato válido.\n\nDebes "
                                "utilizar el HashPago generado por el contrato."));
        QCOMPARE(f.h.view.dialogs.first().background, ui::theme::kBlue);
        // The two calls are the basket reads. A malformed hash is caught after them but before the
        // gas estimate, so it costs no further request.
        QCOMPARE(f.h.front->methods, (QStringList{"eth_call", "eth_call"}));
    }

    void basketRead_data() {
        QTest::addColumn<std::optional<qint64>>("participantes");
        QTest::addColumn<QString>("confirmation");
        // A read that returns no output is shown as 0 participants and does not stop the entry.
        QTest::newRow("no output counts as none") << std::optional<qint64>() << "confirmar 6 0";
        // The screen does not refuse a basket by its count: 10 participants still lead to the
        // confirmation.
        QTest::newRow("a full basket can be entered")
            << std::optional<qint64>(10) << "confirmar 6 10";
    }

    void basketRead() {
        QFETCH(std::optional<qint64>, participantes);
        QFETCH(QString, confirmation);
        Fixture f;
        f.h.start();
        f.node->participantes = participantes;
        // The view answers the confirmation with a refusal, which keeps the test to the basket
        // reads and the notices around them.
        f.h.view.entrar = false;
        // Created after start(), so the signals of the start are not counted. The count of 1
        // further down means one redraw for the new number of participants.
        QSignalSpy changed(f.h.state.get(), &CanastasScreenState::changed);
        f.h.entrar(6);
        QCOMPARE(f.h.state->participantes(6), participantes.value_or(0));
        QCOMPARE(changed.count(), 1);
        // A tap outside the confirmation (or "Cancelar") ends the entry there.
        QCOMPARE(f.h.view.shown, (QStringList{"verificando", "cerrado", confirmation}));
        QCOMPARE(f.h.front->methods, (QStringList{"eth_call", "eth_call"}));
    }

    void listedAddressIsRefused() {
        Fixture f;
        f.h.start();
        // The player's address comes second and in upper case, so the search must go past the
        // first player and ignore case. toUpper() also turns the prefix into "0X", which the
        // replace puts back.
        f.node->jugadores = {QStringLiteral("0x00000000000000000000000000000000000000a1"),
                             f.h.args.publicAddress.toUpper().replace("0X", "0x")};
        f.h.entrar(3);
        // The refusal comes before the checking notice, and the single request shows that the
        // players are read first: the participant count is not asked for.
        QCOMPARE(f.h.view.shown, QStringList{"dialogo Información"});
        QCOMPARE(f.h.view.dialogs.first().message,
                 QStringLiteral("Como estás participando o participaste en un sorteo anterior en "
                                "esta canasta, no puedes entrar de primero; espera a que entre "
                                "alguien primero o entra en otra canasta."));
        QCOMPARE(f.h.view.dialogs.first().background, ui::theme::kBlue);
        QCOMPARE(f.h.front->methods, QStringList{"eth_call"});
    }

    void lowGasMoneySendsNothing() {
        Fixture f;
        f.h.start();
        // The maximum fee is 450000 gas x 1000000000 wei = 450000000000000 wei, which is the
        // 0.00045 BNB named in the message. The balance is one wei less, the largest that must be
        // refused.
        f.node->gasPrice = Wei(1000000000);
        f.node->balance = Wei(450000) * f.node->gasPrice - 1;
        f.h.entrar(5);
        QCOMPARE(f.h.view.shown.last(), QStringLiteral("dialogo Saldo de gas insuficiente"));
        QCOMPARE(f.h.view.dialogs.first().message,
                 QStringLiteral("⛽ Necesitas al menos 0.00045 BNB disponibles para cubrir el gas "
                                "máximo de esta entrada.\n\nSi resultas ser el décimo "
                                "participante, tu transacción activa el sorteo VRF y consume más "
                                "gas. Tu Hash sigue disponible: agrega BNB y vuelve a intentar."));
        QCOMPARE(f.h.view.dialogs.first().background, ui::theme::kBlue);
        // The requests stop at eth_getBalance, the fifth of a whole entry, so the transaction
        // count is not read and nothing is signed or sent.
        QCOMPARE(f.h.front->methods, kWholeEntry.first(5));
    }

    // The other side of the limit in the test before: the balance is compared with the maximum fee
    // so that an equal amount passes.
    void balanceOfExactlyTheMaximumFeeIsEnough() {
        Fixture f;
        f.h.start();
        f.node->balance = Wei(450000) * f.node->gasPrice;
        f.h.entrar(5);
        QCOMPARE(f.sent().size(), 1);
    }

    // Each needle of each row, in a failure of a request before or after the send.
    void errorTable_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("title");
        // True when the failing request comes after the processing notice has opened, which covers
        // eth_chainId and eth_getTransactionCount as well as the send. Such a row expects that
        // notice to be opened and closed before the dialog.
        QTest::addColumn<bool>("afterSend");
        const auto row = [](const char* name, const QString& method, const QString& failure,
                            const QString& title, bool afterSend = false) {
            QTest::newRow(name) << method << failure << title << afterSend;
        };
        row("insufficient funds", "eth_gasPrice", "insufficient funds for transfer",
            "Saldo insuficiente");
        // Written in capitals to show that the needles are matched without regard to case.
        row("insufficient funds for gas", "eth_sendRawTransaction",
            "INSUFFICIENT FUNDS FOR GAS * price + value", "Saldo insuficiente", true);
        row("rate limit", "eth_gasPrice", "rate limit reached", "RPC ocupado");
        row("too many requests", "eth_getBalance", "Too Many Requests", "RPC ocupado");
        row("limit exceeded", "eth_chainId", "limit exceeded", "RPC ocupado", true);
        // The number is matched as text in the message; the error code of the reply is still
        // -32000.
        row("-32005", "eth_getBalance", "-32005", "RPC ocupado");
        row("hash ya utilizado", "eth_estimateGas", "execution reverted: Hash ya utilizado",
            "Hash ya utilizado");
        row("hash no corresponde al nido", "eth_estimateGas",
            "execution reverted: hash no corresponde al nido", "Hash incorrecto");
        row("hash no pertenece al remitente", "eth_estimateGas",
            "execution reverted: hash no pertenece al remitente", "Hash no válido");
        row("firma no validada", "eth_estimateGas", "execution reverted: firma no validada",
            "Firma no válida");
        row("connection reset", "eth_chainId", "Connection reset by peer",
            "Problema de conexión:", true);
        row("socketexception", "eth_gasPrice", "SocketException: refused", "Problema de conexión:");
        row("connection closed", "eth_getTransactionCount", "connection closed early",
            "Problema de conexión:", true);
        row("network", "eth_getBalance", "Network is unreachable", "Problema de conexión:");
        row("fue revertida", "eth_getBalance", "la operación fue revertida",
            "Entrada no registrada");
        // A revert without a known reason has no row of its own and falls to the last one. It
        // still ends the entry, where an estimate failure that names no revert would let it
        // continue on the floor limit.
        row("an estimate failure naming a revert", "eth_estimateGas", "execution reverted",
            kTituloDesconocido);
        row("any other text", "eth_getTransactionCount", "nonce too low", kTituloDesconocido, true);
    }

    void errorTable() {
        QFETCH(QString, method);
        QFETCH(QString, failure);
        QFETCH(QString, title);
        QFETCH(bool, afterSend);
        Fixture f;
        f.h.start();
        // Set after start(), which itself needs a balance from the node; an intercept on
        // eth_getBalance set earlier would keep the start from finishing.
        f.h.front->intercept = failing(
            method, [failure](const QJsonObject& request) { return errorReply(request, failure); });
        f.h.entrar(7);
        const QStringList before{"verificando", "cerrado", "confirmar 7 3"};
        const QStringList after = afterSend ? QStringList{"procesando", "cerrado"} : QStringList{};
        QCOMPARE(f.h.view.shown, before + after + QStringList{"dialogo " + title});
        // The failing request is the last one made: after it the entry asks the node for nothing
        // more.
        QCOMPARE(f.h.front->methods.last(), method);
        // Nothing sent, and nothing left in the journal: a send the node refused is dropped
        // from it.
        QVERIFY(f.node->sent.isEmpty());
        QVERIFY(f.h.pendingEntries().isEmpty());
        const FakeCanastasView::Dialog& told = f.h.view.dialogs.first();
        // The title is checked above against the literal of the row, so this lookup cannot hide a
        // wrong match. The message and colour are compared with the table, whose texts
        // errorTableTexts pins one by one.
        const CanastasEntryError& expected = CanastasEntryError::forFailure(failure);
        QCOMPARE(told.title, expected.title);
        QCOMPARE(told.message, expected.message);
        QCOMPARE(told.background, expected.background);
    }

    void connectionFailuresOfTheClientReachTheirRow() {
        Fixture f;
        f.h.start();
        // The failure is the client's own socket error and not a reply with an error text. It
        // checks that the wording of such an error still matches the connection row of the table.
        f.h.front->intercept = failing("eth_getBalance", [](const QJsonObject&) {
            return chain::ChainError::socket(QStringLiteral("Connection refused"));
        });
        f.h.entrar(7);
        QCOMPARE(f.h.view.dialogs.first().title, QStringLiteral("Problema de conexión:"));
        QCOMPARE(f.h.view.dialogs.first().background, ui::theme::kLightBlue);
    }

    // The player's texts of every row, in order.
    void errorTableTexts() {
        const QList<CanastasEntryError>& rows = CanastasEntryError::table();
        QStringList titles;
        for (const CanastasEntryError& row : rows) {
            titles.append(row.title);
            // The two rows about the connection itself have the light blue background; the others
            // share the plain blue.
            const bool connection =
                row.title == "Conexión no segura" || row.title == "Problema de conexión:";
            QCOMPARE(row.background, connection ? ui::theme::kLightBlue : ui::theme::kBlue);
        }
        QCOMPARE(titles, (QStringList{"Conexión no segura", "Saldo insuficiente", "RPC ocupado",
                                      "Hash ya utilizado", "Hash incorrecto", "Hash no válido",
                                      "Firma no válida", "Problema de conexión:",
                                      "Entrada no registrada", kTituloDesconocido}));
        QCOMPARE(rows.at(0).message, game::kUntrustedEndpointNotice);
        QCOMPARE(rows.at(1).message,
                 "⛽ Tu billetera no tiene suficiente BNB para cubrir el gas de esta operación.\n\n"
                 "💰 Deposita un poco más de BNB y vuelve a intentarlo.");
        QCOMPARE(rows.at(2).message,
                 "📡 El nodo RPC rechazó temporalmente la consulta porque alcanzó su límite de "
                 "solicitudes.\n\nTu Hash no se pierde. Espera unos segundos o cambia de RPC y "
                 "vuelve a intentarlo.");
        QCOMPARE(rows.at(3).message, "⚠️ Este Hash ya fue utilizado.\n\nRegresa al Nido para "
                                     "obtener un Hash disponible y realiza una nueva entrada.");
        QCOMPARE(rows.at(4).message,
                 "⚠️ Este Hash no corresponde a este Nido.\n\nRegresa al Nido "
                 "y utiliza el Hash correspondiente.");
        QCOMPARE(rows.at(5).message, "⚠️ Este Hash no pertenece a esta billetera.");
        QCOMPARE(rows.at(6).message,
                 "⚠️ La firma de tu billetera no pudo ser validada por el contrato.");
        QCOMPARE(
            rows.at(7).message,
            "📡 No se pudo completar la comunicación con la Blockchain.\n\n⚠️ Revisa tu "
            "conexión a Internet o verifica que tu RPC está correcto.");
        QCOMPARE(rows.at(8).message,
                 "⚠️ La transacción fue revertida en el contrato. Se cobró el gas, pero la "
                 "entrada "
                 "no fue registrada. Tu Hash sigue disponible: vuelve a intentarlo.");
        QCOMPARE(
            rows.at(9).message,
            "⚠️ No se pudo completar la operación porque ocurrió un error que la aplicación "
            "no pudo identificar.\n\n🔄 Revisa las Instrucciones Rápidas, verifica tu "
            "conexión a Internet, RPC, Hash válido y tu saldo de BNB, y vuelve a "
            "intentarlo.\n\nSi el problema continúa, revisa los Eventos del contrato para "
            "comprobar si la entrada llegó a la Blockchain.");
    }

    // Each text of the wallet that the entry needs fails on its own, with its own message; the
    // stored address is not one of them.
    void walletTextsTellTheirOwnFailure_data() {
        // Names the one value that is spoiled. An empty title means that the entry is expected to
        // succeed, as for the address.
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("methods");
        // Tells when each value is checked: a bad key ends the entry before any request, a bad
        // user ID or signature after the two basket reads and before the gas estimate.
        const QStringList basketReads{"eth_call", "eth_call"};
        QTest::newRow("key absent") << "key absent"
                                    << "Clave no disponible" << QStringList();
        QTest::newRow("key malformed") << "key malformed"
                                       << "Clave no disponible" << QStringList();
        QTest::newRow("user ID blank") << "user ID"
                                       << "ID de usuario no válido" << basketReads;
        QTest::newRow("signature malformed") << "signature"
                                             << "Firma guardada no válida" << basketReads;
        QTest::newRow("address malformed") << "address" << QString() << kWholeEntry;
    }

    void walletTextsTellTheirOwnFailure() {
        QFETCH(QString, broken);
        QFETCH(QString, title);
        QFETCH(QStringList, methods);
        Fixture f;
        if (broken == "key absent") {
            f.h.store->values().remove(QStringLiteral("privateKey"));
        } else if (broken == "key malformed") {
            // One byte instead of the 32 of a private key, so the text is valid hexadecimal and
            // fails on its length.
            f.h.store->values().insert(QStringLiteral("privateKey"), QStringLiteral("0x12"));
        } else if (broken == "user ID") {
            f.h.args.userId = QStringLiteral(" ");
        } else if (broken == "signature") {
            // Removes two hexadecimal digits, that is the last byte, so that the signature is well
            // formed as text but too short.
            f.h.args.userIdSignature.chop(2);
        } else {
            // Spoiled both in the arguments and in the store, so that neither copy can stand in
            // for the other. The entry must go through without either.
            f.h.args.publicAddress = QStringLiteral("0xnot an address");
            f.h.store->values().insert(QStringLiteral("publicAddress"), QStringLiteral("0x"));
        }
        // Built by hand because the harness's start() waits for the credentials to be readable,
        // which does not happen in the rows with a bad key.
        f.h.state = std::make_unique<CanastasScreenState>(f.h.args, f.h.view, f.h.dependencies);
        f.h.state->start();
        // There is no condition to wait for that suits every row, so a fixed time lets the
        // requests of the start finish. Only then is the record cleared, or they would be counted
        // as requests of the entry.
        QTest::qWait(50);
        f.h.front->methods.clear();
        f.h.entrar(1);
        QCOMPARE(f.h.front->methods, methods);
        if (title.isEmpty()) {
            QCOMPARE(f.h.view.shown.last(), QStringLiteral("incubadora"));
            return;
        }
        QCOMPARE(f.h.view.shown.last(), "dialogo " + title);
        // Every one of these failures happens before anything is sent, so the message tells the
        // player that the hash can still be used.
        QVERIFY(
            f.h.view.dialogs.last().message.contains(QStringLiteral("Tu Hash sigue disponible")));
        QVERIFY(f.node->sent.isEmpty());
    }

    // A key the screen could not read at its start is read again at the tap.
    void keyIsReadAgainAtTheTap() {
        Fixture f;
        // take() removes the key and returns it, so the same key can be put back later and still
        // fits the address and signature already in the arguments.
        const QString key = f.h.store->values().take(QStringLiteral("privateKey"));
        f.h.state = std::make_unique<CanastasScreenState>(f.h.args, f.h.view, f.h.dependencies);
        f.h.state->start();
        QTest::qWait(50);
        // Confirms the starting point: the state holds no credentials. Without this check the test
        // would also pass if the key had been read at the start.
        QVERIFY(!f.h.hasCredentials());
        f.h.store->values().insert(QStringLiteral("privateKey"), key);
        f.h.entrar(1);
        QCOMPARE(f.h.view.shown.last(), QStringLiteral("incubadora"));
    }

    void revertedReceiptIsTold() {
        Fixture f;
        f.h.start();
        // The transaction is mined but its status says it failed. The number is then not waited
        // for: the entry ends with the dialog.
        f.node->receiptStatus = false;
        f.h.entrar(8);
        // mid(3) skips the checking notice, its closing and the confirmation, which come before
        // every send.
        QCOMPARE(f.h.view.shown.mid(3),
                 (QStringList{"procesando", "cerrado", "dialogo Entrada no registrada"}));
        QVERIFY(f.h.view.incubadoras.isEmpty());
        // A reverted entry is final, so its record is dropped from the journal; there is nothing
        // left to settle at a later start.
        QVERIFY(f.h.pendingEntries().isEmpty());
    }

    // The receipt and number waits ask once per interval until the answer comes, and never
    // beyond their bound.
    void waitsAskOnSchedule_data() {
        // How many receipt requests are answered without a receipt before one comes: 2 means that
        // the third request gets it.
        QTest::addColumn<int>("receiptAfter");
        QTest::addColumn<QList<std::optional<qint64>>>("numeros");
        QTest::addColumn<int>("receiptPolls");
        QTest::addColumn<int>("numeroReads");
        QTest::addColumn<qint64>("numero");
        QTest::newRow("first answers")
            << 0 << QList<std::optional<qint64>>{42} << 1 << 1 << qint64(42);
        // The number 0 must be told apart from a missing number. A test for zero instead of for an
        // empty optional would go on asking until the bound.
        QTest::newRow("third answers, a number of 0 is taken")
            << 2 << QList<std::optional<qint64>>{std::nullopt, std::nullopt, 0} << 3 << 3
            << qint64(0);
    }

    void waitsAskOnSchedule() {
        QFETCH(int, receiptAfter);
        QFETCH(QList<std::optional<qint64>>, numeros);
        QFETCH(int, receiptPolls);
        QFETCH(int, numeroReads);
        QFETCH(qint64, numero);
        Fixture f;
        f.h.start();
        f.node->receiptAfter = receiptAfter;
        f.node->numeros = numeros;
        f.h.entrar(9);
        QCOMPARE(f.h.front->methods.count("eth_getTransactionReceipt"), receiptPolls);
        // The two basket reads are eth_call as well, so they are added to the number reads.
        QCOMPARE(f.h.front->methods.count("eth_call"), 2 + numeroReads);
        QCOMPARE(f.h.front->methods.mid(0, 8), kWholeEntry.first(8));
        QList<std::chrono::milliseconds> pauses{3ms, 4ms};
        // The entry asks first and waits afterwards, so n requests have n - 1 pauses between them.
        // For the second row the list becomes 3, 4, 10, 10, 20, 20 ms.
        pauses += QList<std::chrono::milliseconds>(receiptPolls - 1, 10ms);
        pauses += QList<std::chrono::milliseconds>(numeroReads - 1, 20ms);
        QCOMPARE(*f.h.pauses, pauses);
        QCOMPARE(f.h.view.incubadoras.first().numeroJugador, numero);
    }

    void failingNumberReadsAreIgnored() {
        Fixture f;
        f.h.start();
        int reads = 0;
        f.h.front->intercept =
            [&reads](const QJsonObject& request) -> std::optional<NodeFront::Answer> {
            // The intercept is set after the start, so calls 1 and 2 are the basket reads and call
            // 3 is the first number read. The && keeps the counter from moving on requests of
            // other methods.
            const bool numeroRead = methodOf(request) == "eth_call" && ++reads == 3;
            if (numeroRead) {
                return chain::ChainError::timeout(1s);
            }
            return std::nullopt;
        };
        f.h.entrar(9);
        // Two basket reads, the number read that timed out and the one that answered. A failed
        // read counts as no answer yet and the next interval asks again.
        QCOMPARE(f.h.front->methods.count("eth_call"), 4);
        QCOMPARE(f.h.view.incubadoras.first().numeroJugador, 42);
    }

    // Once sent, an entry whose receipt or number does not come within its bound is told as
    // sent, with its transaction hash, and its record stays to be settled from the chain.
    void unconfirmedEntryIsToldAsSent_data() {
        QTest::addColumn<QString>("missing");
        QTest::newRow("no receipt") << "receipt";
        QTest::newRow("every receipt request fails") << "receipt requests";
        QTest::newRow("no number") << "numero";
    }

    void unconfirmedEntryIsToldAsSent() {
        QFETCH(QString, missing);
        Fixture f;
        // Set before start(), because the state is built from the dependencies there. The
        // harness's bounds of 2 seconds would make each row wait that long.
        f.h.dependencies.entryTimings.receiptBound = 100ms;
        f.h.dependencies.entryTimings.receiptInterval = 30ms;
        f.h.dependencies.entryTimings.numeroBound = 100ms;
        f.h.dependencies.entryTimings.numeroInterval = 30ms;
        f.h.start();
        if (missing == "receipt") {
            // Far more requests than fit into the bound, so no receipt comes during this entry.
            f.node->receiptAfter = 1000;
        } else if (missing == "receipt requests") {
            f.h.front->intercept = failing("eth_getTransactionReceipt", [](const QJsonObject&) {
                return chain::ChainError::tooManyRequests();
            });
        } else {
            f.node->numeros = {std::nullopt};
        }
        f.h.entrar(9);
        QCOMPARE(f.h.view.shown.mid(3), (QStringList{"procesando", "cerrado", "enviada"}));
        QVERIFY(f.h.view.dialogs.isEmpty());
        // The hash shown to the player is compared with the one computed from the raw bytes the
        // node got, so it is the hash the chain will know.
        QCOMPARE(f.h.view.sentHashes, QStringList{f.sentHash()});
        QVERIFY(f.h.view.incubadoras.isEmpty());
        QCOMPARE(f.h.pendingEntries().size(), 1);
        QCOMPARE(f.h.pendingEntries().first().transactionHash, f.sentHash());
        const qsizetype polls = f.h.front->methods.count("eth_getTransactionReceipt");
        // Requests 30 ms apart within 100 ms fall at about 0, 30, 60 and 90 ms. The limit of 5
        // leaves room for one more at the bound, and the lower limit of 1 shows that the receipt
        // was asked for at all.
        QVERIFY2(polls >= 1 && polls <= 5, qPrintable(QString::number(polls)));
    }

    // A failed receipt request after the send (a busy node, a dropped connection) is asked
    // again; it never ends a sent entry as failed.
    void failedReceiptRequestsAreAskedAgain_data() {
        QTest::addColumn<chain::ChainError>("failure");
        QTest::newRow("429") << chain::ChainError::tooManyRequests();
        QTest::newRow("connection closed") << chain::ChainError::connectionClosed(false);
        QTest::newRow("connection refused") << chain::ChainError::socket("Connection refused");
        QTest::newRow("time-out") << chain::ChainError::timeout(1s);
        QTest::newRow("limit exceeded") << chain::ChainError::rpc(-32005, "limit exceeded");
    }

    void failedReceiptRequestsAreAskedAgain() {
        QFETCH(chain::ChainError, failure);
        Fixture f;
        f.h.start();
        // The first two requests fail and the third goes through, which gives the count of 3
        // checked below.
        f.h.front->intercept = failingFirst("eth_getTransactionReceipt", 2, failure);
        f.h.entrar(9);
        QCOMPARE(f.h.view.shown.mid(3), (QStringList{"procesando", "cerrado", "incubadora"}));
        QCOMPARE(f.h.front->methods.count("eth_getTransactionReceipt"), 3);
        QVERIFY(f.h.pendingEntries().isEmpty());
    }

    // A send whose reply is lost may have reached the chain: its receipt is looked for.
    void lostSendReplyIsFollowed() {
        Fixture f;
        f.h.start();
        f.h.front->intercept =
            failingFirst("eth_sendRawTransaction", 1, chain::ChainError::connectionClosed(false));
        f.h.entrar(9);
        QCOMPARE(f.h.view.shown.mid(3), (QStringList{"procesando", "cerrado", "incubadora"}));
        // The receipt request follows the send directly: the transaction is not sent a second time
        // when its reply is lost.
        QCOMPARE(f.h.front->methods.mid(7, 2),
                 (QStringList{"eth_sendRawTransaction", "eth_getTransactionReceipt"}));
    }

    // The entry is in the journal before it is sent, and leaves it when the incubator opens.
    void entryIsJournaledBeforeTheSend() {
        Fixture f;
        // A leading blank and capital digits: the record expected below has the trimmed,
        // lower-case form, so the journal keeps the normalized hash and not the text as it was
        // entered.
        f.h.args.paymentHash = QStringLiteral(" 0x") + QString(64, u'B');
        f.h.start();
        QString sending;
        // Runs when the send reaches the node and takes the hash from the raw transaction in the
        // request before holding it back. The journal can then be read at a moment when the send
        // has left but has no answer.
        f.node->hold = [&sending](const QJsonObject& request) {
            if (methodOf(request) != "eth_sendRawTransaction") {
                return false;
            }
            sending = hashOf(crypto::hexToBytes(
                request.value(QLatin1String("params")).toArray().at(0).toString()));
            return true;
        };
        // The task is kept and not awaited, so the test can look at the journal in the middle of
        // the entry. QTRY_COMPARE runs the event loop until the send is held.
        QCoro::Task<> entry = f.h.state->entrarCanasta(6);
        QTRY_COMPARE(f.node->holding, 1);
        // Nest 2 and basket 6, with the time 1765000000000 from the harness's fixed clock. The
        // transaction hash is already in the record, so the entry can be followed even if no reply
        // ever comes.
        const game::PendingEntry recorded{2,
                                          6,
                                          QStringLiteral("0x") + QString(64, u'b'),
                                          sending,
                                          build_settings::contractAddress().toLower(),
                                          1765000000000};
        QCOMPARE(f.h.pendingEntries(), QList<game::PendingEntry>{recorded});
        f.node->release();
        QCoro::waitFor(std::move(entry));
        QCOMPARE(f.h.view.shown.last(), QStringLiteral("incubadora"));
        QVERIFY(f.h.pendingEntries().isEmpty());
        // The draw is handed to the incubator directly, so none is left waiting for the nest
        // screen.
        QVERIFY(f.h.draws().isEmpty());
    }

    // Nothing may change the endpoint while the entry is on its way, its send included.
    void anEntryOnItsWayKeepsTheEndpoint() {
        Fixture f;
        f.h.start();
        f.node->hold = [](const QJsonObject& request) {
            return methodOf(request) == "eth_sendRawTransaction";
        };
        // Checked before, during and after the entry: the mark must also be taken away at the end,
        // or the endpoint would stay locked.
        QVERIFY(!game::SpendInFlight::any());
        QCoro::Task<> entry = f.h.state->entrarCanasta(6);
        QTRY_COMPARE(f.node->holding, 1);
        QVERIFY(game::SpendInFlight::any());
        f.node->release();
        QCoro::waitFor(std::move(entry));
        QVERIFY(!game::SpendInFlight::any());
    }

    void failedJournalWriteSendsNothing() {
        Fixture f;
        f.h.start();
        // The write fails after the processing notice has opened. The entry then stops, because a
        // transaction sent without a record could not be settled at a later start.
        f.h.store->failWriteOf(game::PaymentBook::kPendingEntriesKey);
        f.h.entrar(6);
        QCOMPARE(f.h.view.shown.mid(3),
                 (QStringList{"procesando", "cerrado", "dialogo Entrada no enviada"}));
        QVERIFY(!f.h.front->methods.contains("eth_sendRawTransaction"));
        QVERIFY(f.node->sent.isEmpty());
    }

    // A double click is two taps: the second, while the first entry runs, is ignored. Once the
    // entry has ended, the next tap runs again.
    void secondTapWhileAnEntryRunsIsIgnored() {
        Fixture f;
        f.h.start();
        QCoro::Task<> first = f.h.state->entrarCanasta(4);
        QCoro::Task<> second = f.h.state->entrarCanasta(4);
        // The second task is waited for first: as an ignored tap it ends by itself and has no need
        // of the first entry's result.
        QCoro::waitFor(std::move(second));
        QCoro::waitFor(std::move(first));
        QCOMPARE(f.node->sent.size(), 1);
        QCOMPARE(f.h.view.shown, (QStringList{"verificando", "cerrado", "confirmar 4 3",
                                              "procesando", "cerrado", "incubadora"}));

        // An entry that ends in a dialog must also free the screen for the next tap. The malformed
        // hash ends it quickly, and two taps one after the other give two dialogs.
        Fixture next;
        next.h.args.paymentHash = QStringLiteral("0x12");
        next.h.start();
        next.h.entrar(5);
        QCOMPARE(next.h.view.shown.last(), QStringLiteral("dialogo Hash inválido"));
        next.h.entrar(5);
        QCOMPARE(next.h.view.dialogs.size(), 2);
    }

    // Entries a visit left pending are settled when the screen starts.
    void pendingEntriesAreSettledAtStart_data() {
        QTest::addColumn<bool>("receipt");
        QTest::newRow("confirmed: the draw is offered") << true;
        QTest::newRow("no receipt yet: kept") << false;
    }

    void pendingEntriesAreSettledAtStart() {
        QFETCH(bool, receipt);
        Fixture f;
        f.node->receiptAfter = receipt ? 0 : 1000;
        f.node->receiptBlock = 4321;
        f.node->numeros = {17};
        // As an earlier visit would have left it: a transaction this test never sends, recorded
        // 10000000 ms before the harness's clock.
        const game::PendingEntry left{2,
                                      8,
                                      f.h.args.paymentHash,
                                      QStringLiteral("0x") + QString(64, u'c'),
                                      build_settings::contractAddress().toLower(),
                                      1764990000000};
        // Written before start(), since the settling begins there and reads the journal as it
        // finds it.
        QCoro::waitFor(game::PaymentBook(f.h.store, f.h.dependencies.clockMs).recordEntry(left));
        f.h.start();
        if (receipt) {
            // start() waits for the credentials and the balance, not for the settling, so the
            // journal may still hold the entry at this point and has to be polled.
            QTRY_VERIFY(f.h.pendingEntries().isEmpty());
            // Derived from the stored key and not taken from the arguments, to match the address
            // expected in the draw.
            const QString player =
                crypto::PrivateKey::fromHex(f.h.store->values().value("privateKey")).address();
            QCOMPARE(f.h.draws(),
                     (QList<game::DrawInProgress>{
                         {2, 8, 17, 4321, build_settings::contractAddress().toLower(), player}}));
        } else {
            // Counted on the node and not on the front, whose record start() clears: the receipt
            // request may already have been made by then.
            QTRY_COMPARE(f.node->methods.count("eth_getTransactionReceipt"), 1);
            // A short time for a wrong settlement to show itself; without it the two checks below
            // could pass too early.
            QTest::qWait(20);
            QCOMPARE(f.h.pendingEntries(), QList<game::PendingEntry>{left});
            QVERIFY(f.h.draws().isEmpty());
        }
    }

    void signingRefusalsAreToldAsTheyAre_data() {
        QTest::addColumn<Wei>("gasPrice");
        // The chain the node is on; entries are always signed for the build's chain.
        QTest::addColumn<qint64>("chainId");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("afterNotice");
        // The cap comes from the build settings, so the row stays right when the cap changes. One
        // wei above it is the smallest price that must be refused.
        const Wei cap = chain::FeeCaps::fromBuildSettings().maxGasPrice;
        QTest::newRow("gas price above the cap")
            << Wei(cap + 1) << qint64(56) << "Firma rechazada: el precio del gas" << false;
        // The chain is read from the node after the processing notice has opened, so this refusal
        // closes that notice first. The gas price is known earlier, and its refusal comes before
        // the notice.
        QTest::newRow("endpoint on another chain")
            << Wei(1000000000) << qint64(97) << "Firma rechazada: el nodo RPC está en la cadena 97"
            << true;
    }

    void signingRefusalsAreToldAsTheyAre() {
        QFETCH(Wei, gasPrice);
        QFETCH(qint64, chainId);
        QFETCH(QString, refusal);
        QFETCH(bool, afterNotice);
        Fixture f;
        f.node->gasPrice = gasPrice;
        f.node->chainId = chainId;
        // In the second row the arguments and the node agree on 97 and the signing is still
        // refused, so agreement between the two is not enough.
        f.h.args.chainId = 97; // what a stored endpoint entry may claim: never signed for
        f.h.start();
        f.h.entrar(1);
        const QStringList notice =
            afterNotice ? QStringList{"procesando", "cerrado"} : QStringList{};
        QCOMPARE(f.h.view.shown.mid(3), notice + QStringList{"dialogo " + kTituloDesconocido});
        // The title is that of an unknown failure, but the message begins with the refusal's own
        // text and not with the general text of that row.
        QVERIFY2(f.h.view.dialogs.first().message.startsWith(refusal),
                 qPrintable(f.h.view.dialogs.first().message));
        QVERIFY(!f.h.front->methods.contains("eth_sendRawTransaction"));
    }

    // Closing the screen before the send stops the entry quietly: nothing is sent or shown.
    void screenClosedBeforeTheSend_data() {
        // Names the moment of closing: a contract function or an RPC method whose request is held,
        // the pause of the checking notice, or the open confirmation.
        QTest::addColumn<QString>("held");
        QTest::addColumn<QStringList>("shownBefore");
        QTest::newRow("during the players read") << "obtenerJugadores" << QStringList{};
        QTest::newRow("during the count read") << "jugadoresEnCanasta" << QStringList{};
        QTest::newRow("during the checking notice") << "verificando" << QStringList{"verificando"};
        QTest::newRow("during the confirmation")
            << "confirmar" << QStringList{"verificando", "cerrado", "confirmar 2 3"};
        QTest::newRow("during the gas estimate")
            << "eth_estimateGas" << QStringList{"verificando", "cerrado", "confirmar 2 3"};
        QTest::newRow("during the gas price read")
            << "eth_gasPrice" << QStringList{"verificando", "cerrado", "confirmar 2 3"};
        QTest::newRow("during the balance read")
            << "eth_getBalance" << QStringList{"verificando", "cerrado", "confirmar 2 3"};
    }

    void screenClosedBeforeTheSend() {
        QFETCH(QString, held);
        QFETCH(QStringList, shownBefore);
        Fixture f;
        f.h.start();
        EntryHarness& h = f.h;
        // The number of requests is stored before the state is destroyed, so whatever is asked
        // from then on counts as made after the close.
        const auto close = [&h] {
            h.closedAt = h.front->methods.size();
            h.state.reset();
        };
        if (held == "verificando") {
            // The hook runs inside the pause, before the entry is resumed, so the entry wakes up
            // to a screen that has already gone.
            h.closeAfterPause(3ms);
        } else if (held == "confirmar") {
            h.view.whileConfirming = close;
        } else {
            // Both basket reads are eth_call, so they can be told apart only by the contract
            // function they call. Names beginning with "eth_" are compared with the request's
            // method.
            f.node->hold = [held](const QJsonObject& request) {
                return held.startsWith("eth_") ? methodOf(request) == held
                                               : callsFunction(request, held);
            };
        }
        QCoro::Task<> entry = h.state->entrarCanasta(2);
        // With a hold, the close happens while the answer is outstanding, and the release then
        // delivers it to an entry without a screen. The other two rows close the screen by
        // themselves and have no hold.
        if (f.node->hold) {
            QTRY_COMPARE(f.node->holding, 1);
            close();
            f.node->release();
        }
        // The entry must still come to its end, without hanging or throwing, after its state has
        // been destroyed.
        QCoro::waitFor(std::move(entry));
        QVERIFY(!h.state);
        QCOMPARE(h.view.shown, shownBefore);
        QVERIFY(h.methodsAfterClose().isEmpty());
        QVERIFY(f.node->sent.isEmpty());
    }

    // From the send on, the entry follows its transaction to the end on its own copies: it
    // shows nothing and opens nothing once the screen has gone.
    void screenClosedAfterTheSend_data() {
        QTest::addColumn<bool>("receiptStatus");
        QTest::newRow("entered") << true;
        QTest::newRow("reverted") << false;
    }

    void screenClosedAfterTheSend() {
        QFETCH(bool, receiptStatus);
        Fixture f;
        f.h.start();
        // Two requests without a receipt and a first number read without a number make the entry
        // wait several times with the screen already gone.
        f.node->receiptAfter = 2;
        f.node->receiptStatus = receiptStatus;
        f.node->numeros = {std::nullopt, 5};
        // The 4 ms pause lies between the opening of the processing notice and the chain check, so
        // the screen closes at the last moment before the sending requests.
        f.h.closeAfterPause(4ms);
        f.h.entrar(3);
        QVERIFY(!f.h.state);
        // The list ends with "procesando": the notice is not closed through the view, because the
        // entry no longer touches a view whose screen has gone.
        QCOMPARE(f.h.view.shown,
                 (QStringList{"verificando", "cerrado", "confirmar 3 3", "procesando"}));
        // After a confirmed entry the receipt is requested three times and the number twice. The
        // settling then reads the receipt and the number once more, which gives the last two
        // requests expected below. A reverted entry ends with its third receipt request.
        QCOMPARE(f.node->sent.size(), 1);
        // A confirmed entry is settled at once: its draw waits on the nest screen.
        const QStringList afterSend =
            receiptStatus ? QStringList{"eth_getTransactionReceipt",
                                        "eth_getTransactionReceipt",
                                        "eth_getTransactionReceipt",
                                        "eth_call",
                                        "eth_call",
                                        "eth_getTransactionReceipt",
                                        "eth_call"}
                          : QStringList{"eth_getTransactionReceipt", "eth_getTransactionReceipt",
                                        "eth_getTransactionReceipt"};
        // These three requests still come after the close: from this point on the entry is
        // completed and no longer stopped.
        const QStringList sending{"eth_chainId", "eth_getTransactionCount",
                                  "eth_sendRawTransaction"};
        QCOMPARE(f.h.methodsAfterClose(), sending + afterSend);
        QVERIFY(f.h.pendingEntries().isEmpty());
        QCOMPARE(f.h.draws().size(), receiptStatus ? 1 : 0);
    }
};

// Starts the tests with a QCoreApplication, since they use a fake view and need no GUI. The event
// loop it provides is what the waits, timers and coroutines run on. The .moc file is included
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(CanastasEntryTest)
#include "canastas_entry_test.moc"
