// A press of a nest button on in-memory stores and a fake node: the check of the stored hashes,
// the options, the enter-hash and confirmation paths, and the basket screen's values.
#include "app/screens/nido/entry_payment.h"
#include "nido_harness.h"
#include "platform/chain/chain_error.h"

#include <QtTest>

using namespace cascalux;
using namespace cascalux::nido;
using namespace cascalux::nido::testing;
using namespace std::chrono_literals;

namespace {

// A well-formed hash made of one repeated digit, so each test hash is told apart by its letter.
// The case is kept: hash('B') and hash('b') are different texts.
QString hash(char digit) {
    return QStringLiteral("0x") + QString(64, QLatin1Char(digit));
}

// The notice failedWriteTellsThePlayerAndTheOptionsFollow expects, compared whole.
const QString kVerificacionFallida =
    QStringLiteral("⚠️ No se pudo verificar el Hash con la Blockchain. El RPC puede estar "
                   "ocupado. Intenta nuevamente.");

// A harness whose state has loaded the wallet with these stored hashes and has its client.
NidoScreenState& started(NidoHarness& h, const QString& storedHashes) {
    // The order matters: the wallet, the stored hashes and the timings are in place before the
    // state is made and loads them.
    h.storeWallet();
    h.store->values()[QStringLiteral("paymentHashes")] = storedHashes;
    // Milliseconds, so that waits inside an entry do not slow the tests.
    h.dependencies.entryTimings = {20ms, 10ms};
    auto& state = h.make();
    QCoro::waitFor(state.initializeRpcAndClient());
    QCoro::waitFor(state.loadWalletData());
    // Drops what start-up put on the view, so each test compares just the calls it causes itself.
    h.view.shown.clear();
    return state;
}

} // namespace

class NidoEntryTest : public QObject {
    Q_OBJECT

private slots:
    void checkDropsSpentAndMalformedHashes() {
        NidoHarness h;
        // Nest 1 mixes a good hash, a padded upper-case one, a malformed text and one that will be
        // spent. Nest 2 holds a hash that checking nest 1 must leave alone.
        const QString stored = QStringLiteral(R"({"1":["%1"," %2 ","0xzz","%3"],"2":["%4"]})")
                                   .arg(hash('a'), hash('B'), hash('c'), hash('d'));
        auto& state = started(h, stored);
        h.chain->spentHashes = {hash('c')};
        // Chosen in advance: the view answers the options with it when the flow gets there.
        h.view.opcion = OpcionNido::EntrarConHash;
        QCoro::waitFor(state.mostrarOpcionesNido(1, QStringLiteral("Nido Cripto 1")));

        // The malformed text is dropped without a call; the padded one is asked in its
        // trimmed form and kept as stored; the spent one is dropped.
        QCOMPARE(h.chain->hashChecks, (QStringList{hash('a'), hash('b'), hash('c')}));
        // The padded hash keeps its blanks and upper case in the list, though it reached the node
        // as hash('b').
        const QStringList kept{hash('a'), QStringLiteral(" ") + hash('B') + " "};
        QCOMPARE(state.paymentHashes().value(1), kept);
        // The cleaned list is written back to the store as well as kept in memory, with nest 2
        // unchanged.
        QCOMPARE(h.store->values().value(QStringLiteral("paymentHashes")),
                 QStringLiteral(R"({"1":["%1"," %2 "],"2":["%3"]})")
                     .arg(hash('a'), hash('B'), hash('d')));
        // The progress closes before the options open, and the hash offered in the field is the
        // last one kept, still padded.
        QCOMPARE(h.view.shown,
                 (QStringList{"verificando", "cerrado", "opciones Nido Cripto 1 con hash",
                              "ingresar " + kept.last()}));
    }

    void checkRemovesANestWhoseHashesAreAllSpent() {
        NidoHarness h;
        auto& state =
            started(h, QStringLiteral(R"({"2":["%1"],"3":["%2"]})").arg(hash('a'), hash('e')));
        h.chain->spentHashes = {hash('a')};
        // Calls the check directly, without the options around it.
        QCoro::waitFor(state.verificarHashesDelNido(2));
        // The nest's entry goes away altogether; an empty list left under 2 would fail both this
        // check and the stored text below.
        QVERIFY(!state.paymentHashes().contains(2));
        QCOMPARE(h.store->values().value(QStringLiteral("paymentHashes")),
                 QStringLiteral(R"({"3":["%1"]})").arg(hash('e')));
    }

    void failedCallsKeepEveryHash_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("time-out") << 0;
        QTest::newRow("node error") << 1;
    }

    // A failed call says nothing about whether a hash is spent, so the hash has to stay; dropping
    // it could lose a paid entry.
    void failedCallsKeepEveryHash() {
        QFETCH(int, kind);
        NidoHarness h;
        const QString stored = QStringLiteral(R"({"1":["%1","%2"]})").arg(hash('a'), hash('b'));
        auto& state = started(h, stored);
        // The time-out is a ready-made error handed to the fake, so the test does not wait three
        // seconds.
        h.chain->hashCallFailure = kind == 0 ? chain::ChainError::timeout(3s)
                                             : chain::ChainError::rpc(-32005, "limit exceeded");
        QCoro::waitFor(state.verificarHashesDelNido(1));
        // Both hashes are asked: the first failure does not end the check.
        QCOMPARE(h.chain->hashChecks.size(), 2);
        QCOMPARE(state.paymentHashes().value(1), (QStringList{hash('a'), hash('b')}));
        QVERIFY(h.view.notices.isEmpty());
    }

    void failedWriteTellsThePlayerAndTheOptionsFollow() {
        NidoHarness h;
        auto& state = started(h, QStringLiteral(R"({"1":["%1"]})").arg(hash('a')));
        // A spent hash makes the list change, which forces the write that is set to fail below.
        h.chain->spentHashes = {hash('a')};
        h.store->failWriteOf(QStringLiteral("paymentHashes"));
        QCoro::waitFor(state.mostrarOpcionesNido(1, QStringLiteral("Nido Cripto 1")));
        QCOMPARE(h.view.noticeTexts(), QStringList{kVerificacionFallida});
        QCOMPARE(h.view.notices.first().duration, 4000ms);
        // The failure does not stop the flow: the progress closes and the options open, without
        // "con hash" since the one stored hash was spent.
        QCOMPARE(h.view.shown, (QStringList{"verificando", "cerrado", "opciones Nido Cripto 1"}));
    }

    void nestWithoutHashesOffersAnEmptyField() {
        NidoHarness h;
        auto& state = started(h, QStringLiteral("{}"));
        h.view.opcion = OpcionNido::EntrarConHash;
        QCoro::waitFor(state.mostrarOpcionesNido(3, QStringLiteral("Nido Cripto 3")));
        // Nothing stored means nothing to ask the node, though the progress still shows and
        // closes.
        QVERIFY(h.chain->hashChecks.isEmpty());
        // The blank after "ingresar" ends the text because the offered hash is empty.
        QCOMPARE(h.view.shown,
                 (QStringList{"verificando", "cerrado", "opciones Nido Cripto 3", "ingresar "}));
        QVERIFY(h.view.canastas.isEmpty());
    }

    void enteredHashOpensTheBasketScreenWithItsNineValues() {
        NidoHarness h;
        auto& state = started(h, QStringLiteral("{}"));
        h.view.opcion = OpcionNido::EntrarConHash;
        // Nothing is stored for the nest, so this hash comes from the player alone; it must reach
        // the basket screen with its upper-case digits.
        h.view.hashIngresado = hash('F');
        QCoro::waitFor(state.mostrarOpcionesNido(2, QStringLiteral("Nido Cripto 2")));
        QCOMPARE(h.view.canastas.size(), 1);
        const canastas::CanastasArgs& args = h.view.canastas.first();
        QCOMPARE(args.rpcUrl, kBuiltIn.first());
        QCOMPARE(args.contractAddress, h.dependencies.contractAddress);
        QCOMPARE(args.abiJson, h.dependencies.abiSource());
        // The optional values are read from the state itself, so the check is that the basket
        // screen gets the wallet the state loaded.
        QCOMPARE(args.publicAddress, *state.publicAddress());
        QCOMPARE(args.nidoId, 2);
        QCOMPARE(args.userId, *state.userId());
        QCOMPARE(args.userIdSignature, *state.userIdSignature());
        QCOMPARE(args.paymentHash, hash('F'));
        QCOMPARE(args.chainId, qint64(56));
    }

    void confirmationShowsTheDisplayPriceAndCancelSendsNothing() {
        NidoHarness h;
        // 12000000000000000 wei divided by 10^18 is 0.012, the price the confirmation has to show.
        h.chain->prices = {{1, chain::Wei("12000000000000000")}};
        auto& state = started(h, QStringLiteral("{}"));
        // Prices arrive after start-up, so the test waits for them; opening the options earlier
        // could show another price.
        QTRY_COMPARE(state.preciosVisuales().value(1), 0.012);
        h.view.opcion = OpcionNido::Pagar;
        // Pagar is chosen but the confirmation is refused, so the missing "procesando" shows that
        // the payment did not begin.
        h.view.pagar = false;
        QCoro::waitFor(state.mostrarOpcionesNido(1, QStringLiteral("Nido Cripto 1")));
        QCOMPARE(h.view.shown.last(), QStringLiteral("confirmar Nido Cripto 1 0.012"));
        QVERIFY(!h.view.shown.contains(QStringLiteral("procesando")));
    }

    // A tenth is added and the fraction cut off: 105 gives 115.5 and so 115, while 9 gives 9.9 and
    // stays 9.
    void gasLimitIsATenthMoreRoundedDown_data() {
        QTest::addColumn<int>("estimate");
        QTest::addColumn<int>("limit");
        QTest::newRow("100") << 100 << 110;
        QTest::newRow("105") << 105 << 115;
        QTest::newRow("9") << 9 << 9;
    }

    void gasLimitIsATenthMoreRoundedDown() {
        QFETCH(int, estimate);
        QFETCH(int, limit);
        QCOMPARE(EntryPayment::gasLimitFor(estimate), chain::BigInt(limit));
    }

    // The same four arguments go in twice, so a hash derived from them alone would repeat and fail
    // the last check.
    void securePaymentHashIsNewEachTime() {
        const QString address = QStringLiteral("0x9858effd232b4033e47d90003d41ec34ecaeda94");
        const chain::Wei price("10000000000000000");
        const QString first = EntryPayment::generarHashPagoSeguro(address, 1, price, 7);
        const QString second = EntryPayment::generarHashPagoSeguro(address, 1, price, 7);
        QVERIFY(QRegularExpression("^0x[0-9a-f]{64}$").match(first).hasMatch());
        QVERIFY(first != second);
    }

    void paymentWithoutWalletFailsAtOnce() {
        NidoHarness h;
        // Made without a stored wallet and without loadWalletData; the client is set up, so the
        // wallet is the one thing lacking.
        auto& state = h.make();
        QCoro::waitFor(state.initializeRpcAndClient());
        // Counted after start-up, which may read prices itself; the payment must add none, so it
        // stops before asking the node for a price.
        const auto requestsBefore = h.chain->priceReads.size();
        QCoro::waitFor(state.procesarPagoYMostrarHash(1));
        QCOMPARE(h.view.noticeTexts(), QStringList{"Billetera no inicializada"});
        QCOMPARE(h.chain->priceReads.size(), requestsBefore);
        // The progress opens before the failure and must be closed again, or it would stay over
        // the screen.
        QCOMPARE(h.view.shown, (QStringList{"procesando", "cerrado"}));
    }
};

// No widgets are shown here, as the harness's view records the calls, so an application without a
// GUI is enough.
QTEST_GUILESS_MAIN(NidoEntryTest)
#include "nido_entry_test.moc"
