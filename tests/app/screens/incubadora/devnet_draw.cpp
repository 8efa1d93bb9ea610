#include "devnet_draw.h"

#include "app/assets/app_assets.h"
#include "app/game/chain_client_factory.h"
#include "app/game/game_contract.h"
#include "cascalux/build_settings.h"
#include "devnet_tools.h"
#include "platform/chain/contract.h"
#include "platform/chain/transaction_signer.h"
#include "platform/chain/wait_for_receipt.h"
#include "platform/crypto/private_key.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace cascalux::incubadora::testing {

using namespace std::chrono_literals;
using game::testing::runProgram;
using game::testing::sourceDir;

namespace {

// anvil's first default account, which deploys the oracle stand-in and operates it.
const QString kOperatorKey =
    QStringLiteral("0xac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80");
const QString kOracleAddress = QStringLiteral("0x5fbdb2315678afecb367f032d93f642f64180aa3");

// Callers take a null array as failure and an empty one as success, so a command that prints
// nothing can still succeed.
QByteArray devnet(const QStringList& arguments) {
    return runProgram(sourceDir() + QStringLiteral("/scripts/devnet"), arguments);
}

// Reads the ABI from the devnet's build output at each call, so the contracts must have been
// compiled before; otherwise it throws.
chain::Contract oracle() {
    QFile file(sourceDir() + QStringLiteral("/devnet/.state/artifacts/contracts.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("the devnet's compiled contracts are missing");
    }
    const QJsonObject artifacts = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonValue abi =
        artifacts.value(QLatin1String("OraculoDevnet")).toObject().value(QLatin1String("abi"));
    return chain::Contract(
        chain::ContractAbi::fromJson(QString::fromUtf8(QJsonDocument(abi.toArray()).toJson())),
        kOracleAddress);
}

game::GameContract game() {
    return game::GameContract(app::readAppAsset(QStringLiteral("assets/contract_abi.json")),
                              build_settings::contractAddress());
}

// The basket's newest oracle request while it waits for its word.
QCoro::Task<std::optional<BigInt>> pendingRequest(chain::ChainClient& client, int nido,
                                                  int canasta) {
    const chain::Contract stand = oracle();
    const chain::AbiValue::List basket{build_settings::contractAddress(), nido, canasta};
    const chain::AbiValue::List latest =
        co_await stand.call(client, QStringLiteral("ultimaSolicitud"), basket);
    const BigInt id = latest.at(0).toInt();
    // Id 0 means that the basket has never asked for a word.
    if (id == 0) {
        co_return std::nullopt;
    }
    const chain::AbiValue::List byId{id};
    const chain::AbiValue::List request =
        co_await stand.call(client, QStringLiteral("solicitudes"), byId);
    // Field 3 is true once the request has been served, and then nothing is pending.
    co_return request.at(3).toBool() ? std::nullopt : std::optional(id);
}

} // namespace

// Returns the front so that the test can count or intercept what the screen asks. Each client the
// harness makes shares it, whatever URL the factory is given.
std::shared_ptr<game::testing::NodeFront> useDevnet(IncubadoraHarness& h, QString url,
                                                    chain::RetryPolicy retry) {
    if (url.isEmpty()) {
        url = build_settings::builtInRpcEndpoints().first();
    }
    chain::HttpTransportOptions options;
    options.extraCaFile = build_settings::extraCaFile();
    auto front = std::make_shared<game::testing::NodeFront>(
        std::make_shared<chain::HttpTransport>(QUrl(url), options));
    h.dependencies.chainFactory = [front, retry](const QString&) {
        return std::make_shared<chain::ChainClient>(front, nullptr, retry);
    };
    h.args.rpcUrl = url;
    h.args.contractAddress = build_settings::contractAddress();
    // Short periods keep the tests quick: a poll comes every 300 ms.
    h.dependencies.timings.tick = 5ms;
    h.dependencies.timings.pollPeriod = 300ms;
    h.dependencies.timings.fallbackWait = 100ms;
    h.dependencies.timings.filterPoll = 100ms;
    return front;
}

// Built by the app's own factory and not through a front, so what a test does with this client
// never shows in a front's counts.
std::shared_ptr<chain::ChainClient> devnetClient() {
    return game::appChainClientFactory()(build_settings::builtInRpcEndpoints().first());
}

bool fillBasket(int nido, int canasta, int count) {
    return !devnet({QStringLiteral("fill"), QString::number(nido), QString::number(canasta),
                    QString::number(count)})
                .isNull();
}

bool rejectPayments(const QString& address) {
    return !devnet({QStringLiteral("reject"), address}).isNull();
}

// Gives nothing when the script fails or its output names no winner. A line ending in "with number
// 4" yields that address in lower case and the number 4.
std::optional<DrawnWinner> drawBasket(int nido, int canasta) {
    const QString output = QString::fromUtf8(
        devnet({QStringLiteral("draw"), QString::number(nido), QString::number(canasta)}));
    static const QRegularExpression winner(
        QStringLiteral("winner (0x[0-9a-fA-F]{40}) with number (\\d+)"));
    const QRegularExpressionMatch match = winner.match(output);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return DrawnWinner{match.captured(1).toLower(), BigInt(match.captured(2).toStdString())};
}

// Keeps the contract's order, so an index in this list can be used as the word for deliverDraw.
QCoro::Task<QStringList> basketPlayers(chain::ChainClient& client, int nido, int canasta) {
    const game::GameContract contract = game();
    QStringList players = co_await contract.obtenerJugadores(client, nido, canasta);
    for (QString& player : players) {
        player = player.toLower();
    }
    co_return players;
}

// Returns the block in which the draw took place. It throws when no request is pending or the
// transaction fails, so a caller never goes on with a basket that was not drawn. The client is
// held by reference across the awaits and must outlive the task.
QCoro::Task<quint64> deliverDraw(chain::ChainClient& client, int nido, int canasta,
                                 BigInt palabra) {
    const std::optional<BigInt> id = co_await pendingRequest(client, nido, canasta);
    if (!id) {
        throw std::runtime_error("the basket has no pending draw");
    }
    const chain::TransactionSigner signer(crypto::PrivateKey::fromHex(kOperatorKey), 56);
    chain::LegacyTransaction transaction;
    transaction.to = kOracleAddress;
    const chain::AbiValue::List word{*id, palabra};
    transaction.data = oracle().encodeCall(QStringLiteral("entregarAleatoriedad"), word);
    transaction.gasPrice = co_await client.gasPrice();
    const BigInt gas =
        co_await client.estimateGas(signer.address(), kOracleAddress, 0, transaction.data);
    // Twice the estimate, to leave room if the draw costs more when it runs: an estimate of 100000
    // gives a limit of 200000.
    transaction.gasLimit = gas * 2;
    const QString hash = co_await signer.sendTransaction(client, transaction);
    const chain::Receipt receipt = co_await chain::waitForReceipt(client, hash, 50ms, 30s);
    // A receipt without a status counts as a failure, and one without a block is no use to the
    // caller.
    if (!receipt.status.value_or(false) || !receipt.blockNumber) {
        throw std::runtime_error("the draw failed");
    }
    co_return *receipt.blockNumber;
}

// Does nothing for a basket with fewer than ten players, as it is still open and has no draw to
// wait for. A full one gets word 0 if its request is pending; who wins does not matter here.
QCoro::Task<> settleBasket(chain::ChainClient& client, int nido, int canasta) {
    const game::GameContract contract = game();
    const BigInt players = co_await contract.jugadoresEnCanasta(client, nido, canasta);
    if (players < 10) {
        co_return;
    }
    const std::optional<BigInt> pending = co_await pendingRequest(client, nido, canasta);
    if (pending) {
        co_await deliverDraw(client, nido, canasta, 0);
    }
}

} // namespace cascalux::incubadora::testing
