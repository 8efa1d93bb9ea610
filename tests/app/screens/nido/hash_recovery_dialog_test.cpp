// The dialog that follows the search for the wallet's hashes, on real widgets (offscreen) and a
// scripted node: its progress while the search runs, "Cancelar", and the texts of its end.
// With CASCALUX_SHOTS_DIR set, it saves pictures of the progress and the result there.
#include "app/assets/app_assets.h"
#include "app/game/payment_book.h"
#include "app/screens/nido/hash_recovery_dialog.h"
#include "app/ui/theme.h"
#include "fake_node.h"
#include "platform/store/memory_secure_store.h"
#include "tests/app/shown_app_window.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::nido;
using Stage = HashRecoveryStatus::Stage;

namespace {

const QString kContract = QStringLiteral("0xe7f1725e7734ce288f8367e1bb143e90bb3f0512");
const QString kWallet = QStringLiteral("0x9858effd232b4033e47d90003d41ec34ecaeda94");

// Pads hex digits on the left to the 64 digits of a 32-byte word: "3" becomes 0x, 63 zeros and 3.
// The input must come without its 0x, which is why the wallet is passed through mid(2).
QString word(const QString& hex) {
    return QStringLiteral("0x") + QString(64 - hex.size(), QLatin1Char('0')) + hex;
}

game::GameContract gameContract() {
    return game::GameContract(app::readAppAsset(QStringLiteral("assets/contract_abi.json")),
                              kContract);
}

// Builds a log entry as a node returns it, with the event, the wallet and the nest as topics and
// the hash as data, made of one repeated digit. Block 14000 becomes 0x36b0, and the transaction
// hash is derived from it too, so logs in different blocks differ. The nest's decimal digits are
// used as hex, so nido must stay below 10.
QJsonObject hashGenerado(quint64 block, int nido, char digit) {
    return {{"address", kContract},
            {"topics", QJsonArray{gameContract().hashGeneradoTopic(), word(kWallet.mid(2)),
                                  word(QString::number(nido))}},
            {"data", QStringLiteral("0x") + QString(64, QLatin1Char(digit))},
            {"blockNumber", QStringLiteral("0x") + QString::number(block, 16)},
            {"transactionHash", word(QString::number(block, 16))},
            {"logIndex", "0x0"}};
}

void saveShot(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("CASCALUX_SHOTS_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir)) {
        window.grab().save(dir + QLatin1Char('/') + name);
    }
}

// A window with the dialog following a search of 15000 blocks in three ranges, with a hash of
// nest 1 in the newest range and one of nest 3 in the oldest.
struct Shown {
    // Opens the dialog but doesn't start the search, so a test can set whileGettingLogs before it
    // calls recovery.start(). The ranges are 10000 to 14999, 5000 to 9999 and 0 to 4999, asked in
    // that order, so the hash at block 14000 turns up first and the one at 2000 last.
    Shown() {
        window.setStyleSheet(ui::theme::styleSheet());
        node.latestBlock = 14999;
        node.logs = {hashGenerado(14000, 1, 'a'), hashGenerado(2000, 3, 'b')};
        dialog = new HashRecoveryDialog(&window, recovery);
        closed = std::make_shared<bool>(false);
        // The lambda captures nothing and takes parameters because those are copied into the
        // coroutine's frame, while captures would die with the temporary lambda at the first
        // suspension. The shared bool stays valid even if the coroutine ends after this object.
        [](HashRecoveryDialog* shown, std::shared_ptr<bool> done) -> QCoro::Task<> {
            co_await shown->seguir();
            *done = true;
        }(dialog, closed);
    }

    QString text(const char* objectName) const {
        return dialog->findChild<QLabel*>(QLatin1String(objectName))->text();
    }
    QString title() const { return dialog->findChild<QLabel*>("dialogTitle")->text(); }
    int bar() const { return dialog->findChild<QProgressBar*>()->value(); }
    // isVisible is true just when the window around the button is shown as well, so hidden here
    // means hidden by the dialog.
    bool visible(const QString& button) const { return dialog->button(button)->isVisible(); }

    // Declaration order matters: the search is built from the node and the book, so they come
    // before it and are destroyed after it.
    ShownAppWindow window;
    game::testing::FakeNode node;
    std::shared_ptr<store::MemorySecureStore> store = std::make_shared<store::MemorySecureStore>();
    std::shared_ptr<game::PaymentBook> book =
        std::make_shared<game::PaymentBook>(store, [] { return qint64(1765000000000); });
    std::unique_ptr<HashRecovery> owned = std::make_unique<HashRecovery>(
        node.client(), gameContract(), book, kWallet, 0, HashRecoveryLimits{});
    // Valid while owned holds the search; a test that resets owned must not use it afterwards.
    HashRecovery& recovery = *owned;
    // Turns null when the dialog is deleted, which lets a test check that it is gone.
    QPointer<HashRecoveryDialog> dialog;
    std::shared_ptr<bool> closed;
};

// Fields not set here keep their defaults, so a row adds just the flags it is about.
HashRecoveryStatus ended(Stage stage, QMap<int, int> recovered) {
    HashRecoveryStatus status;
    status.stage = stage;
    status.recovered = std::move(recovered);
    return status;
}

} // namespace

// Makes the status known to QMetaType, through which the test table stores its values. It
// specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(HashRecoveryStatus)

class HashRecoveryDialogTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheSearchToItsEnd() {
        Shown shown;
        QCOMPARE(shown.title(), QStringLiteral("🔎 Buscando tus Hashes"));
        QCOMPARE(shown.text("busquedaBloques"),
                 QStringLiteral("📦 Consultando el último bloque..."));
        // The checks in the callback leave just the lambda when they fail, and they run only if a
        // second range is asked for. The flag proves that they were reached and passed.
        bool checked = false;
        shown.node.whileGettingLogs = [&] {
            // The request being answered is already in the list, so a size of 2 means that the
            // first range is done and the second is under way.
            if (shown.node.logRanges.size() != 2) {
                return;
            }
            // The first range is done: a third of the blocks, and the hash it held.
            QCOMPARE(shown.bar(), 333);
            QCOMPARE(shown.text("busquedaBloques"),
                     QStringLiteral("📦 Bloques revisados: 10000 – 14999 de 0 – 14999"));
            QCOMPARE(shown.text("busquedaEncontrados"), QStringLiteral("🔑 Hashes encontrados: 1"));
            QVERIFY(shown.visible(QStringLiteral("Cancelar")));
            QVERIFY(!shown.visible(QStringLiteral("Cerrar")));
            saveShot(shown.window, QStringLiteral("hash_recovery_progress.png"));
            checked = true;
        };
        shown.recovery.start();
        QTRY_VERIFY(shown.recovery.status().ended());
        QVERIFY(checked);

        QCOMPARE(shown.title(), QStringLiteral("🔎 Búsqueda terminada"));
        // The bar counts in thousandths of the blocks: 5000 of 15000 gave 333 after the first
        // range, and the whole search gives 1000.
        QCOMPARE(shown.bar(), 1000);
        QCOMPARE(shown.text("busquedaResultado"),
                 QStringLiteral("✅ Recuperamos 2 Hashes sin usar:\nNido Cripto 1: 1\n"
                                "Nido Cripto 3: 1"));
        QVERIFY(!shown.visible(QStringLiteral("Cancelar")));
        QVERIFY(shown.visible(QStringLiteral("Cerrar")));
        saveShot(shown.window, QStringLiteral("hash_recovery_result.png"));

        // The end of the search alone must not finish seguir(); the result stays up until the
        // player closes it.
        QVERIFY(!*shown.closed);
        shown.dialog->button(QStringLiteral("Cerrar"))->click();
        // The coroutine may resume in a later turn of the event loop, so the flag is awaited
        // rather than read at once.
        QTRY_VERIFY(*shown.closed);
    }

    void cancelarStopsTheSearchAndShowsWhatWasFound() {
        Shown shown;
        shown.node.whileGettingLogs = [&] {
            if (shown.node.logRanges.size() == 2) {
                // Clicks while the second range is being asked for, when just the newest hash, of
                // nest 1, has been found.
                shown.dialog->button(QStringLiteral("Cancelar"))->click();
            }
        };
        shown.recovery.start();
        QTRY_VERIFY(shown.recovery.status().ended());
        // Still 2: the third range, which holds the hash of nest 3, was never requested, so the
        // result names one hash.
        QCOMPARE(shown.node.logRanges.size(), 2);
        QCOMPARE(shown.title(), QStringLiteral("🛑 Búsqueda cancelada"));
        QCOMPARE(shown.text("busquedaResultado"),
                 QStringLiteral("✅ Recuperamos 1 Hash sin usar:\nNido Cripto 1: 1"));
        QVERIFY(shown.visible(QStringLiteral("Cerrar")));
        saveShot(shown.window, QStringLiteral("hash_recovery_cancelled.png"));
        // Even after the end the dialog can't be dismissed, which leaves "Cerrar" as the way out.
        QVERIFY(!shown.dialog->isDismissable());
    }

    void theEndOfTheSearchClosesIt() {
        Shown shown;
        shown.node.whileGettingLogs = [&] {
            // Destroys the search in the middle of its own request. The dialog must then close by
            // itself and let seguir() return, with no click on "Cerrar".
            shown.owned.reset();
        };
        shown.recovery.start();
        QTRY_VERIFY(*shown.closed);
        QVERIFY(!shown.dialog);
    }

    void endTexts_data() {
        QTest::addColumn<HashRecoveryStatus>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString none = QStringLiteral("No encontramos Hashes sin usar.");
        QTest::newRow("nothing found") << ended(Stage::Done, {}) << "🔎 Búsqueda terminada" << none;
        // A search that failed part way still reports what it had found, here 3 hashes of nest 2,
        // and puts the warning after it.
        HashRecoveryStatus refused = ended(Stage::Failed, {{2, 3}});
        // Selects the advice to choose another RPC; without this flag a failed search gets the
        // text about a node that did not answer.
        refused.logsRefused = true;
        QTest::newRow("logs refused")
            << refused << "⚠️ Búsqueda interrumpida"
            << "✅ Recuperamos 3 Hashes sin usar:\nNido Cripto 2: 3\n\n⚠️ Este RPC no permite "
               "buscar Eventos del contrato. Elige otro RPC y vuelve a buscar.";
        QTest::newRow("node failed")
            << ended(Stage::Failed, {}) << "⚠️ Búsqueda interrumpida"
            << none +
                   "\n\n⚠️ El RPC no respondió y la búsqueda se detuvo. Vuelve a buscar en "
                   "un momento o usa otro RPC.";
        // A finished search keeps its normal title even with warnings. Both can appear at once,
        // unchecked before unsaved, each set off by a blank line.
        HashRecoveryStatus unsure = ended(Stage::Done, {});
        unsure.unchecked = 1;
        unsure.unsaved = true;
        QTest::newRow("unchecked and unsaved")
            << unsure << "🔎 Búsqueda terminada"
            << none + "\n\n⚠️ No pudimos verificar 1 Hash con la Blockchain. Vuelve a buscar "
                      "en un momento.\n\n⚠️ No pudimos guardar algunos Hashes en el almacén "
                      "seguro; volveremos a intentarlo.";
    }

    // Runs once for each row above. The texts come from free functions of the status, so no dialog
    // or node is needed.
    void endTexts() {
        QFETCH(HashRecoveryStatus, status);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QCOMPARE(hashRecoveryTitle(status), title);
        QCOMPARE(hashRecoveryResultText(status), text);
    }
};

QTEST_MAIN(HashRecoveryDialogTest)
#include "hash_recovery_dialog_test.moc"
