// "🩺 Probar RPCs" and the endpoint suggested after failed reads, on the nest screen's real
// widgets against the devnet's HTTPS front: marks shown as each endpoint's result comes, nothing
// switched by itself, the suggestion offered once per endpoint and never while a payment or an
// entry is on its way, and a screen closed mid-check sending nothing more. With
// CASCALUX_SHOTS_DIR set, it saves pictures of the marked chooser and of the suggestion there.
#include "app/game/spend_in_flight.h"
#include "app/screens/nido/nido_screen.h"
#include "app/screens/nido/nido_screen_state.h"
#include "app/ui/scroll_page.h"
#include "app/ui/theme.h"
#include "counting_chain_factory.h"
#include "devnet_faults.h"
#include "platform/store/memory_preferences.h"
#include "platform/store/memory_secure_store.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::nido;
using game::testing::DevnetFaults;
using std::chrono::milliseconds;

namespace {

// Long enough for slow_ to be marked slow and to be still under check when sound_ already has its
// mark. The last test derives its waiting time from it too.
constexpr int kSlowReplyMs = 400;
// No wallet is needed behind it: the tests care only that the read fails, not about the balance.
const QString kAnyAddress = QStringLiteral("0x9858effd232b4033e47d90003d41ec34ecaeda94");

// Does nothing without the variable or when the directory can't be made; a picture never decides a
// test's result.
void saveShot(QWidget& widget, const QString& name) {
    const QString dir = qEnvironmentVariable("CASCALUX_SHOTS_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir)) {
        widget.grab().save(dir + QLatin1Char('/') + name);
    }
}

// The chooser's item texts by URL, as the panel now shows them.
QHash<QString, QString> chooserItems(const QWidget& screen) {
    // The combo is looked up anew on each call, so polling sees the present texts. Without a combo
    // the map is empty, and a lookup gives an empty string that fails the comparison instead of
    // crashing.
    QHash<QString, QString> items;
    if (const auto* combo = screen.findChild<QComboBox*>(QStringLiteral("elegirRpc"))) {
        for (int i = 0; i < combo->count(); ++i) {
            items.insert(combo->itemData(i).toString(), combo->itemText(i));
        }
    }
    return items;
}

QString noticeText(const QWidget& window) {
    auto* notice = window.findChild<QLabel*>(QStringLiteral("notice"));
    // A hidden label may still hold an old text, so it counts as no notice.
    return notice && notice->isVisible() ? notice->text() : QString();
}

bool shown(const QWidget& screen, const QString& name) {
    const auto* widget = screen.findChild<QWidget*>(name);
    // A missing widget and a hidden one both give false. isVisible() also needs visible parents,
    // so the screen itself must have been shown, as open() does.
    return widget && widget->isVisible();
}

// Null when there is no such button. The tests use the result unchecked, so the name must belong
// to a button that is on the screen at that moment.
QPushButton* button(const QWidget& screen, const QString& name) {
    return screen.findChild<QPushButton*>(name);
}

} // namespace

// The endpoints live for the whole run, and each but sound_ has one fault of its own. down_ comes
// first in the list open() passes and is the endpoint in use at start, so reads fail until the
// player switches.
class NidoRpcHealthDevnetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        ui::theme::apply(*qApp);
        QVERIFY(slow_.delayReplies(kSlowReplyMs));
        QVERIFY(noLogs_.refuseMethod(QStringLiteral("eth_getLogs")));
        QVERIFY(otherChain_.answerChainId(97));
        down_ = game::testing::closedPortUrl();
        QVERIFY(!down_.isEmpty());
    }

    // A new count for each test, with 3 failures in a row as the limit. Screens opened within one
    // test share it.
    void init() { readFailures_ = std::make_shared<game::ReadFailures>(3); }

    void probarRpcsMarksEachEndpointAsItsResultComes() {
        auto screen = open();
        button(*screen, "probarRpcsButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(chooserItems(*screen).value(sound_.url()).startsWith("🟢 "),
                                 10000);
        // The slow endpoint is still being checked: the others' marks did not wait for it.
        QCOMPARE(chooserItems(*screen).value(slow_.url()), slow_.url());
        QVERIFY(!button(*screen, "probarRpcsButton")->isEnabled());
        QCOMPARE(button(*screen, "probarRpcsButton")->text(),
                 QStringLiteral("🩺 Probando RPCs…"));

        // The button stays disabled for the whole check, so its return to enabled tells that the
        // last mark is in and the texts below are final.
        QTRY_VERIFY_WITH_TIMEOUT(button(*screen, "probarRpcsButton")->isEnabled(), 20000);
        const QHash<QString, QString> items = chooserItems(*screen);
        QCOMPARE(items.value(down_), QStringLiteral("🔴 sin respuesta  ·  ") + down_);
        QCOMPARE(items.value(slow_.url()), QStringLiteral("🟡 lento  ·  ") + slow_.url());
        QCOMPARE(items.value(noLogs_.url()),
                 QStringLiteral("⚠️ sin eth_getLogs  ·  ") + noLogs_.url());
        QCOMPARE(items.value(otherChain_.url()),
                 QStringLiteral("⚠️ otra red  ·  ") + otherChain_.url());
        // The player chooses: the endpoint in use stays the one it was.
        QCOMPARE(screen->state().selectedRpcUrl(), down_);
        QVERIFY(!screen->state().rpcSugerido());

        auto* combo = screen->findChild<QComboBox*>(QStringLiteral("elegirRpc"));
        // The combo has to be scrolled into view to appear in the first picture. Its popup is a
        // window of its own, so it is saved separately, after a short wait for it to be drawn.
        screen->findChild<ui::ScrollPage*>()->ensureWidgetVisible(combo, 0, 200);
        combo->showPopup();
        QTest::qWait(100);
        saveShot(*screen, QStringLiteral("chooser_after_probar.png"));
        saveShot(*combo->view()->window(), QStringLiteral("chooser_popup.png"));
        combo->hidePopup();
    }

    void suggestionComesOnceAfterRepeatedFailures() {
        auto screen = open();
        NidoScreenState& state = screen->state();
        // The prices read at start failed: one.
        QTRY_COMPARE_WITH_TIMEOUT(readFailures_->inARow(down_), 1, 10000);
        // The failed read at start plus these two make 3, the limit set in init().
        failBalanceReads(state, 2);
        // No check had run: one runs first, then the healthiest endpoint is offered.
        QVERIFY(state.probandoRpcs());
        QTRY_VERIFY_WITH_TIMEOUT(state.rpcSugerido(), 20000);
        QCOMPARE(state.rpcSugerido()->url, sound_.url());
        QTRY_VERIFY(shown(*screen, QStringLiteral("rpcSugeridoAviso")));
        QVERIFY(screen->findChild<QLabel*>(QStringLiteral("rpcSugeridoUrl"))
                    ->toolTip()
                    .contains(sound_.url()));
        saveShot(*screen, QStringLiteral("failover_notice.png"));

        button(*screen, "cambiarRpcSugeridoButton")->click();
        QTRY_COMPARE(state.selectedRpcUrl(), sound_.url());
        QTRY_COMPARE(noticeText(*screen), QStringLiteral("✅ RPC actualizado a: ") + sound_.url());
        // The notice must be gone from the widget tree, not merely hidden, so the lookup has to
        // give null.
        QTRY_VERIFY(!screen->findChild<QWidget*>(QStringLiteral("rpcSugeridoAviso")));

        // Another screen of the same run, on the failing endpoint again: offered already.
        auto again = open();
        // The new screen has new preferences and so starts on down_ again. Four failures pass the
        // limit of 3 even without the one at start, yet no check may begin, because the count both
        // screens share has had its offer.
        failBalanceReads(again->state(), 4);
        QVERIFY(!again->state().probandoRpcs());
        // Leaves time for a late suggestion to show up; without the wait its absence would prove
        // little.
        QTest::qWait(100);
        QVERIFY(!again->state().rpcSugerido());
    }

    void nothingIsOfferedOrSwitchedWhileSpending() {
        auto screen = open();
        NidoScreenState& state = screen->state();
        // Waits for the failure at start to be counted before the payment begins, so the 1
        // compared below is a settled value.
        QTRY_COMPARE_WITH_TIMEOUT(readFailures_->inARow(down_), 1, 10000);
        {
            // The payment lasts as long as this object. Four failed reads meanwhile leave the
            // count at 1 and start no check; after the block, two more bring it to 3 and the offer
            // comes.
            const game::SpendInFlight paying;
            failBalanceReads(state, 4);
            QCOMPARE(readFailures_->inARow(down_), 1);
            QVERIFY(!state.probandoRpcs());
        }
        failBalanceReads(state, 2);
        QTRY_VERIFY_WITH_TIMEOUT(state.rpcSugerido(), 20000);

        // Begins when the offer is already on the screen. The click must be refused with a notice,
        // the endpoint kept, and the offer left standing for later.
        const game::SpendInFlight entering;
        button(*screen, "cambiarRpcSugeridoButton")->click();
        QTRY_COMPARE(
            noticeText(*screen),
            QStringLiteral("⏳ Espera a que termine tu pago o entrada para cambiar de RPC."));
        QCOMPARE(state.selectedRpcUrl(), down_);
        QVERIFY(state.rpcSugerido());
    }

    void aScreenClosedMidCheckSendsNothingMore() {
        // Declared before the screen so that it outlives it and can still be asked after the
        // screen is gone.
        game::testing::CountingChainFactory counting;
        auto screen = open(counting.factory());
        button(*screen, "probarRpcsButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(chooserItems(*screen).value(sound_.url()).startsWith("🟢 "),
                                 10000);
        const QStringList sentBeforeClosing = counting.sent(slow_.url());
        // Makes sure that the check of slow_ was still under way at the close; had it been
        // through, equal lists below would prove nothing.
        QVERIFY(sentBeforeClosing.size() < 6);
        screen.reset();
        // 1200 ms, three slow replies long: enough for a reply on its way to arrive and for a
        // follow-up request, if there were one, to be counted.
        QTest::qWait(3 * kSlowReplyMs);
        QCOMPARE(counting.sent(slow_.url()), sentBeforeClosing);
    }

private:
    // An empty factory leaves the app's own in place. The stores are new for each screen, so no
    // chosen endpoint carries over from one to the next.
    std::unique_ptr<NidoScreen> open(game::ChainClientFactory factory = {}) {
        NidoDependencies dependencies = NidoDependencies::forApp();
        dependencies.secureStore = std::make_shared<store::MemorySecureStore>();
        dependencies.preferences = std::make_shared<store::MemoryPreferences>();
        if (factory) {
            dependencies.chainFactory = std::move(factory);
        }
        dependencies.builtInRpcEndpoints = {down_, sound_.url(), slow_.url(), noLogs_.url(),
                                            otherChain_.url()};
        dependencies.readFailures = readFailures_;
        dependencies.healthLimits = {milliseconds(8000), milliseconds(250), 20, 10};
        auto screen = std::make_unique<NidoScreen>(std::move(dependencies), nullptr);
        screen->resize(450, 750);
        screen->show();
        // Runs the event loop while the screen starts up. On a timeout it only warns, since
        // QVERIFY can't be used in a function that returns a value; the calling test then fails at
        // its own checks.
        const bool ready = QTest::qWaitFor([&] { return screen->state().hasChainClient(); }, 5000);
        if (!ready) {
            qWarning() << "the screen has no chain client";
        }
        return screen;
    }

    // Each read is awaited before the next, so all the failures are counted on return. They count
    // against the endpoint in use, so this works only while that is down_.
    static void failBalanceReads(NidoScreenState& state, int times) {
        for (int read = 0; read < times; ++read) {
            QCoro::waitFor(state.fetchBalance(kAnyAddress));
        }
    }

    DevnetFaults sound_;
    DevnetFaults slow_;
    DevnetFaults noLogs_;
    DevnetFaults otherChain_;
    QString down_;
    std::shared_ptr<game::ReadFailures> readFailures_;
};

QTEST_MAIN(NidoRpcHealthDevnetTest)
#include "nido_rpc_health_devnet_test.moc"
