/*
 * Plays one game from the first nest screen to a second one by driving the app's own screens, and
 * returns the moments it passed on the way. Game walks through the steps, and each waits in
 * runUntil() with the event loop turning, so the screens' timers and requests go on. Meanwhile
 * DialogAnswers presses the dialogs' buttons from a timer of its own. GameScreens links the
 * screens' dependencies into a chain over shared stores and one log. A step that fails, or a
 * dialog without a known answer, ends the game with an empty result.
 */
#include "whole_game.h"

#include "app/game/wallet_record.h"
#include "app/screens/canastas/canastas_dependencies.h"
#include "app/screens/canastas/canastas_screen.h"
#include "app/screens/canastas/canastas_screen_state.h"
#include "app/screens/incubadora/incubadora.h"
#include "app/screens/incubadora/incubadora_dependencies.h"
#include "app/screens/incubadora/incubadora_state.h"
#include "app/screens/nido/nido_dependencies.h"
#include "app/screens/nido/nido_screen.h"
#include "app/screens/nido/nido_screen_state.h"
#include "app/ui/dialog.h"
#include "app/ui/navigation_stack.h"
#include "devnet_draw.h"
#include "devnet_tools.h"
#include "platform/store/memory_preferences.h"
#include "platform/store/memory_secure_store.h"
#include "recording_notifier.h"
#include "tests/app/screens/nido/slow_secure_store.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>

namespace cascalux::bench {

using namespace std::chrono_literals;

// Divides the app's own waits, so the game keeps their proportions. The division is in whole
// milliseconds and rounds down: with a divisor of 20, 5000 ms becomes 250 ms, 30 ms becomes 1 ms,
// and a wait below 20 ms becomes zero. The divisor must not be zero.
GameTimings::GameTimings(int divisor) {
    const auto scaled = [divisor](std::chrono::milliseconds real) {
        return real / divisor;
    };
    balancePeriod = scaled(nido::NidoDependencies{}.balanceRefreshPeriod);
    basketBalancePeriod = scaled(canastas::CanastasDependencies{}.balanceRefreshPeriod);
    settlementPeriod = scaled(nido::NidoDependencies{}.settlementPeriod);
    // From here on each field is scaled from the default its own struct gave it, so a line run
    // twice would divide twice.
    entry.afterHashCheck = scaled(entry.afterHashCheck);
    payment.filterSettle = scaled(payment.filterSettle);
    payment.hashWait.check = scaled(payment.hashWait.check);
    payment.hashWait.receiptEvery = scaled(payment.hashWait.receiptEvery);
    payment.hashWait.filterPoll = scaled(payment.hashWait.filterPoll);
    payment.afterEvent = scaled(payment.afterEvent);
    payment.receiptInterval = scaled(payment.receiptInterval);
    basketEntry.verificando = scaled(basketEntry.verificando);
    basketEntry.antesDeEnviar = scaled(basketEntry.antesDeEnviar);
    basketEntry.receiptInterval = scaled(basketEntry.receiptInterval);
    basketEntry.numeroInterval = scaled(basketEntry.numeroInterval);
    incubator.tick = scaled(incubator.tick);
    incubator.pollPeriod = scaled(incubator.pollPeriod);
    incubator.fallbackWait = scaled(incubator.fallbackWait);
    incubator.retryPause = scaled(incubator.retryPause);
    incubator.filterPoll = scaled(incubator.filterPoll);
}

namespace {

// The limit holds for each wait, not for the game as a whole.
constexpr std::chrono::milliseconds kStepLimit = 120s;

// Runs the event loop until the condition holds; false when the limit passed first.
bool runUntil(const std::function<bool()>& condition,
              std::chrono::milliseconds limit = kStepLimit) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns at once without
    // running any events. The limit is looked at only between turns of the loop, and a slow event
    // handler can therefore overrun it.
    while (!condition()) {
        if (clock.elapsed() > limit.count()) {
            return false;
        }
        // A short nested loop of about 5 ms delivers timers, network replies and process events,
        // then gives control back so that the condition is tested again.
        QEventLoop loop;
        QTimer::singleShot(5ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// scripts/devnet with the arguments, the event loop running meanwhile (the screens' timers go
// on as they do in the app); false when it failed.
bool devnet(const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The script's output is dropped to keep the bench's own lines alone on standard output; its
    // errors still come through.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(game::testing::sourceDir() + QStringLiteral("/scripts/devnet"), arguments);
    // If the limit passes first, the exit status is not read, and the local QProcess kills the
    // script as it is destroyed.
    const bool ended = runUntil([&process] { return process.state() == QProcess::NotRunning; });
    return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Answers each dialog of the game as the player does. Any other dialog (an error's) is noted,
// and the game stops there.
class DialogAnswers {
public:
    explicit DialogAnswers(QWidget& window)
        : window_(window) {
        // The flows open their dialogs at moments this class is not told of, so it looks for them
        // every 10 ms. The timer is a member, which ends the connection, and with it the use of
        // this, when the object goes.
        timer_.setInterval(10ms);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }

    const QString& unexpected() const { return unexpected_; }

private:
    void answer() {
        // Maps a dialog's object name to the text of the button to press. A step added to a flow
        // with a new dialog needs an entry here, or in the list of waits below, or the game stops
        // at it.
        static const QHash<QString, QString> buttons{
            {QStringLiteral("opcionesNidoDialog"), QStringLiteral("Pagar")},
            {QStringLiteral("confirmarPagoDialog"), QStringLiteral("Pagar")},
            {QStringLiteral("pagoConfirmadoDialog"), QStringLiteral("Continuar sin copiar")},
            {QStringLiteral("confirmarEntradaDialog"), QStringLiteral("Entrar")},
        };
        // What the flows show while they wait, and close themselves.
        static const QStringList waits{QStringLiteral("progressDialog"),
                                       QStringLiteral("verificandoCanastaNotice"),
                                       QStringLiteral("procesandoEntradaNotice")};
        // Only dialogs below the window in the object tree are found.
        for (ui::Dialog* dialog : window_.findChildren<ui::Dialog*>()) {
            // A dialog may stay visible for some ticks after its click, so each one is handled
            // once. The QPointer entries turn null when their dialog is deleted; a later dialog at
            // the same address is thus not taken for an answered one.
            if (!dialog->isVisible() || answered_.contains(dialog) ||
                waits.contains(dialog->objectName())) {
                continue;
            }
            // Recorded before the click, because click() runs the handlers at once: if one of them
            // turns the event loop, the next tick must not press the button again.
            answered_.append(dialog);
            QPushButton* button = dialog->button(buttons.value(dialog->objectName()));
            if (button) {
                button->click();
                continue;
            }
            // No button was found, so the name and text are kept for the message. The running step
            // sees them at its next check and ends without waiting out its limit.
            const auto* text = dialog->findChild<QLabel*>(QStringLiteral("dialogText"));
            unexpected_ =
                dialog->objectName() + QStringLiteral(": ") + (text ? text->text() : QString());
        }
    }

    QWidget& window_;
    QTimer timer_;
    QList<QPointer<ui::Dialog>> answered_;
    QString unexpected_;
};

// The screens' dependencies: the app's, on shared in-memory stores, with the shortened waits,
// each screen's requests logged under its name.
struct GameScreens {
    GameScreens(const GameTimings& timings, std::shared_ptr<RequestLog> log)
        : timings(timings)
        , log(std::move(log)) {}

    // The name keeps the first and the second nest screen apart in the log, so each can be waited
    // for and counted by itself.
    nido::NidoDependencies nest(const QString& name) const {
        nido::NidoDependencies dependencies = nido::NidoDependencies::forApp();
        dependencies.secureStore = secureStore;
        dependencies.preferences = preferences;
        dependencies.chainFactory = countingChainFactory(log, name);
        dependencies.balanceRefreshPeriod = timings.balancePeriod;
        dependencies.settlementPeriod = timings.settlementPeriod;
        dependencies.entryTimings = timings.entry;
        dependencies.paymentTimings = timings.payment;
        const canastas::CanastasDependencies next = basket();
        // The lambda holds its own copy of the basket's dependencies, so it stays valid after this
        // function returns, whenever the screen calls it.
        dependencies.canastasScreen = [next](const canastas::CanastasArgs& args) {
            return new canastas::CanastasScreen(args, next, nullptr);
        };
        return dependencies;
    }

    canastas::CanastasDependencies basket() const {
        canastas::CanastasDependencies dependencies = canastas::CanastasDependencies::forApp();
        dependencies.secureStore = secureStore;
        dependencies.preferences = preferences;
        dependencies.chainFactory = countingChainFactory(log, QStringLiteral("canastas"));
        dependencies.balanceRefreshPeriod = timings.basketBalancePeriod;
        dependencies.entryTimings = timings.basketEntry;
        const incubadora::IncubadoraDependencies next = incubator();
        dependencies.incubadoraScreen = [next](const incubadora::IncubadoraArgs& args) {
            return new incubadora::Incubadora(args, next, nullptr);
        };
        return dependencies;
    }

    incubadora::IncubadoraDependencies incubator() const {
        // Starts from the plain defaults and not from forApp() as the other two do, so whatever
        // the incubator needs beyond its defaults has to be set here.
        incubadora::IncubadoraDependencies dependencies;
        dependencies.chainFactory = countingChainFactory(log, QStringLiteral("incubadora"));
        dependencies.preferences = preferences;
        dependencies.notifier = std::make_shared<incubadora::testing::RecordingNotifier>();
        dependencies.timings = timings.incubator;
        // Resolved from the executable's directory, not the working directory: a program in /a/b/c
        // reads /a/bin/data.
        dependencies.assetsDirectory =
            QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("../../bin/data"));
        // The game ends on a new nest screen, whose opening is counted too.
        const GameScreens screens = *this;
        // The nest's dependencies are built only when the incubator asks for the screen. Built at
        // once, as the basket's and incubator's are, they would recurse without end: nest, basket,
        // incubator, nest again. The captured copy shares the stores and the log through its
        // pointers.
        dependencies.nidoScreen = [screens] {
            return new nido::NidoScreen(screens.nest(QStringLiteral("nido-2")), nullptr);
        };
        return dependencies;
    }

    GameTimings timings;
    std::shared_ptr<RequestLog> log;
    // Its answers take a moment, as the platform's do, so the screens' reads come in the app's
    // order.
    std::shared_ptr<store::MemorySecureStore> secureStore =
        std::make_shared<nido::testing::SlowSecureStore>();
    // Copies of GameScreens point to the same stores, which is how the wallet made before the
    // first screen reaches the later ones.
    std::shared_ptr<store::MemoryPreferences> preferences =
        std::make_shared<store::MemoryPreferences>();
};

// A funded wallet in the store, as the nest screen leaves it; its address.
std::optional<QString> fundedWallet(const GameScreens& screens) {
    // Works on the same two stores that the screens get, so the wallet has to be made before the
    // first nest screen opens. The result is empty when there is no address or the funding fails.
    const game::WalletRecord record(screens.secureStore, screens.preferences,
                                    [] { return QDateTime::currentMSecsSinceEpoch(); });
    const game::WalletRecord::NewWalletResult wallet = QCoro::waitFor(record.generate());
    const std::optional<QString> address = wallet.texts.publicAddress;
    if (!address || !game::testing::fundOnDevnet(*address, QStringLiteral("1"))) {
        return std::nullopt;
    }
    return address;
}

template <typename Screen> Screen* onTop(const ui::NavigationStack& stack) {
    // Null while a screen of another type is on top, which is how the steps notice that a flow has
    // moved on.
    return qobject_cast<Screen*>(stack.top());
}

// The nest screen showed its balance and the nests' prices (three contract reads).
bool nestReady(const nido::NidoScreen* nest, const RequestLog& log, const QString& name) {
    // The log is written as a call is sent, so the count tells that three reads have gone out; the
    // balance is taken from the screen's state.
    return nest && nest->state().balanceBnb() && log.count(QStringLiteral("eth_call"), name) >= 3;
}

// Holds the window, the stack of screens and the marks gathered on the way. It serves for one
// play(), since that deletes the stack at its end.
class Game {
public:
    // The log is copied into log_ before it is moved into screens_. This relies on log_ being
    // declared first, as members are initialised in the order of declaration.
    Game(int nido, int canasta, const GameTimings& timings, std::shared_ptr<RequestLog> log)
        : nido_(nido)
        , canasta_(canasta)
        , log_(log)
        , screens_(timings, std::move(log)) {}

    std::optional<GameMarks> play() {
        if (!prepare()) {
            return std::nullopt;
        }
        window_.resize(450, 750);
        (new QVBoxLayout(&window_))->addWidget(stack_);
        // Connected before the first push, so that the first screen gets its time as well. A
        // screen that comes on top again would have its time overwritten.
        QObject::connect(stack_, &QStackedWidget::currentChanged, stack_,
                         [this] { shownAt_.insert(stack_->currentWidget(), log_->nowMs()); });
        window_.show();
        const DialogAnswers answers(window_);
        const std::optional<GameMarks> marks = playOn(answers);
        if (!answers.unexpected().isEmpty()) {
            std::fprintf(stderr, "the game stopped at the dialog %s\n",
                         qPrintable(answers.unexpected()));
        }
        // The screens closed, as when the window closes; what they send on their way counts.
        delete stack_;
        // The condition never holds, so this runs the event loop for the full 500 ms, after a
        // failed game too.
        runUntil([] { return false; }, 500ms);
        return marks;
    }

private:
    // Neither the funding nor the settling is given the log, so what they send is not counted.
    bool prepare() {
        if (!fundedWallet(screens_)) {
            return fail("the wallet could not be funded");
        }
        // A basket left full and undrawn by an earlier run is drawn first.
        QCoro::waitFor(incubadora::testing::settleBasket(*incubadora::testing::devnetClient(),
                                                         nido_, canasta_));
        return true;
    }

    std::optional<GameMarks> playOn(const DialogAnswers& answers) {
        GameMarks marks;
        // Waits for the step's condition or for an unexpected dialog, whichever comes first. The
        // second done() tells the two apart, and a step that is done passes even if such a dialog
        // is up.
        const auto step = [&answers](const char* what, const std::function<bool()>& done) {
            if (runUntil([&] { return done() || !answers.unexpected().isEmpty(); }) && done()) {
                return true;
            }
            return fail(what);
        };
        auto* nest = new nido::NidoScreen(screens_.nest(QStringLiteral("nido-1")), nullptr);
        stack_->push(nest);
        marks.nestShown = shownAt_.value(nest);
        if (!step("the nest screen never showed its balance and prices",
                  [&] { return nestReady(nest, *log_, QStringLiteral("nido-1")); })) {
            return std::nullopt;
        }
        // The click only starts the payment; its dialogs are answered from the timer while the
        // step below waits.
        nest->findChild<QPushButton*>(QStringLiteral("nidoButton%1").arg(nido_))->click();
        if (!step("the payment never opened the basket screen",
                  [&] { return onTop<canastas::CanastasScreen>(*stack_) != nullptr; })) {
            return std::nullopt;
        }
        // Taken from the stack's signal, not from the clock now, since the step may notice the new
        // screen a few milliseconds late.
        marks.basketShown = shownAt_.value(stack_->top());
        onTop<canastas::CanastasScreen>(*stack_)->state().entrarCanasta(canasta_);
        if (!step("the entry never opened the incubator",
                  [&] { return onTop<incubadora::Incubadora>(*stack_) != nullptr; })) {
            return std::nullopt;
        }
        marks.incubatorShown = shownAt_.value(stack_->top());
        // Connected before the basket is filled, or the change to a started draw could pass
        // unseen.
        watchTheDraw(onTop<incubadora::Incubadora>(*stack_)->state());
        const QStringList basket{QString::number(nido_), QString::number(canasta_)};
        // For nest 3 and basket 3 this runs "fill 3 3 10". The event loop turns while the script
        // runs, so the incubator may see the full basket before it ends, and the step then returns
        // at once.
        if (!devnet(QStringList{QStringLiteral("fill")} + basket +
                    QStringList{QStringLiteral("10")}) ||
            !step("the incubator never saw the basket full",
                  [this] { return drawStarted_.has_value(); })) {
            return std::nullopt;
        }
        marks.drawStarted = *drawStarted_;
        // The draw is made only after the incubator has seen the basket full, which keeps the two
        // marks in order.
        if (!devnet(QStringList{QStringLiteral("draw")} + basket) ||
            !step("the incubator never registered the winner",
                  [this] { return winnerKnown_.has_value(); })) {
            return std::nullopt;
        }
        marks.winnerKnown = *winnerKnown_;
        if (!step("the incubator never went back to a nest screen",
                  [&] { return onTop<nido::NidoScreen>(*stack_) != nullptr; })) {
            return std::nullopt;
        }
        marks.newNestShown = shownAt_.value(stack_->top());
        // Asks for the calls of "nido-2" alone; the first nest screen's reads would otherwise
        // satisfy the count.
        if (!step("the new nest screen never showed its balance and prices", [&] {
                return nestReady(onTop<nido::NidoScreen>(*stack_), *log_, QStringLiteral("nido-2"));
            })) {
            return std::nullopt;
        }
        marks.end = log_->nowMs();
        return marks;
    }

    // Notes the moments the incubator's state reaches, as it reaches them.
    void watchTheDraw(const incubadora::IncubadoraState& draw) {
        // The state is also the connection's context, so the connection ends with it and the
        // captured reference is not used afterwards. Later changes leave a noted moment as it is,
        // and a single change may set both.
        QObject::connect(&draw, &incubadora::IncubadoraState::changed, &draw, [this, &draw] {
            if (!drawStarted_ && draw.sorteoIniciado()) {
                drawStarted_ = log_->nowMs();
            }
            if (!winnerKnown_ && draw.ganadorRecibido()) {
                winnerKnown_ = log_->nowMs();
            }
        });
    }

    // Returns false so that a caller can report and give up in one statement.
    static bool fail(const char* why) {
        std::fprintf(stderr, "%s\n", why);
        return false;
    }

    int nido_;
    int canasta_;
    std::shared_ptr<RequestLog> log_;
    GameScreens screens_;
    QWidget window_;
    // A child of window_, which therefore has to be declared before it. Deleting the stack in
    // play() also takes it off its parent, so the window does not delete it again.
    ui::NavigationStack* stack_ = new ui::NavigationStack(&window_);
    // When each screen came on top of the stack.
    QHash<const QWidget*, qint64> shownAt_;
    // Both stay empty until the incubator's state reports the moment, and the steps wait on just
    // that.
    std::optional<qint64> drawStarted_;
    std::optional<qint64> winnerKnown_;
};

} // namespace

std::optional<GameMarks> playWholeGame(int nido, int canasta, const GameTimings& timings,
                                       const std::shared_ptr<RequestLog>& log) {
    Game game(nido, canasta, timings, log);
    return game.play();
}

} // namespace cascalux::bench
