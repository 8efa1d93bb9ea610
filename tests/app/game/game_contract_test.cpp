// The game contract handle: call encodings and the events it picks out of a list of logs.
#include "app/assets/app_assets.h"
#include "app/game/game_contract.h"
#include "fake_node.h"
#include "platform/chain/chain_error.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/keccak.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::game;

namespace {

const QString kGame = QStringLiteral("0xe7f1725e7734ce288f8367e1bb143e90bb3f0512");
const QString kOther = QStringLiteral("0x5fbdb2315678afecb367f032d93f642f64180aa3");
const QString kPlayer = QStringLiteral("0x9858effd232b4033e47d90003d41ec34ecaeda94");

// Pads to the 32-byte word that topics and data are made of. A 40-digit address gains 24 leading
// zeros, and number(10) becomes 63 zeros and an "a".
QString word(const QString& hexDigits) {
    return QStringLiteral("0x") + hexDigits.rightJustified(64, u'0');
}

QString number(int value) {
    return word(QString::number(value, 16));
}

// The fixed block number 7 is what hashGeneradoOfThisContractOnly later expects to find in the
// decoded event's log.
chain::Log log(const QString& address, QStringList topics, const QString& data) {
    chain::Log entry;
    entry.address = address;
    entry.topics = std::move(topics);
    entry.data = data;
    entry.blockNumber = 7;
    return entry;
}

GameContract contract() {
    return GameContract(app::readAppAsset(QStringLiteral("assets/contract_abi.json")), kGame);
}

} // namespace

class GameContractTest : public QObject {
    Q_OBJECT

private slots:
    void callsAreEncodedWithTheirSelectors() {
        const QByteArray hash(32, '\x11');
        const QByteArray pago = contract().encodePagarEntrada(2, hash, 5);
        QCOMPARE(pago.left(4), crypto::keccak256("pagarEntrada(uint256,bytes32,uint256)").left(4));
        // A 4-byte selector and three arguments of fixed size, one 32-byte word each: 100 bytes.
        QCOMPARE(pago.size(), 4 + 3 * 32);
        QCOMPARE(pago.mid(4 + 32, 32), hash);
        // Integers are big-endian in their word, so a small value sits in the last byte: the nest
        // at offset 35, the last argument at offset 99.
        QCOMPARE(static_cast<int>(pago.at(4 + 31)), 2);
        QCOMPARE(static_cast<int>(pago.at(4 + 95)), 5);

        const QByteArray entrada = contract().encodeEntrarCanasta(
            "0123456789abmitvfg1s", QByteArray(65, '\x22'), hash, 1, 10);
        // Only the selector is compared here. The string and bytes arguments have variable length,
        // so this call has no fixed offsets to check as the one above does.
        QCOMPARE(entrada.left(4),
                 crypto::keccak256("entrarCanasta(string,bytes,bytes32,uint256,uint256)").left(4));
    }

    // Each ABI text gives its own handles, however many were built from other texts before, and
    // a text that is no ABI fails every time.
    void eachAbiTextGivesItsOwnFunctions() {
        const QString full = app::readAppAsset(QStringLiteral("assets/contract_abi.json"));
        QJsonArray withoutPago;
        for (const QJsonValue member : QJsonDocument::fromJson(full.toUtf8()).array()) {
            // Leaves an ABI that is valid but lacks this one function, so encoding with it must
            // fail while the full text keeps working.
            if (member.toObject().value(QLatin1String("name")).toString() !=
                QLatin1String("pagarEntrada")) {
                withoutPago.append(member);
            }
        }
        const QString partial = QString::fromUtf8(QJsonDocument(withoutPago).toJson());
        const QByteArray hash(32, '\x11');
        // The second round repeats each case after the other texts have been used. A parsed ABI
        // shared between different texts would show here, either as a full handle that lost its
        // function or as a partial one that gained it.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(GameContract(full, kGame).encodePagarEntrada(2, hash, 5).size(), 4 + 3 * 32);
            QVERIFY_THROWS_EXCEPTION(chain::ChainError,
                                     GameContract(partial, kGame).encodePagarEntrada(2, hash, 5));
            QVERIFY_THROWS_EXCEPTION(chain::ChainError, GameContract(QStringLiteral("{}"), kGame));
        }
    }

    void hashGeneradoOfThisContractOnly() {
        const GameContract game = contract();
        const QString hashPago = word(QStringLiteral("ab").repeated(32));
        // Only the first and last logs count. The second comes from another contract, the third is
        // another event, and the fourth lacks the indexed nest. The last has its address and
        // player in upper case (with the "0x" put back in lower case), so matching must ignore
        // case, and the player must still come out in lower case to equal kPlayer.
        const QList<chain::Log> logs{
            log(kGame, {game.hashGeneradoTopic(), word(kPlayer.mid(2)), number(1)}, hashPago),
            log(kOther, {game.hashGeneradoTopic(), word(kPlayer.mid(2)), number(1)}, hashPago),
            log(kGame, {game.reembolsadoTopic(), number(1), number(2), word(kPlayer.mid(2))},
                number(9)),
            // Cut short: not an event of ours.
            log(kGame, {game.hashGeneradoTopic(), word(kPlayer.mid(2))}, hashPago),
            log(kGame.toUpper().replace("0X", "0x"),
                {game.hashGeneradoTopic(), word(kPlayer.mid(2).toUpper()), number(3)}, hashPago),
        };
        const QList<HashGenerado> found = game.hashGenerados(logs);
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.at(0).jugador, kPlayer);
        QCOMPARE(found.at(0).nido, BigInt(1));
        QCOMPARE(found.at(0).hashPago, hashPago);
        QCOMPARE(found.at(0).log.blockNumber, std::optional<quint64>(7));
        QCOMPARE(found.at(1).jugador, kPlayer);
        QCOMPARE(found.at(1).nido, BigInt(3));
    }

    void drawEventsAreDecoded() {
        const GameContract game = contract();
        const QString winner = word(kPlayer.mid(2));
        // The three events share one layout: nest, basket and player in the topics, and a number
        // or an amount in the data. Only the first topic tells them apart, so each reader has to
        // pick its own log out of the same list.
        const QList<chain::Log> logs{
            log(kGame, {game.ganadorDeclaradoTopic(), number(2), number(10), winner}, number(7)),
            log(kGame, {game.pagoFallidoTopic(), number(2), number(10), winner}, number(900)),
            log(kGame, {game.reembolsadoTopic(), number(2), number(10), winner}, number(100)),
        };
        const auto ganadores = game.ganadoresDeclarados(logs);
        QCOMPARE(ganadores.size(), 1);
        QCOMPARE(ganadores.first().canasta, BigInt(10));
        QCOMPARE(ganadores.first().ganador, kPlayer);
        QCOMPARE(ganadores.first().numero, BigInt(7));
        QCOMPARE(game.pagosFallidos(logs).first().monto, Wei(900));
        QCOMPARE(game.reembolsos(logs).first().monto, Wei(100));
        QCOMPARE(game.reembolsos(logs).first().jugador, kPlayer);
    }

    void readOutlivesItsHandle() {
        testing::FakeNode node;
        node.prices = {{3, Wei("30000000000000000")}};
        auto client = node.client();
        // The handle made by contract() is a temporary that is destroyed at the end of this
        // statement, while the result is awaited only in the next one. The read must therefore own
        // whatever it still needs from the handle, or it would use a destroyed object.
        QCoro::Task<Wei> read = contract().precioNido(*client, 3);
        QCOMPARE(QCoro::waitFor(std::move(read)), Wei("30000000000000000"));
    }
};

QTEST_GUILESS_MAIN(GameContractTest)
#include "game_contract_test.moc"
