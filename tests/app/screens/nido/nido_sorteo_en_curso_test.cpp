// The draws in progress on the nest screen (offscreen): a card for each draw of this build's
// contract, "Ver sorteo" opening the incubator on it, "Descartar" forgetting it once confirmed.
#include "app/game/draw_record.h"
#include "app/screens/nido/draws_on_chain.h"
#include "app/screens/nido/nido_screen.h"
#include "app/screens/nido/nido_screen_state.h"
#include "app/ui/dialog.h"
#include "app/ui/theme.h"
#include "nido_harness.h"
#include "tests/app/shown_app_window.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::nido;
using namespace cascalux::nido::testing;

namespace {

const QString kPlayer = QStringLiteral("0x9858effd232b4033e47d90003d41ec34ecaeda94");
const QString kOtherContract = QStringLiteral("0x5fbdb2315678afecb367f032d93f642f64180aa3");

QList<QWidget*> cards(const QWidget& screen) {
    return screen.findChildren<QWidget*>(QStringLiteral("sorteoEnCursoCard"));
}

ui::Dialog* openDialog(const QWidget& window, const QString& name) {
    if (!QTest::qWaitFor([&] { return window.findChild<ui::Dialog*>(name) != nullptr; }, 2000)) {
        qWarning() << "no dialog named" << name;
    }
    return window.findChild<ui::Dialog*>(name);
}

} // namespace

class NidoSorteoEnCursoTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        h_ = std::make_unique<NidoHarness>();
        contract_ = h_->dependencies.contractAddress;
        mine_ = game::DrawInProgress{2, 7, 42, 1234, contract_, kPlayer};
        game::DrawRecord record(h_->preferences);
        record.save(game::DrawInProgress{1, 3, 5, 99, kOtherContract, kPlayer});
        record.save(mine_);
        QStringList stored = *h_->preferences->stringList(game::DrawRecord::kKey);
        stored.append(QStringLiteral("{\"nido\":9}"));
        h_->preferences->setStringList(game::DrawRecord::kKey, stored);
    }

    // Only the draw of this contract gets a card; the other contract's and the unreadable one
    // are left alone.
    void theCardOffersTheDrawOfThisContract() {
        ShownAppWindow window;
        auto* screen = new NidoScreen(h_->dependencies, &window);
        (new QVBoxLayout(&window))->addWidget(screen);
        QTRY_COMPARE(cards(*screen).size(), 1);
        const auto* text = cards(*screen).first()->findChild<QLabel*>("sorteoEnCursoTexto");
        QCOMPARE(text->text(), QStringLiteral("🥚 Tienes un sorteo en curso: Nido 2, Canasta 7"));
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QTRY_VERIFY(
            cards(*screen).first()->findChild<QPushButton*>("verSorteoButton")->isVisible());
        QVERIFY(
            cards(*screen).first()->findChild<QPushButton*>("descartarSorteoButton")->isVisible());
    }

    void verSorteoOpensTheIncubatorOnTheDraw() {
        NidoScreenState& state = h_->make();
        state.start();
        QCOMPARE(state.sorteosEnCurso(), QList<game::DrawInProgress>{mine_});
        state.verSorteo(mine_);
        QCOMPARE(h_->view.incubadoras.size(), 1);
        const incubadora::IncubadoraArgs& args = h_->view.incubadoras.first();
        QCOMPARE(args.rpcUrl, kBuiltIn.first());
        QCOMPARE(args.contractAddress, contract_);
        QVERIFY(args.abiJson.contains(QStringLiteral("GanadorDeclarado")));
        QCOMPARE(args.nidoId, 2);
        QCOMPARE(args.canastaId, 7);
        QCOMPARE(args.numeroJugador, qint64(42));
        QCOMPARE(args.bloqueEntrada, quint64(1234));
        QCOMPARE(args.playerAddress, kPlayer);
    }

    // "Cancelar" keeps the card; "Descartar" forgets the draw and the card goes.
    void descartarAsksFirst() {
        ShownAppWindow window;
        auto* screen = new NidoScreen(h_->dependencies, &window);
        (new QVBoxLayout(&window))->addWidget(screen);
        QTRY_COMPARE(cards(*screen).size(), 1);
        for (const QString& answer : {QStringLiteral("Cancelar"), QStringLiteral("Descartar")}) {
            cards(*screen).first()->findChild<QPushButton*>("descartarSorteoButton")->click();
            ui::Dialog* dialog = openDialog(window, QStringLiteral("descartarSorteoDialog"));
            QVERIFY(dialog);
            dialog->button(answer)->click();
            QTRY_VERIFY(!window.findChild<ui::Dialog*>(QStringLiteral("descartarSorteoDialog")));
        }
        QTRY_VERIFY(cards(*screen).isEmpty());
        const game::DrawRecord record(h_->preferences);
        QVERIFY(record.draws(contract_).isEmpty());
        QCOMPARE(record.draws(kOtherContract).size(), 1);
    }

    // Last, as it dresses the whole application in the app's theme: a picture of the screen
    // with its card, saved where CASCALUX_SHOTS_DIR says (skipped without it).
    // Draws found on the chain carry the block of the search as their entry block; a round
    // already recorded here keeps its own, and a later round of the same basket replaces it.
    void drawsFoundOnTheChainKeepWhatIsKnown() {
        game::DrawRecord record(h_->preferences);
        const game::DrawInProgress sameRound{2, 7, 42, 9000, contract_, kPlayer};
        const game::DrawInProgress laterRound{2, 7, 43, 9000, contract_, kPlayer};
        const game::DrawInProgress newBasket{3, 1, 8, 9000, contract_, kPlayer};

        recordDrawsFound(record, contract_, {sameRound, newBasket});
        QCOMPARE(record.draws(contract_), (QList<game::DrawInProgress>{mine_, newBasket}));

        recordDrawsFound(record, contract_, {laterRound});
        QCOMPARE(record.draws(contract_), (QList<game::DrawInProgress>{newBasket, laterRound}));
    }

    void pictureOfTheCard() {
        const QString shots = qEnvironmentVariable("CASCALUX_SHOTS_DIR");
        if (shots.isEmpty()) {
            QSKIP("CASCALUX_SHOTS_DIR is not set");
        }
        ui::theme::apply(*qApp);
        h_->storeWallet();
        ShownAppWindow window;
        auto* screen = new NidoScreen(h_->dependencies, &window);
        (new QVBoxLayout(&window))->addWidget(screen);
        QTRY_VERIFY(screen->state().hasWallet());
        QTRY_COMPARE(cards(*screen).size(), 1);
        QTest::qWait(200);
        QDir().mkpath(shots);
        QVERIFY(window.grab().save(shots + QStringLiteral("/nido_sorteo_en_curso.png")));
    }

private:
    std::unique_ptr<NidoHarness> h_;
    QString contract_;
    game::DrawInProgress mine_;
};

QTEST_MAIN(NidoSorteoEnCursoTest)
#include "nido_sorteo_en_curso_test.moc"
