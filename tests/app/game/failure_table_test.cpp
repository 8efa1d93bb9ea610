// Failure texts turned into what the player is told: first matching row, any case.
#include "app/game/failure_table.h"

#include <QtTest>

using namespace cascalux::game;

class FailureTableTest : public QObject {
    Q_OBJECT

private slots:
    void firstMatchingRowDecides_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("told");
        // The text holds both needles of the first row; one would be enough.
        QTest::newRow("code in an RPC error") << "RPC error -32005: limit exceeded"
                                              << "limit";
        QTest::newRow("needle case ignored") << "SocketException: Connection refused"
                                             << "socket";
        QTest::newRow("text case ignored") << "error: SOCKETEXCEPTION"
                                           << "socket";
        // The order of the rows decides, not the place in the text: TimeoutException comes first
        // in the text, but the row with -32005 comes first in the table.
        QTest::newRow("first row wins over a later one") << "TimeoutException after -32005"
                                                         << "limit";
        QTest::newRow("second needle of a row") << "Connection reset by peer"
                                                << "socket";
        // Matches no needle, so the fallback given to the table is told.
        QTest::newRow("no row matches") << "execution reverted"
                                        << "other";
    }

    void firstMatchingRowDecides() {
        QFETCH(QString, failure);
        QFETCH(QString, told);
        // Each row pairs its needles with what is told, and any one needle found within the text
        // is enough. Moving a row changes the answer for texts that match several.
        const FailureTable table({{{"-32005", "limit exceeded"}, "limit"},
                                  {{"SocketException", "Connection reset by peer"}, "socket"},
                                  {{"TimeoutException"}, "timeout"}},
                                 QStringLiteral("other"));
        QCOMPARE(table.classify(failure), std::optional<QString>(told));
    }

    void withoutFallbackAnUnmatchedFailureGoesOn() {
        const FailureTable table(QList<FailureRow>{{{"insufficient funds"}, "funds"}});
        QCOMPARE(table.classify("RPC error -32000: insufficient funds for gas"),
                 std::optional<QString>("funds"));
        // With no fallback the result is empty instead of a made-up text, so the caller can tell
        // that no row matched and deal with the failure itself.
        QVERIFY(!table.classify("Transacción revertida"));
    }
};

QTEST_GUILESS_MAIN(FailureTableTest)
#include "failure_table_test.moc"
