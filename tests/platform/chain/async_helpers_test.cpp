#include "platform/chain/chain_error.h"
#include "platform/chain/poller.h"
#include "platform/chain/with_retry.h"
#include "task_runner.h"

#include <QCoroSignal>
#include <QPointer>
#include <QTest>
#include <stdexcept>

using namespace cascalux::chain;
using namespace cascalux::chain::testing;

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

constexpr milliseconds retryPause = 2000ms;
constexpr milliseconds period = 10ms;

// Holds reads until the test opens it.
class Gate : public QObject {
    Q_OBJECT

public:
    QCoro::Task<> passed() { co_await qCoro(this, &Gate::opened); }
    void open() { emit opened(); }

signals:
    void opened();
};

// An operation that fails its first `failures` runs (as the test names the failure) and then
// answers 42; it counts its runs.
struct FlakyRead {
    QCoro::Task<int> operator()() {
        ++*runs;
        if (*runs <= failures) {
            if (failure == "closed") {
                throw ChainError::closed();
            }
            if (failure == "other") {
                throw std::runtime_error("not a chain failure");
            }
            throw ChainError::timeout(3000ms);
        }
        co_return 42;
    }

    std::shared_ptr<int> runs = std::make_shared<int>(0);
    int failures = 0;
    QString failure;
};

} // namespace

class AsyncHelpersTest : public QObject {
    Q_OBJECT

private slots:
    void retries_data() {
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("failures");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("runs");
        QTest::addColumn<QList<milliseconds>>("pauses");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("first run succeeds")
            << 2 << 0 << "time-out" << 1 << QList<milliseconds>{} << true;
        QTest::newRow("second run succeeds")
            << 2 << 1 << "time-out" << 2 << QList<milliseconds>{retryPause} << true;
        QTest::newRow("both runs fail")
            << 2 << 2 << "time-out" << 2 << QList<milliseconds>{retryPause} << false;
        QTest::newRow("pauses grow with each failure")
            << 3 << 3 << "time-out" << 3 << QList<milliseconds>{retryPause, 2 * retryPause}
            << false;
        QTest::newRow("any failure is retried")
            << 2 << 1 << "other" << 2 << QList<milliseconds>{retryPause} << true;
        QTest::newRow("a closed client is not")
            << 3 << 1 << "closed" << 1 << QList<milliseconds>{} << false;
        QTest::newRow("a single attempt")
            << 1 << 1 << "time-out" << 1 << QList<milliseconds>{} << false;
    }
    void retries() {
        QFETCH(int, attempts);
        QFETCH(int, failures);
        QFETCH(QString, failure);
        QFETCH(int, runs);
        QFETCH(QList<milliseconds>, pauses);
        QFETCH(bool, succeeds);
        FlakyRead read;
        read.failures = failures;
        read.failure = failure;
        QList<milliseconds> slept;
        const Sleep sleep = [&slept](milliseconds duration) -> QCoro::Task<> {
            slept.append(duration);
            co_return;
        };

        bool succeeded = false;
        try {
            QCOMPARE(runTask(withRetry(attempts, retryPause, sleep, read)), 42);
            succeeded = true;
        } catch (const std::exception&) {
        }

        QCOMPARE(succeeded, succeeds);
        QCOMPARE(*read.runs, runs);
        QCOMPARE(slept, pauses);
    }

    // The operation is kept until the retry is over, even when the caller's copy is gone; the
    // last failure reaches the caller unchanged.
    void retryOwnsItsOperation() {
        int runs = 0;
        auto task = [&runs] {
            auto operation = [&runs, text = QString("perdido")]() -> QCoro::Task<> {
                ++runs;
                throw ChainError::rpc(-32000, text);
                co_return;
            };
            return withRetry(2, 1ms, realSleep, operation);
        }();
        const auto error = failureOf(std::move(task));
        QVERIFY(error);
        QCOMPARE(error->text(), "RPC error -32000: perdido");
        QCOMPARE(runs, 2);
        QVERIFY_THROWS_EXCEPTION(ChainError,
                                 runTask(withRetry(0, retryPause, realSleep, FlakyRead())));
    }

    // One read at a time: ticks that come while a read runs are skipped, and made up at once.
    void pollerSkipsTicksWhileReading() {
        QObject owner;
        Gate gate;
        int started = 0;
        int finished = 0;
        auto* poller = new Poller(
            period,
            [&]() -> QCoro::Task<> {
                ++started;
                co_await gate.passed();
                ++finished;
            },
            &owner);
        poller->start();
        QCOMPARE(started, 0); // the first read comes one period later
        QTRY_COMPARE(started, 1);
        QVERIFY(poller->isReading());
        QTest::qWait(10 * period.count());
        QCOMPARE(started, 1);

        // The skipped read starts as soon as the late one ends, not a period later.
        gate.open();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(finished, 1);
        QCOMPARE(started, 2);
        poller->stop();
        gate.open();
        QTest::qWait(10 * period.count());
        QCOMPARE(started, 2);
        QVERIFY(!poller->isActive());
    }

    // A failed read is logged; the next tick reads again.
    void pollerReadsAgainAfterAFailure() {
        QObject owner;
        int reads = 0;
        auto* poller = new Poller(
            period,
            [&]() -> QCoro::Task<> {
                ++reads;
                if (reads == 1) {
                    throw ChainError::timeout(3000ms);
                }
                co_return;
            },
            &owner);
        poller->start();
        QTRY_VERIFY(reads >= 3);
        QVERIFY(poller->isActive());
    }

    // The owner goes while a read waits: the read ends on its own, and nothing reads again.
    void pollerStopsWithItsOwner() {
        auto* owner = new QObject;
        Gate gate;
        int started = 0;
        bool readEnded = false;
        QPointer<Poller> poller = new Poller(
            period,
            [&]() -> QCoro::Task<> {
                ++started;
                co_await gate.passed();
                readEnded = true;
            },
            owner);
        poller->start();
        QTRY_COMPARE(started, 1);

        delete owner;
        QVERIFY(!poller);
        gate.open();
        QTRY_VERIFY(readEnded);
        QTest::qWait(10 * period.count());
        QCOMPARE(started, 1);
    }
};

QTEST_GUILESS_MAIN(AsyncHelpersTest)
#include "async_helpers_test.moc"
