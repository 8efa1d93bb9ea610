// Restoring a wallet from its 12 words on the devnet: a wallet that paid twice and entered a
// basket once is wiped from the store, restored through the nest screen's dialog (checked by
// ethers), and the search it offers brings back exactly its unused hash. Nothing of the phrase
// reaches the process's output meanwhile. With CASCALUX_SHOTS_DIR set, it saves pictures of the
// search's result and of the nest screen after it.
#include "app/assets/app_assets.h"
#include "app/game/game_contract.h"
#include "app/game/payment_book.h"
#include "app/screens/nido/hash_recovery_dialog.h"
#include "app/screens/nido/nido_screen.h"
#include "app/screens/nido/nido_screen_state.h"
#include "app/screens/nido/restaurar_billetera_dialog.h"
#include "app/ui/theme.h"
#include "devnet_entry.h"
#include "devnet_tools.h"
#include "platform/store/memory_preferences.h"
#include "platform/store/memory_secure_store.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <iostream>
#include <unistd.h>

using namespace cascalux;
using namespace cascalux::nido;
using canastas::testing::EntryWallet;

namespace {

// Without CASCALUX_SHOTS_DIR, or when its directory cannot be made, nothing is written. The result
// of the save is not checked either, so a missing picture does not fail the test.
void saveShot(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("CASCALUX_SHOTS_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir)) {
        window.grab().save(dir + QLatin1Char('/') + name);
    }
}

// Everything the process writes to its standard output and error, from construction to
// finish(), goes to a file instead. Whatever finish() did not hand over (a failed check returned
// early) is written out when it goes, with the secret words masked.
class CapturedOutput {
public:
    // The file has to be open before its handle can stand in for the two outputs.
    explicit CapturedOutput(QStringList secretWords)
        : secretWords_(std::move(secretWords)) {
        file_.open();
        // Text buffered before the capture goes to the real output here. Left in the buffers, it
        // would end up in the file.
        flush();
        // dup2 closes the descriptors it replaces, so these copies are the only way back to the
        // real outputs.
        savedOut_ = dup(STDOUT_FILENO);
        savedErr_ = dup(STDERR_FILENO);
        // Redirecting the descriptors, not the stream objects, also catches what is written
        // through C stdio or straight to the descriptor.
        dup2(file_.handle(), STDOUT_FILENO);
        dup2(file_.handle(), STDERR_FILENO);
    }
    // A savedOut_ that is not -1 means finish() has not run. It runs here first, so the masked
    // text is printed to the real output and not back into the file.
    ~CapturedOutput() {
        if (savedOut_ >= 0) {
            std::cout << masked(finish()).toStdString() << std::flush;
        }
    }

    // Puts the real outputs back and returns what was captured. It may run only once: it closes
    // the saved descriptors, and the -1 it leaves in them tells the destructor that nothing is
    // left to hand over.
    QByteArray finish() {
        // Must come before the switch back: text still buffered would otherwise miss the file and
        // go unmasked to the real output.
        flush();
        dup2(savedOut_, STDOUT_FILENO);
        dup2(savedErr_, STDERR_FILENO);
        close(savedOut_);
        close(savedErr_);
        savedOut_ = savedErr_ = -1;
        // The redirected outputs share this file's position, which the writes left at the end, so
        // reading starts again from 0.
        file_.seek(0);
        return file_.readAll();
    }

    // Replaces each word wherever it occurs, in any case and even inside longer words: with "cat"
    // among the words, "Category" becomes "****egory". It depends only on the word list, so it
    // also works after finish().
    QString masked(const QByteArray& output) const {
        QString text = QString::fromUtf8(output);
        for (const QString& word : secretWords_) {
            text.replace(word, QStringLiteral("****"), Qt::CaseInsensitive);
        }
        return text;
    }

private:
    static void flush() {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(stdout);
        std::fflush(stderr);
    }

    QStringList secretWords_;
    QTemporaryFile file_;
    int savedOut_ = -1;
    int savedErr_ = -1;
};

// What of the phrase the output holds: two words of it in a row, or the whole of it.
QString phraseIn(const QByteArray& output, const QString& phrase) {
    // Lower case on the output's side makes the search ignore how a word was capitalised.
    const QString text = QString::fromUtf8(output).toLower();
    const QStringList words = phrase.split(QLatin1Char(' '));
    // Twelve words give eleven neighbouring pairs, first = 0 to 10. The whole phrase contains
    // these pairs, so it needs no search of its own.
    for (int first = 0; first + 1 < words.size(); ++first) {
        if (text.contains(words.at(first) + QLatin1Char(' ') + words.at(first + 1))) {
            // The pair is named by its positions counted from 1, so the failure message does not
            // itself print words of the phrase.
            return QStringLiteral("words %1 and %2").arg(first + 1).arg(first + 2);
        }
    }
    return {};
}

// Hands the wallet to the Node script as compact JSON and reads its answer as JSON. All five texts
// must be set, since they are dereferenced unchecked. An answer that is not JSON gives an empty
// object, whose empty strings then fail the comparisons.
QJsonObject ethersOf(const game::WalletTexts& texts) {
    const QJsonObject wallet{{"mnemonic", *texts.mnemonic},
                             {"privateKey", *texts.privateKey},
                             {"address", *texts.publicAddress},
                             {"userId", *texts.userId},
                             {"userIdSignature", *texts.userIdSignature}};
    return QJsonDocument::fromJson(
               game::testing::runProgram(QStandardPaths::findExecutable(QStringLiteral("node")),
                                         {game::testing::sourceDir() +
                                          QStringLiteral("/devnet/crosscheck/nido_wallet.js")},
                                         QJsonDocument(wallet).toJson(QJsonDocument::Compact)))
        .object();
}

} // namespace

class RestaurarDevnetTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the test and leaves it the generated texts, the unused hash and the basket
    // number. If a check fails here, QtTest does not run the test function.
    void initTestCase() {
        ui::theme::apply(*qApp);
        const game::WalletRecord record(store_, preferences_,
                                        [] { return QDateTime::currentMSecsSinceEpoch(); });
        generated_ = QCoro::waitFor(record.generate()).texts;
        const EntryWallet wallet{*generated_.privateKey, *generated_.publicAddress,
                                 *generated_.userId, *generated_.userIdSignature};
        QVERIFY(game::testing::fundOnDevnet(wallet.address, QStringLiteral("1")));
        chain::ChainClient client(canastas::testing::devnetTransport());
        // Both payments are for nest 3, and only the second is used to enter a basket. The search
        // must therefore tell two hashes of the same wallet and nest apart.
        unused_ = QCoro::waitFor(canastas::testing::payEntry(client, wallet, 3));
        const QString spent = QCoro::waitFor(canastas::testing::payEntry(client, wallet, 3));
        canasta_ = QCoro::waitFor(canastas::testing::enterAnyBasket(client, wallet, 3, spent));

        // The app's data is cleaned: the record goes, with its marker.
        QCoro::waitFor(record.clear());
        // A record left in the store could be loaded by the screen, and the restoration would then
        // prove nothing.
        QVERIFY(store_->values().isEmpty());
    }

    void restoredWalletGetsItsUnusedHashBack() {
        // Declared before the screen so that it is destroyed after it: when a check returns early,
        // what the screen writes while closing is captured and masked too.
        CapturedOutput captured(generated_.mnemonic->split(QLatin1Char(' ')));
        // The app's own dependencies, except for the two stores, which are the in-memory ones that
        // initTestCase emptied.
        NidoDependencies dependencies = NidoDependencies::forApp();
        dependencies.secureStore = store_;
        dependencies.preferences = preferences_;
        NidoScreen screen(dependencies, nullptr);
        screen.resize(450, 750);
        screen.show();
        auto* restaurar =
            screen.findChild<QPushButton*>(QStringLiteral("restaurarBilleteraButton"));
        QTRY_VERIFY_WITH_TIMEOUT(restaurar->isVisible(), 20000);

        restaurar->click();
        QTRY_VERIFY(screen.findChild<RestaurarBilleteraDialog*>());
        auto* dialog = screen.findChild<RestaurarBilleteraDialog*>();
        // Copied from paper, three words a line.
        QStringList lines = generated_.mnemonic->split(QLatin1Char(' '));
        // The step is 4 because each inserted break shifts the rest by one. Twelve words get
        // breaks at indexes 3, 7 and 11, after words 3, 6 and 9; the list then has 15 entries and
        // the loop ends.
        for (int line = 3; line < lines.size(); line += 4) {
            lines.insert(line, QStringLiteral("\n"));
        }
        QGuiApplication::clipboard()->setText(lines.join(QLatin1Char(' ')));
        QLineEdit* first = dialog->findChild<QLineEdit*>(QStringLiteral("palabra1"));
        first->setFocus();
        // No other field is filled by the test, so this one paste has to bring in all the words,
        // line breaks included.
        QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier);
        QGuiApplication::clipboard()->clear();
        dialog->button(QStringLiteral("Restaurar"))->click();

        QTRY_VERIFY_WITH_TIMEOUT(
            screen.findChild<ui::Dialog*>(QStringLiteral("buscarTrasRestaurarDialog")), 20000);
        const NidoScreenState& state = screen.state();
        QCOMPARE(state.mnemonic(), generated_.mnemonic);
        QCOMPARE(state.privateKey(), generated_.privateKey);
        QCOMPARE(state.publicAddress(), generated_.publicAddress);
        // The phrase gives back the key and the address but not the user ID, so the restored
        // wallet must carry a new one.
        QVERIFY(state.userId() != generated_.userId);
        screen.findChild<ui::Dialog*>(QStringLiteral("buscarTrasRestaurarDialog"))
            ->button(QStringLiteral("🔎 Buscar"))
            ->click();

        QTRY_VERIFY(screen.findChild<HashRecoveryDialog*>());
        auto* search = screen.findChild<HashRecoveryDialog*>();
        QPushButton* cerrar = search->button(QStringLiteral("Cerrar"));
        // The button's appearance marks the end of the search, which gets up to two minutes.
        QTRY_VERIFY_WITH_TIMEOUT(cerrar->isVisible(), 120000);
        QCOMPARE(search->findChild<QLabel*>(QStringLiteral("busquedaResultado"))->text(),
                 QStringLiteral("✅ Recuperamos 1 Hash sin usar:\nNido Cripto 3: 1"));
        // The hash must be both in the screen's state and in the secure store. The spent one must
        // not be in the state.
        QCOMPARE(state.paymentHashes(), (game::PaymentHashes{{3, {unused_}}}));
        QVERIFY(store_->values().value(game::PaymentBook::kHashesKey).contains(unused_));
        // Waits for the balance so that the picture is not taken before it has arrived.
        QTRY_VERIFY(state.balanceBnb().has_value());
        saveShot(screen, QStringLiteral("restaurar_busqueda_resultado.png"));
        cerrar->click();
        QTRY_VERIFY(!screen.findChild<HashRecoveryDialog*>());
        // The basket it entered is still playing: its draw can be followed from here.
        QTRY_COMPARE_WITH_TIMEOUT(state.sorteosEnCurso().size(), 1, 20000);
        const game::DrawInProgress& sorteo = state.sorteosEnCurso().first();
        QCOMPARE(sorteo.nido, 3);
        QCOMPARE(sorteo.canasta, canasta_);
        // The draw keeps the address in lower case, while the wallet's text may be in mixed case.
        QCOMPARE(sorteo.playerAddress, generated_.publicAddress->toLower());
        chain::ChainClient client(canastas::testing::devnetTransport());
        // The contract at the draw's own address is asked directly for the player's number, which
        // gives a value to compare that does not come from the screen.
        const game::GameContract contract(
            app::readAppAsset(QStringLiteral("assets/contract_abi.json")), sorteo.contract);
        QCOMPARE(sorteo.numeroJugador, qint64(QCoro::waitFor(contract.numeroDeJugador(
                                           client, sorteo.playerAddress, 3, canasta_))));
        QVERIFY(sorteo.bloqueEntrada > 0);
        saveShot(screen, QStringLiteral("nido_tras_restaurar.png"));

        const game::WalletTexts restored{state.mnemonic(), state.privateKey(),
                                         state.publicAddress(), state.userId(),
                                         state.userIdSignature()};
        const QByteArray output = captured.finish();
        const QString leaked = phraseIn(output, *generated_.mnemonic);
        QVERIFY2(leaked.isEmpty(), qPrintable(QStringLiteral("the output holds ") + leaked));
        // mid(2) drops the "0x", so the key is found with or without its prefix.
        QVERIFY(!output.contains(generated_.privateKey->mid(2).toLatin1()));
        // The captured log is still shown, masked. The destructor will not print it again, because
        // finish() has already run.
        std::cout << captured.masked(output).toStdString();

        // ethers derives the same key and address from the phrase, and the new user ID's
        // signature from the key.
        const QJsonObject ethers = ethersOf(restored);
        QCOMPARE(ethers.value("privateKey").toString(), *restored.privateKey);
        QCOMPARE(ethers.value("address").toString(), *restored.publicAddress);
        QCOMPARE(ethers.value("signer").toString(), *restored.publicAddress);
        QCOMPARE(ethers.value("signature").toString(), *restored.userIdSignature);
    }

private:
    // Shared by the wallet record of initTestCase and the screen of the test, so what one leaves
    // is what the other finds.
    std::shared_ptr<store::MemorySecureStore> store_ = std::make_shared<store::MemorySecureStore>();
    std::shared_ptr<store::MemoryPreferences> preferences_ =
        std::make_shared<store::MemoryPreferences>();
    game::WalletTexts generated_;
    QString unused_;
    int canasta_ = 0;
};

QTEST_MAIN(RestaurarDevnetTest)
#include "restaurar_devnet_test.moc"
