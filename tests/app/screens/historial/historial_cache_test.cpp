// The cached history: what is written reads back whole; a text that is not whole, or that
// belongs to another wallet, contract or first block, reads as nothing at all.
#include "app/screens/historial/historial_cache.h"
#include "platform/store/memory_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <functional>

using namespace cascalux;
using namespace cascalux::historial;
using Kind = HistorialRow::Kind;

namespace {

const QString kWallet = QStringLiteral("0x00000000000000000000000000000000000000aa");
const QString kContract = QStringLiteral("0xe7f1725e7734ce288f8367e1bb143e90bb3f0512");
// The first block of the history. The oldest row of the snapshot lies exactly on it, so the bound
// has to be inclusive.
constexpr quint64 kDeployment = 100;

QString tx(char digit) {
    return QStringLiteral("0x") + QString(64, QLatin1Char(digit));
}

// Rows run from the newest block to the oldest, all within 100 to 500. The prize must stay first,
// because the bad-row cases alter the first row and count on its having a basket and a player
// number. The payment has basket 0, which is valid for that kind of row.
HistorialSnapshot snapshot() {
    return HistorialSnapshot{
        500,
        {HistorialRow{Kind::Premio, 1, 7, Wei("90000000000000000"), 4, 450, 1765860000, tx('b'), 3},
         HistorialRow{Kind::Reembolso, 1, 8, Wei("10000000000000000"), 0, 440, 1765850000, tx('c'),
                      7},
         HistorialRow{Kind::PagoFallido, 3, 10, Wei("30000000000000000"), 0, 430, 1765840000,
                      tx('d'), 1},
         HistorialRow{Kind::Pago, 2, 0, Wei("20000000000000000"), 0, 100, 1765800000, tx('a'), 0}}};
}

using Change = std::function<void(QJsonObject&)>;

void changeFirstRow(QJsonObject& cache, const QString& field, const QJsonValue& value) {
    QJsonArray rows = cache.value(QStringLiteral("filas")).toArray();
    // Qt's JSON containers hand out copies, so the changed row must be put back in the list and
    // the list back in the cache.
    QJsonObject row = rows.first().toObject();
    row.insert(field, value);
    rows.replace(0, row);
    cache.insert(QStringLiteral("filas"), rows);
}

} // namespace

// Lets a Change travel in a QVariant, which the test's data column needs. The macro specialises a
// Qt template, so it stands outside the anonymous namespace.
Q_DECLARE_METATYPE(Change)

class HistorialCacheTest : public QObject {
    Q_OBJECT

private slots:
    void whatIsWrittenReadsBack() {
        // Upper-casing the contract also turns its prefix into 0X, so that is put back and only
        // the case of the hex digits differs.
        auto preferences = std::make_shared<store::MemoryPreferences>();
        // The wallet as typed in mixed case is the same wallet.
        HistorialCache cache(
            preferences, QStringLiteral("0x00000000000000000000000000000000000000AA"),
            kContract.toUpper().replace(QLatin1Char('X'), QLatin1Char('x')), kDeployment);
        QCOMPARE(cache.read(), std::nullopt);
        // Written through the addresses in other letter case and read below through the lower-case
        // ones, so both spellings must lead to the same entry.
        cache.write(snapshot());
        QCOMPARE(cache.read(), std::optional(snapshot()));
        // Per wallet and contract.
        QCOMPARE(HistorialCache(preferences, kWallet, kContract, kDeployment).read(),
                 std::optional(snapshot()));
        const QString otherWallet = QStringLiteral("0x") + QString(40, QLatin1Char('e'));
        QCOMPARE(HistorialCache(preferences, otherWallet, kContract, kDeployment).read(),
                 std::nullopt);
    }

    // Each row makes one change to a cache that is otherwise whole, so a failing row points at the
    // check concerned.
    void aCacheNotWholeOrNotOursReadsAsNothing_data() {
        QTest::addColumn<Change>("change");
        const auto set = [](const QString& field, const QJsonValue& value) {
            // Captures by value because the change runs later, in the test itself, when these
            // arguments are gone.
            return Change([=](QJsonObject& cache) { cache.insert(field, value); });
        };
        const auto setRow = [](const QString& field, const QJsonValue& value) {
            return Change([=](QJsonObject& cache) { changeFirstRow(cache, field, value); });
        };
        // The text stays under this wallet's own key, so only the address inside it can give it
        // away.
        QTest::newRow("another wallet")
            << set(QStringLiteral("billetera"), QStringLiteral("0x") + QString(40, 'b'));
        QTest::newRow("another contract")
            << set(QStringLiteral("contrato"), QStringLiteral("0x") + QString(40, 'c'));
        QTest::newRow("another first block") << set(QStringLiteral("primerBloque"), "0");
        QTest::newRow("another format") << set(QStringLiteral("formato"), 2);
        QTest::newRow("last block before the first") << set(QStringLiteral("ultimoBloque"), "99");
        // As a number 5e2 is 500, the very block that was stored, so this passes only if the
        // reader insists on plain digits.
        QTest::newRow("last block not a number") << set(QStringLiteral("ultimoBloque"), "5e2");
        QTest::newRow("rows not a list") << set(QStringLiteral("filas"), "[]");
        QTest::newRow("a row of an unknown kind") << setRow(QStringLiteral("tipo"), "robo");
        QTest::newRow("a row of nest 4") << setRow(QStringLiteral("nido"), "4");
        QTest::newRow("a row of basket 0") << setRow(QStringLiteral("canasta"), "0");
        QTest::newRow("a prize without a number") << setRow(QStringLiteral("numero"), "0");
        // One past the snapshot's last block of 500; the next row is one before the first block of
        // 100.
        QTest::newRow("a row after the last block") << setRow(QStringLiteral("bloque"), "501");
        QTest::newRow("a row before the first block") << setRow(QStringLiteral("bloque"), "99");
        QTest::newRow("a negative amount") << setRow(QStringLiteral("monto"), "-1");
        // Amounts are kept as text because a JSON number read as a double is exact only up to
        // 2^53, and the prize here, 90000000000000000 wei, is already above that.
        QTest::newRow("an amount as a JSON number") << setRow(QStringLiteral("monto"), 5);
        // 2^256 also has 78 digits, so counting digits would not catch this one; the value itself
        // must be compared.
        QTest::newRow("an amount above 2^256")
            << setRow(QStringLiteral("monto"), QString(78, QLatin1Char('9')));
        QTest::newRow("a transaction that is not a hash")
            << setRow(QStringLiteral("tx"), "0x1234<b>");
        QTest::newRow("an upper-case transaction") << setRow(QStringLiteral("tx"), tx('A'));
        // An emptied object is the sign for the test below to store a text that breaks off midway.
        QTest::newRow("not JSON") << Change([](QJsonObject& cache) { cache = {}; });
    }

    void aCacheNotWholeOrNotOursReadsAsNothing() {
        QFETCH(Change, change);
        auto preferences = std::make_shared<store::MemoryPreferences>();
        HistorialCache cache(preferences, kWallet, kContract, kDeployment);
        cache.write(snapshot());
        // The entry is a list of strings whose first item is the JSON text. The write above must
        // have stored it, or there is nothing to dereference.
        QJsonObject stored =
            QJsonDocument::fromJson(preferences->stringList(cache.key())->first().toUtf8())
                .object();
        change(stored);
        // QJsonDocument cannot produce broken JSON, so the cut-off text is written by hand.
        const QString text = stored.isEmpty() ? QStringLiteral("{\"formato\":1,")
                                              : QString::fromUtf8(QJsonDocument(stored).toJson());
        preferences->setStringList(cache.key(), {text});
        QCOMPARE(cache.read(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(HistorialCacheTest)
#include "historial_cache_test.moc"
