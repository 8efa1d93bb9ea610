// The history screen's view: a long cached history shown whole and in order, with nothing new
// on the chain; the reading with its "Cancelar"; and the screen's end while the node has not
// answered.
#include "app/screens/historial/historial_cache.h"
#include "app/screens/historial/historial_row_list.h"
#include "app/screens/historial/historial_row_view.h"
#include "app/screens/historial/historial_screen.h"
#include "app/screens/historial/historial_screen_state.h"
#include "app/screens/historial/historial_texts.h"
#include "app/ui/explorer_link.h"
#include "app/ui/scroll_page.h"
#include "held_transport.h"
#include "platform/store/memory_preferences.h"
#include "platform/store/memory_secure_store.h"
#include "scripted_transport.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <algorithm>

using namespace cascalux;
using namespace cascalux::historial;
using Kind = HistorialRow::Kind;

namespace {

const QString kWallet = QStringLiteral("0x00000000000000000000000000000000000000aa");
const QString kContract = QStringLiteral("0xe7f1725e7734ce288f8367e1bb143e90bb3f0512");
constexpr quint64 kLastBlock = 100000;
constexpr int kRows = 400;

QString abiJson() {
    QFile file(qEnvironmentVariable("CASCALUX_SOURCE_DIR") +
               QStringLiteral("/app/assets/contract_abi.json"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// kRows rows of every kind, one per block from block 1000 up.
QList<HistorialRow> longHistory() {
    QList<HistorialRow> rows;
    const QList<Kind> kinds{Kind::Pago, Kind::Premio, Kind::Reembolso, Kind::PagoFallido};
    for (int i = 0; i < kRows; ++i) {
        const Kind kind = kinds.at(i % kinds.size());
        rows.append(HistorialRow{kind, 1 + i % 3, kind == Kind::Pago ? 0 : 1 + i % 10,
                                 Wei("10000000000000000") * (1 + i % 3),
                                 kind == Kind::Premio ? 1 + i % 10 : 0, quint64(1000 + i),
                                 quint64(1765800000 + i),
                                 QStringLiteral("0x%1").arg(i, 64, 16, QLatin1Char('0')), 0});
    }
    return rows;
}

HistorialDependencies dependenciesOn(std::shared_ptr<chain::Transport> transport,
                                     std::shared_ptr<store::Preferences> preferences) {
    HistorialDependencies dependencies;
    dependencies.secureStore = std::make_shared<store::MemorySecureStore>();
    dependencies.preferences = std::move(preferences);
    dependencies.chainFactory = [transport](const QString&) {
        return std::make_shared<chain::ChainClient>(transport);
    };
    dependencies.clockMs = [] {
        return qint64(0);
    };
    dependencies.deploymentBlock = 0;
    return dependencies;
}

// Preferences whose cache holds the long history up to kLastBlock.
std::shared_ptr<store::MemoryPreferences> cachedLongHistory() {
    auto preferences = std::make_shared<store::MemoryPreferences>();
    HistorialCache(preferences, kWallet, kContract, 0)
        .write(HistorialSnapshot{kLastBlock, longHistory()});
    return preferences;
}

// A node whose latest block is 100000, the only thing the screen asks of it past the cache.
std::shared_ptr<chain::testing::ScriptedTransport> nodeAtLatestBlock() {
    return std::make_shared<chain::testing::ScriptedTransport>([](const QJsonObject& request) {
        return chain::testing::resultReply(request, QStringLiteral("0x186a0"));
    });
}

// The block of each row the list shows, top to bottom.
QList<quint64> shownBlocks(const QWidget& list) {
    QList<quint64> blocks;
    for (const HistorialRowView* view : list.findChildren<HistorialRowView*>()) {
        const QString text = view->findChild<QLabel*>(QStringLiteral("filaBloque"))->text();
        blocks.append(text.section(u' ', 2, 2).toULongLong());
    }
    return blocks;
}

QList<quint64> blocksOf(const QList<HistorialRow>& rows) {
    QList<quint64> blocks;
    for (const HistorialRow& row : rows) {
        blocks.append(row.bloque);
    }
    return blocks;
}

const HistorialArgs kArgs{QStringLiteral("https://node.example/"), kContract, abiJson(), kWallet};

} // namespace

class HistorialScreenTest : public QObject {
    Q_OBJECT

private slots:
    void aLongHistoryShowsWholeNewestFirst() {
        auto preferences = cachedLongHistory();
        auto node = nodeAtLatestBlock();
        HistorialDependencies dependencies = dependenciesOn(node, preferences);
        dependencies.explorer = game::ExplorerUrls(QStringLiteral("https://bscscan.com"));
        HistorialScreen screen(kArgs, dependencies, nullptr);
        screen.resize(450, 750);
        screen.show();
        QTRY_VERIFY(screen.state().load() && screen.state().load()->ended());
        // Nothing after the cached block: the node is asked for the latest block only.
        QCOMPARE(node->methods(), QStringList{QStringLiteral("eth_blockNumber")});

        // One row per turn of the event loop: a long list takes a while under the sanitizers.
        QTRY_COMPARE_WITH_TIMEOUT(screen.findChildren<HistorialRowView*>().size(), kRows, 60000);
        const QList<HistorialRowView*> views = screen.findChildren<HistorialRowView*>();
        for (int i = 0; i < kRows; ++i) {
            const QString block =
                views.at(i)->findChild<QLabel*>(QStringLiteral("filaBloque"))->text();
            QVERIFY2(block.startsWith(QStringLiteral("📦 Bloque %1 · ").arg(1000 + kRows - 1 - i)),
                     qPrintable(block));
        }
        // Each row links to its transaction.
        for (int i = 0; i < kRows; ++i) {
            const auto* link = views.at(i)->findChild<ui::ExplorerLink*>();
            QVERIFY(link);
            QCOMPARE(link->url().toString(), QStringLiteral("https://bscscan.com/tx/") +
                                                 longHistory().at(kRows - 1 - i).transactionHash);
        }
        const HistorialRow newest = longHistory().last();
        auto* first = views.first();
        QCOMPARE(first->findChild<QLabel*>(QStringLiteral("filaTitulo"))->text(),
                 texts::rowTitle(newest));
        QCOMPARE(
            first->findChild<QLabel*>(QStringLiteral("filaLugar"))->text(),
            QStringLiteral("Nido Cripto %1 · Canasta %2").arg(newest.nido).arg(newest.canasta));
        QCOMPARE(first->findChild<QLabel*>(QStringLiteral("filaMonto"))->text(),
                 texts::bnb(newest.monto));
        for (const QLabel* label : screen.findChildren<QLabel*>()) {
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("historialTotales"))->text(),
                 QStringLiteral("💳 Pagado: 1.99 BNB\n💸 Reembolsos recibidos: 2.01 BNB\n"
                                "🧺 Sorteos jugados: 0\n🏆 Sorteos ganados: 100"));
        QVERIFY(!screen.findChild<QWidget*>(QStringLiteral("historialLectura"))->isVisible());
        QVERIFY(!screen.findChild<QLabel*>(QStringLiteral("historialVacio"))->isVisible());
        // The page scrolls.
        QScrollBar* scroll = screen.findChild<ui::ScrollPage*>()->verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 0);
    }

    // The list is built a few rows per turn of the event loop. Rows given while it is being
    // built replace the old ones, which leave nothing behind; it ends whole and in order.
    void aLongListIsBuiltInPortionsWholeAndInOrder() {
        HistorialRowList list{game::ExplorerUrls(QString())};
        list.setRows(longHistory());
        QCOMPARE(list.findChildren<HistorialRowView*>().size(),
                 qsizetype(HistorialRowList::kRowsPerTurn));
        QTRY_VERIFY(list.findChildren<HistorialRowView*>().size() > kRows / 2);

        QList<HistorialRow> newer = longHistory().mid(kRows / 4);
        std::reverse(newer.begin(), newer.end());
        list.setRows(newer);
        QVERIFY(!list.complete());
        QTRY_VERIFY(list.complete());
        QCOMPARE(shownBlocks(list), blocksOf(newer));
    }

    // The screen goes while its list is being built: no row of it is built afterwards.
    void aClosedScreenBuildsNoMoreRows() {
        auto preferences = cachedLongHistory();
        auto node = nodeAtLatestBlock();
        auto screen =
            std::make_unique<HistorialScreen>(kArgs, dependenciesOn(node, preferences), nullptr);
        screen->show();
        QTRY_VERIFY(!screen->findChildren<HistorialRowView*>().isEmpty());
        QVERIFY(screen->findChildren<HistorialRowView*>().size() < kRows);
        screen.reset();
        QTest::qWait(50);
        for (QWidget* widget : QApplication::allWidgets()) {
            QVERIFY(!qobject_cast<HistorialRowView*>(widget));
        }
    }

    void cancelarEndsTheReading() {
        QPointer<game::testing::HeldTransport> held;
        auto dependencies = dependenciesOn(nullptr, std::make_shared<store::MemoryPreferences>());
        dependencies.chainFactory = game::testing::holdingChainFactory(held);
        HistorialScreen screen(kArgs, dependencies, nullptr);
        screen.resize(450, 750);
        screen.show();
        auto* reading = screen.findChild<QWidget*>(QStringLiteral("historialLectura"));
        QVERIFY(reading->isVisible());
        QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("historialBloques"))->text(),
                 QStringLiteral("📦 Consultando el último bloque..."));

        screen.findChild<QPushButton*>(QStringLiteral("historialCancelarButton"))->click();
        QVERIFY(!reading->isVisible());
        auto* notice = screen.findChild<QLabel*>(QStringLiteral("historialAviso"));
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(),
                 QStringLiteral("🛑 Lectura cancelada: tu historial puede estar incompleto."));
        QVERIFY(screen.findChild<QLabel*>(QStringLiteral("historialVacio"))->isVisible());
    }

    // The node answers nothing until the screen has gone; closing the connection then resumes
    // the reading, which must run none of the screen's code.
    void theScreensEndRunsNoneOfItsCode() {
        QPointer<game::testing::HeldTransport> held;
        auto preferences = std::make_shared<store::MemoryPreferences>();
        auto dependencies = dependenciesOn(nullptr, preferences);
        dependencies.chainFactory = game::testing::holdingChainFactory(held);
        auto screen = std::make_unique<HistorialScreen>(kArgs, dependencies, nullptr);
        QTRY_COMPARE(held->waiting(), 1);
        int changes = 0;
        connect(&screen->state(), &HistorialScreenState::changed, [&changes] { ++changes; });
        screen.reset();
        QTRY_VERIFY(!held);
        QCOMPARE(changes, 0);
        QCOMPARE(preferences->listWrites(), 0);
    }
};

QTEST_MAIN(HistorialScreenTest)
#include "historial_screen_test.moc"
