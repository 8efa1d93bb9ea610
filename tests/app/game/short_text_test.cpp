/*
 * Checks where shortText starts to shorten: a text of ten characters comes back whole, and from
 * eleven on it becomes the first six characters, three dots and the last four, whatever the text
 * stands for.
 */
#include "app/game/short_text.h"

#include <QtTest>

class ShortTextTest : public QObject {
    Q_OBJECT

private slots:
    void shortensFromElevenCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("10: whole") << "0123456789"
                                   << "0123456789";
        // Eleven characters give 6 + 3 + 4 = 13, so here the result is longer than the text.
        QTest::newRow("11: shortened") << "0123456789a"
                                       << "012345...789a";
        QTest::newRow("address") << "0xe7f1725e7734ce288f8367e1bb143e90bb3f0512"
                                 << "0xe7f1...0512";
        QTest::newRow("payment hash")
            << "0x9c22ff5f21f0b81b113e63f7db6da94fedef11b2119b4088b89664fb9a3cb658"
            << "0x9c22...b658";
    }

    void shortensFromElevenCharacters() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(cascalux::game::shortText(text), expected);
    }
};

QTEST_GUILESS_MAIN(ShortTextTest)
#include "short_text_test.moc"
