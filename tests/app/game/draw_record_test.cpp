// The draws in progress in the preferences store: one per nest and basket of a contract,
// others' contracts ignored, every stored value checked when read.
#include "app/game/draw_record.h"
#include "platform/store/memory_preferences.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <stdexcept>

using namespace cascalux;
using game::DrawInProgress;
using game::DrawRecord;

namespace {

// All three addresses are in lower case, the form in which the record is expected to give them
// back.
const QString kContract = QStringLiteral("0xe7f1725e7734ce288f8367e1bb143e90bb3f0512");
const QString kOtherContract = QStringLiteral("0x5fbdb2315678afecb367f032d93f642f64180aa3");
const QString kPlayer = QStringLiteral("0x9858effd232b4033e47d90003d41ec34ecaeda94");

DrawInProgress draw(int nido, int canasta, const QString& contract = kContract) {
    // The block is 2^53 + 1, the first whole number a double cannot hold: kept as a JSON number it
    // would come back as 9007199254740992.
    return DrawInProgress{nido, canasta, 42, 9007199254740993ULL, contract, kPlayer};
}

// A stored record with one member replaced.
QString storedWith(const QString& member, const QJsonValue& value) {
    // Nest and basket are JSON numbers, while the player number and the block are texts, which
    // keeps all their digits.
    QJsonObject object{{QStringLiteral("nido"), 2},
                       {QStringLiteral("canasta"), 7},
                       {QStringLiteral("numeroJugador"), QStringLiteral("42")},
                       {QStringLiteral("bloqueEntrada"), QStringLiteral("1234")},
                       {QStringLiteral("contrato"), kContract},
                       {QStringLiteral("jugador"), kPlayer}};
    // An empty member name leaves the record as it is, which gives the valid one.
    if (!member.isEmpty()) {
        object.insert(member, value);
    }
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Preferences that cannot be read or written.
class BrokenPreferences : public store::MemoryPreferences {
public:
    // Both list methods throw, so a save fails whether it reads the old list first or writes
    // straight away.
    std::optional<QStringList> stringList(const QString&) const override {
        throw std::runtime_error("no se puede leer");
    }
    void setStringList(const QString&, const QStringList&) override {
        throw std::runtime_error("disco lleno");
    }
};

} // namespace

// Lets the data table below carry whole draws as column values.
Q_DECLARE_METATYPE(cascalux::game::DrawInProgress)

class DrawRecordTest : public QObject {
    Q_OBJECT

private slots:
    void savesReplacesAndRemoves() {
        auto preferences = std::make_shared<store::MemoryPreferences>();
        DrawRecord record(preferences);
        QVERIFY(record.draws(kContract).isEmpty());

        DrawInProgress upper = draw(1, 3);
        // toUpper also turns the prefix into "0X"; putting "0x" back leaves only the hexadecimal
        // digits in upper case.
        upper.contract = kContract.toUpper().replace(QStringLiteral("0X"), QStringLiteral("0x"));
        upper.playerAddress = kPlayer.toUpper().replace(QStringLiteral("0X"), QStringLiteral("0x"));
        record.save(upper);
        record.save(draw(2, 5));
        // Same nest and basket as the first draw, but under another contract, so it must not
        // replace that one.
        record.save(draw(1, 3, kOtherContract));
        // Addresses in lower case, numbers beyond a JSON number's exact range kept whole.
        QCOMPARE(record.draws(kContract), (QList<DrawInProgress>{draw(1, 3), draw(2, 5)}));
        QCOMPARE(record.draws(kOtherContract), QList<DrawInProgress>{draw(1, 3, kOtherContract)});

        // The same nest and basket again: replaced, and now the newest.
        DrawInProgress again = draw(1, 3);
        // Both numbers differ from the first save, so an old record left in place would show in
        // the comparison.
        again.numeroJugador = 7;
        again.bloqueEntrada = 99;
        record.save(again);
        // A new DrawRecord over the same preferences shows that the draws come from the store and
        // not from the first object's memory.
        QCOMPARE(DrawRecord(preferences).draws(kContract),
                 (QList<DrawInProgress>{draw(2, 5), again}));

        record.remove(kContract, 2, 5);
        record.remove(kContract, 3, 3); // none: nothing changes
        QCOMPARE(record.draws(kContract), QList<DrawInProgress>{again});
        // The removals named the other contract's neighbour only, so its draw for nest 1, basket 3
        // is still there.
        QCOMPARE(record.draws(kOtherContract).size(), 1);
    }

    void refusesADrawThatCannotBeFollowed_data() {
        QTest::addColumn<DrawInProgress>("bad");
        // Each row starts again from a valid draw and spoils one field, so a refusal can only come
        // from that field.
        DrawInProgress value = draw(1, 1);
        value.nido = 4;
        QTest::newRow("nest 4") << value;
        value = draw(1, 1);
        value.canasta = 0;
        QTest::newRow("basket 0") << value;
        value = draw(1, 1);
        value.numeroJugador = 0;
        QTest::newRow("number 0") << value;
        value = draw(1, 1);
        value.playerAddress = QStringLiteral("0x1234");
        QTest::newRow("short address") << value;
    }
    void refusesADrawThatCannotBeFollowed() {
        QFETCH(DrawInProgress, bad);
        auto preferences = std::make_shared<store::MemoryPreferences>();
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DrawRecord(preferences).save(bad));
        // The check comes before any write: after a refused draw the key has never been stored,
        // not even with an empty list.
        QVERIFY(!preferences->stringList(DrawRecord::kKey).has_value());
    }

    void storedValuesAreCheckedWhenRead_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not JSON") << QStringLiteral("{nido: 2");
        QTest::newRow("a list") << QStringLiteral("[2, 7]");
        QTest::newRow("nest 0") << storedWith(QStringLiteral("nido"), 0);
        // The value would be in range, but its JSON type is wrong: a nest is accepted as a number
        // only.
        QTest::newRow("nest as text") << storedWith(QStringLiteral("nido"), QStringLiteral("2"));
        // One past the last basket; basket 10 is saved without complaint at the end of the test.
        QTest::newRow("basket 11") << storedWith(QStringLiteral("canasta"), 11);
        QTest::newRow("number -1")
            << storedWith(QStringLiteral("numeroJugador"), QStringLiteral("-1"));
        QTest::newRow("number missing") << storedWith(QStringLiteral("numeroJugador"), {});
        QTest::newRow("block negative")
            << storedWith(QStringLiteral("bloqueEntrada"), QStringLiteral("-5"));
        // Only decimal digits count. A parser that guesses the base from the prefix would take
        // this as 16.
        QTest::newRow("block not a number")
            << storedWith(QStringLiteral("bloqueEntrada"), QStringLiteral("0x10"));
        // The length is right, 40 characters after the prefix, so only a check of the characters
        // themselves refuses it.
        QTest::newRow("contract not hexadecimal")
            << storedWith(QStringLiteral("contrato"), QStringLiteral("0x") + QString(40, u'g'));
        QTest::newRow("player address with markup")
            << storedWith(QStringLiteral("jugador"), QStringLiteral("<b>0x9858</b>"));
        // A line end after the digits is no part of an address.
        QTest::newRow("player address with a line end")
            << storedWith(QStringLiteral("jugador"), kPlayer + QStringLiteral("\n"));
        // A pattern that ends in $ would let this through, since $ also matches just before a
        // final line end.
        QTest::newRow("contract with a line end")
            << storedWith(QStringLiteral("contrato"), kContract + QStringLiteral("\n"));
    }
    void storedValuesAreCheckedWhenRead() {
        QFETCH(QString, stored);
        auto preferences = std::make_shared<store::MemoryPreferences>();
        const QString good = storedWith({}, {});
        // The bad value comes first, so a reader that gave up at it would miss the good one behind
        // it.
        preferences->setStringList(DrawRecord::kKey, {stored, good});
        DrawRecord record(preferences);
        const QList<DrawInProgress> draws = record.draws(kContract);
        QCOMPARE(draws.size(), 1);
        QCOMPARE(draws.first(), (DrawInProgress{2, 7, 42, 1234, kContract, kPlayer}));
        // The next write keeps only what reads back.
        record.save(draw(3, 10));
        // Three entries would mean the bad one had been kept; the two are the good draw for nest
        // 2, basket 7 and the new one for nest 3, basket 10.
        QCOMPARE(preferences->stringList(DrawRecord::kKey)->size(), 2);
    }

    void aBrokenStoreReadsAsEmptyAndRefusesWrites() {
        DrawRecord record(std::make_shared<BrokenPreferences>());
        // A failing read is swallowed and looks like no draws, while a failing save is passed on,
        // so the caller learns that the draw was not recorded.
        QVERIFY(record.draws(kContract).isEmpty());
        // std::invalid_argument is not a std::runtime_error, so a refusal of the draw itself would
        // not pass here.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, record.save(draw(1, 1)));
    }
};

// The test needs no widgets, so it runs on a core application without a display.
QTEST_GUILESS_MAIN(DrawRecordTest)
#include "draw_record_test.moc"
