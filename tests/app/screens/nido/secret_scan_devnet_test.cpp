// Secrets never reach what the client writes. The nest screen's flows run in child processes on
// the devnet with the real secure store: a whole payment, and payments aborted (SIGABRT) and
// killed (SIGKILL) after their transaction was sent; the client program itself starts on a
// stored wallet and is aborted. Their standard output and error and every file they wrote are
// then searched for the recovery phrase, private key, seed, user-ID signature and transaction
// signature (r, s) of each wallet they used.
#include "app/game/payment_book.h"
#include "app/game/wallet_record.h"
#include "app/screens/nido/nido_screen_state.h"
#include "cascalux/build_settings.h"
#include "devnet_tools.h"
#include "fake_nido_view.h"
#include "node_front.h"
#include "platform/chain/http_transport.h"
#include "platform/chain/json_rpc_client.h"
#include "platform/crypto/bip39.h"
#include "platform/store/keychain_secure_store.h"
#include "platform/store/settings_preferences.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstdio>

using namespace cascalux;
using namespace cascalux::nido;
using namespace cascalux::nido::testing;
using namespace std::chrono_literals;
using game::testing::NodeFront;

namespace {

const QString kService = QStringLiteral("Cascalux secret scan test");
const QString kPlayArgument = QStringLiteral("--play");
const QString kWholePayment = QStringLiteral("whole");
const QString kStoppedPayment = QStringLiteral("stopped");

std::shared_ptr<store::SecureStore> keyring(const QString& service = kService) {
    return std::make_shared<store::KeychainSecureStore>(service);
}

QString method(const QJsonObject& request) {
    return request.value(QLatin1String("method")).toString();
}

// ---- The child: the nest screen's flows ----

// Says "SENT <transaction hash>" once the node took a transaction; a stopped payment then hears
// nothing more from the node, and waits to be stopped.
NodeFront::Rewrite announcingSends(bool silenceAfterwards) {
    return [silenceAfterwards](const QJsonObject& request, QJsonObject& reply) {
        if (method(request) == QLatin1String("eth_sendRawTransaction")) {
            std::printf("SENT %s\n", qPrintable(reply.value(QLatin1String("result")).toString()));
            std::fflush(stdout);
        }
        if (!silenceAfterwards) {
            return;
        }
        if (method(request) == QLatin1String("eth_getFilterChanges")) {
            reply.insert(QStringLiteral("result"), QJsonArray());
        }
        if (method(request) == QLatin1String("eth_getTransactionReceipt")) {
            reply.insert(QStringLiteral("result"), QJsonValue::Null);
        }
    };
}

NidoDependencies dependencies(const QString& settingsFile, NodeFront::Rewrite rewrite) {
    NidoDependencies dependencies = NidoDependencies::forApp();
    dependencies.secureStore = keyring();
    dependencies.preferences = std::make_shared<store::SettingsPreferences>(settingsFile);
    dependencies.chainFactory = [rewrite](const QString& url) {
        chain::HttpTransportOptions options;
        options.extraCaFile = build_settings::extraCaFile();
        auto front =
            std::make_shared<NodeFront>(std::make_shared<chain::HttpTransport>(QUrl(url), options));
        front->rewrite = rewrite;
        return std::make_shared<chain::ChainClient>(front);
    };
    dependencies.settlementPeriod = 200ms;
    return dependencies;
}

// Makes a wallet, funds it and pays nest 1; a stopped payment never ends by itself.
int play(const QString& mode, const QString& settingsFile) {
    const bool stopped = mode == kStoppedPayment;
    NidoDependencies deps = dependencies(settingsFile, announcingSends(stopped));
    if (stopped) {
        deps.paymentTimings.hashWait.bound = 10min;
    } else {
        deps.paymentTimings = {100ms, {5s, 20ms, 300ms, 100ms}, 20ms, 100ms, 3s, 2s};
    }
    FakeNidoView view;
    view.opcion = OpcionNido::Pagar;
    view.pagar = true;
    view.copiar = true;
    NidoScreenState state(view, deps);
    QCoro::waitFor(state.loadWalletData());
    QCoro::waitFor(state.initializeRpcAndClient());
    QCoro::waitFor(state.generateWallet());
    if (!state.publicAddress() || !game::testing::fundOnDevnet(*state.publicAddress(), "1")) {
        return 2;
    }
    QCoro::waitFor(state.procesarPagoYMostrarHash(1));
    std::printf("DONE %s\n", qPrintable(view.shown.join(QLatin1Char('|'))));
    return 0;
}

// ---- The scan ----

struct Secret {
    QString name;
    QString text;
};

QString withoutPrefix(const QString& hex) {
    return hex.startsWith(QLatin1String("0x")) ? hex.mid(2) : hex;
}

// Every form a secret could be written in: hexadecimal with and without "0x" (any case, as the
// search ignores case), the phrase's words joined by spaces, by nothing or by line breaks.
QList<Secret> formsOf(const QList<Secret>& secrets) {
    QList<Secret> forms;
    for (const Secret& secret : secrets) {
        if (secret.text.contains(QLatin1Char(' '))) {
            const QStringList words = secret.text.split(QLatin1Char(' '));
            for (const QString& separator :
                 {QStringLiteral(" "), QString(), QStringLiteral("\n"), QStringLiteral(", ")}) {
                forms.append({secret.name + " (words)", words.join(separator)});
            }
        } else {
            forms.append({secret.name, withoutPrefix(secret.text)});
        }
    }
    return forms;
}

// The names of the secrets that occur in the text; never the secrets themselves.
QStringList secretsIn(const QString& text, const QList<Secret>& secrets) {
    QStringList found;
    for (const Secret& form : formsOf(secrets)) {
        if (text.contains(form.text, Qt::CaseInsensitive) && !found.contains(form.name)) {
            found.append(form.name);
        }
    }
    return found;
}

// What a run left: its output and every file under the folder.
QString everythingWritten(QProcess& process, const QString& folder) {
    QString text = QString::fromUtf8(process.readAllStandardOutput()) +
                   QString::fromUtf8(process.readAllStandardError());
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            text += QString::fromUtf8(file.readAll());
        }
    }
    return text;
}

// Keeps the secrets for a scan of the whole test log (scripts/scan-secrets): these wallets live on
// the devnet only.
void keepForTheLogScan(const QList<Secret>& secrets) {
    QFile file(qEnvironmentVariable("CASCALUX_BINARY_DIR") +
               QStringLiteral("/secret-scan-keys.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return;
    }
    for (const Secret& secret : secrets) {
        file.write(secret.text.toUtf8() + '\n');
    }
}

// The wallet's secrets as the secure store keeps them, and the seed of its phrase.
QList<Secret> walletSecrets(const std::shared_ptr<store::SecureStore>& store) {
    QList<Secret> secrets;
    for (const QString& key : {QStringLiteral("mnemonic"), QStringLiteral("privateKey"),
                               QStringLiteral("userIdSignature")}) {
        if (const auto value = QCoro::waitFor(store->read(key))) {
            secrets.append({key, *value});
        }
    }
    if (!secrets.isEmpty() && secrets.first().name == QLatin1String("mnemonic")) {
        const crypto::SecretBytes seed = crypto::mnemonicToSeed(secrets.first().text);
        secrets.append({QStringLiteral("seed"), QString::fromLatin1(seed.toByteArray().toHex())});
    }
    return secrets;
}

// The signature (r, s) of a transaction on the devnet, as 64 hexadecimal digits each.
QList<Secret> transactionSignature(const QString& transactionHash) {
    chain::HttpTransportOptions options;
    options.extraCaFile = build_settings::extraCaFile();
    chain::JsonRpcClient rpc(std::make_shared<chain::HttpTransport>(
        QUrl(build_settings::builtInRpcEndpoints().first()), options));
    const QJsonObject transaction =
        QCoro::waitFor(rpc.request(QStringLiteral("eth_getTransactionByHash"),
                                   QJsonArray{transactionHash}, 10s))
            .toObject();
    QList<Secret> signature;
    for (const char* part : {"r", "s"}) {
        const QString value = withoutPrefix(transaction.value(QLatin1String(part)).toString());
        signature.append({QStringLiteral("transaction %1").arg(QLatin1String(part)),
                          value.rightJustified(64, QLatin1Char('0'))});
    }
    return signature;
}

void forgetWallet(const std::shared_ptr<store::SecureStore>& store) {
    for (const QString& key :
         {QStringLiteral("mnemonic"), QStringLiteral("privateKey"), QStringLiteral("publicAddress"),
          QStringLiteral("userId"), QStringLiteral("userIdSignature"),
          game::PaymentBook::kHashesKey, game::PaymentBook::kPendingPaymentsKey,
          game::PaymentBook::kArchiveKey}) {
        QCoro::waitFor(store->remove(key));
    }
}

} // namespace

class SecretScanDevnetTest : public QObject {
    Q_OBJECT

private slots:
    void init() { forgetWallet(keyring()); }
    void cleanup() { forgetWallet(keyring()); }

    // The scan itself finds a secret in each form it may take.
    void theScanFindsEveryForm_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        const QString key = "0x" + QString(62, u'a') + "0f";
        const QString phrase = "legal winner thank year wave sausage worth useful legal winner "
                               "thank yellow";
        QTest::newRow("key with 0x") << "key " + key + "."
                                     << "privateKey";
        QTest::newRow("key without 0x, upper case") << key.mid(2).toUpper() << "privateKey";
        QTest::newRow("phrase") << "frase: " + phrase << "mnemonic (words)";
        QTest::newRow("phrase joined") << QString(phrase).remove(u' ') << "mnemonic (words)";
        QTest::newRow("phrase in lines")
            << QString(phrase).replace(u' ', u'\n') << "mnemonic (words)";
        QTest::newRow("nothing") << "0x" + QString(64, u'b') + " legal winner"
                                 << "";
    }
    void theScanFindsEveryForm() {
        QFETCH(QString, text);
        QFETCH(QString, found);
        const QList<Secret> secrets{
            {"privateKey", "0x" + QString(62, u'a') + "0f"},
            {"mnemonic",
             "legal winner thank year wave sausage worth useful legal winner thank yellow"}};
        QCOMPARE(secretsIn(text, secrets).join(", "), found);
    }

    void flowsLeaveNoSecretBehind_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("stopSignal");
        QTest::newRow("whole payment") << kWholePayment << 0;
        QTest::newRow("payment aborted after the send") << kStoppedPayment << SIGABRT;
        QTest::newRow("payment killed after the send") << kStoppedPayment << SIGKILL;
    }
    void flowsLeaveNoSecretBehind() {
        QFETCH(QString, mode);
        QFETCH(int, stopSignal);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {kPlayArgument, mode, folder.filePath(QStringLiteral("settings.ini"))});
        QVERIFY(child.waitForStarted());

        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("SENT 0x"),
                                 90000);
        if (stopSignal != 0) {
            QCOMPARE(::kill(static_cast<pid_t>(child.processId()), stopSignal), 0);
        }
        QVERIFY(child.waitForFinished(90000));
        said += child.readAllStandardOutput();
        if (stopSignal == 0) {
            QCOMPARE(child.exitCode(), 0);
            QVERIFY2(said.contains("DONE") && said.contains("confirmado 0x"), said.constData());
        } else {
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        }
        const int sent = said.indexOf("SENT 0x") + 5;
        const QString transaction = QString::fromLatin1(said.mid(sent, 66));

        const QList<Secret> secrets = walletSecrets(keyring()) + transactionSignature(transaction);
        QCOMPARE(secrets.size(), 6);
        keepForTheLogScan(secrets);
        const QString written = QString::fromUtf8(said) + everythingWritten(child, folder.path());
        const QStringList leaked = secretsIn(written, secrets);
        QVERIFY2(leaked.isEmpty(), qPrintable("written: " + leaked.join(", ")));
    }

    // The client program on a wallet of its own, aborted once it runs. It keeps its wallet in
    // the app's own secure-store service: only in a throwaway keyring.
    void theClientProgramLeavesNoSecretBehind() {
        if (qEnvironmentVariableIsEmpty("KEYRING_HOME")) {
            QSKIP("The client's own keyring entries are only touched in scripts/test's keyring");
        }
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const auto store = keyring(QStringLiteral("Cascalux"));
        const QString settingsFile = home.filePath(QStringLiteral("config/Cascalux/Cascalux.conf"));
        const auto preferences = std::make_shared<store::SettingsPreferences>(settingsFile);
        forgetWallet(store);
        game::WalletRecord record(store, preferences, [] { return qint64(1765000000000); });
        QVERIFY(QCoro::waitFor(record.generate()).texts.mnemonic);
        const QList<Secret> secrets = walletSecrets(store);

        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath("config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath("data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath("cache"));
        client.setProcessEnvironment(environment);
        client.start(QStringLiteral(CASCALUX_HOST_PROGRAM), {});
        QVERIFY(client.waitForStarted());
        QTest::qWait(5000);
        QCOMPARE(client.state(), QProcess::Running);
        QCOMPARE(::kill(static_cast<pid_t>(client.processId()), SIGABRT), 0);
        QVERIFY(client.waitForFinished(30000));
        const QString written = everythingWritten(client, home.path());
        forgetWallet(store);

        QCOMPARE(secrets.size(), 4);
        keepForTheLogScan(secrets);
        const QStringList leaked = secretsIn(written, secrets);
        QVERIFY2(leaked.isEmpty(), qPrintable("written: " + leaked.join(", ")));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(1) == kPlayArgument) {
        return play(arguments.at(2), arguments.at(3));
    }
    SecretScanDevnetTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "secret_scan_devnet_test.moc"
