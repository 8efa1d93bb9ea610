// The running devnet (`scripts/devnet up`) as the devnet build of the client reaches it: over
// HTTPS with the devnet CA, at the built-in endpoints and the compiled-in contract address.
#include "app/assets/app_assets.h"
#include "cascalux/build_settings.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>
#include <memory>

namespace {

// The body stays empty when the request timed out or the reply was not a JSON object, so callers
// check the error first.
struct RpcAnswer {
    QNetworkReply::NetworkError error;
    QJsonObject body;
};

// Adds the CA to a copy of the default configuration. The default itself stays unchanged, which
// the test for refusal without the CA depends on.
QSslConfiguration trustingDevnetCa() {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(cascalux::build_settings::extraCaFile());
    return tls;
}

// Sends one JSON-RPC call and blocks until it is answered, running the event loop meanwhile.
RpcAnswer post(QNetworkAccessManager& network, const QString& url, const QSslConfiguration& tls,
               const QString& method, const QJsonArray& params = {}) {
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setSslConfiguration(tls);
    const QJsonObject call{{"jsonrpc", "2.0"}, {"id", 1}, {"method", method}, {"params", params}};
    std::unique_ptr<QNetworkReply> reply(
        network.post(request, QJsonDocument(call).toJson(QJsonDocument::Compact)));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // A reply that has already finished would not emit the signal again, so waiting for it would
    // only run into the 10 s limit.
    if (!reply->isFinished() && !finished.wait(10000)) {
        return {QNetworkReply::TimeoutError, {}};
    }
    return {reply->error(), QJsonDocument::fromJson(reply->readAll()).object()};
}

// The call data of precioNido(nest), with the signature taken from the ABI the app ships.
QString precioNidoCall(quint8 nido) {
    const QJsonArray abi =
        QJsonDocument::fromJson(
            cascalux::app::readAppAsset(QStringLiteral("assets/contract_abi.json")).toUtf8())
            .array();
    QString signature;
    for (const QJsonValue& member : abi) {
        // Without a matching entry the signature stays empty, and the selector below would be the
        // hash of an empty text.
        if (member[QStringLiteral("name")] == QStringLiteral("precioNido")) {
            // For an input of type uint8 this gives precioNido(uint8), the form that is hashed: no
            // spaces and no parameter name.
            signature =
                QStringLiteral("precioNido(%1)")
                    .arg(member[QStringLiteral("inputs")][0][QStringLiteral("type")].toString());
        }
    }
    // The first four bytes of the hash select the contract function. Ethereum uses the original
    // Keccak-256, whose padding differs from that of SHA3-256, so Qt's Sha3_256 would give another
    // selector.
    const QByteArray selector =
        QCryptographicHash::hash(signature.toUtf8(), QCryptographicHash::Keccak_256).left(4);
    // An argument fills a 32-byte big-endian word, so a small number sits in the last byte.
    // Selector and argument make 36 bytes, or 72 hex digits after the 0x.
    QByteArray argument(32, '\0');
    argument[31] = char(nido);
    return QStringLiteral("0x") + QString::fromLatin1((selector + argument).toHex());
}

} // namespace

class DevnetFixtureTest : public QObject {
    Q_OBJECT

private slots:
    // A skip in initTestCase skips all the test functions of the class.
    void initTestCase() {
        if (cascalux::build_settings::extraCaFile().isEmpty()) {
            QSKIP("only the devnet build knows the devnet");
        }
    }

    void everyBuiltInEndpointAnswersChainId_data() {
        QTest::addColumn<QString>("url");
        for (const QString& url : cascalux::build_settings::builtInRpcEndpoints()) {
            QTest::newRow(qPrintable(url)) << url;
        }
    }

    void everyBuiltInEndpointAnswersChainId() {
        QFETCH(QString, url);
        QNetworkAccessManager network;
        const RpcAnswer answer =
            post(network, url, trustingDevnetCa(), QStringLiteral("eth_chainId"));
        QCOMPARE(answer.error, QNetworkReply::NoError);
        // 0x38 is 3 x 16 + 8 = 56, the chain ID of BNB Smart Chain.
        QCOMPARE(answer.body[QStringLiteral("result")].toString(), QStringLiteral("0x38"));
    }

    void refusedWithoutTheDevnetCa() {
        // A new manager holds no open connection from a test that trusted the CA, so a fresh TLS
        // handshake has to take place.
        QNetworkAccessManager network;
        const RpcAnswer answer =
            post(network, cascalux::build_settings::builtInRpcEndpoints().first(),
                 QSslConfiguration::defaultConfiguration(), QStringLiteral("eth_chainId"));
        QCOMPARE(answer.error, QNetworkReply::SslHandshakeFailedError);
    }

    // eth_call runs the function without sending a transaction. The answer is one 32-byte word of
    // 64 hex digits: the price takes 14 of them, so 50 zeros come first.
    void gameContractAnswersNestPrice() {
        QNetworkAccessManager network;
        const QJsonObject call{{"to", cascalux::build_settings::contractAddress()},
                               {"data", precioNidoCall(1)}};
        const RpcAnswer answer =
            post(network, cascalux::build_settings::builtInRpcEndpoints().first(),
                 trustingDevnetCa(), QStringLiteral("eth_call"), {call, "latest"});
        QCOMPARE(answer.error, QNetworkReply::NoError);
        // 0.01 BNB = 10^16 wei = 0x2386f26fc10000
        QCOMPARE(answer.body[QStringLiteral("result")].toString(),
                 QStringLiteral("0x") + QString(64 - 14, QLatin1Char('0')) +
                     QStringLiteral("2386f26fc10000"));
    }
};

QTEST_GUILESS_MAIN(DevnetFixtureTest)
#include "devnet_fixture_test.moc"
