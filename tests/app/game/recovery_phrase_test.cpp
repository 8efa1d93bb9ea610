// Reading the recovery phrase a player typed or pasted: the BIP-39 normalisation (NFKD, lower
// case, any whitespace), and each problem named as the restore dialog tells it.
#include "app/game/recovery_phrase.h"

#include <QtTest>

using namespace cascalux::game;
using Problem = RecoveryPhrase::Problem;

// The macro specialises a Qt template, so it must stand at global scope, outside the unnamed
// namespace. It lets the test table hold the enum as a column.
Q_DECLARE_METATYPE(Problem)

namespace {

// Both phrases have twelve list words and a correct checksum, so each row below spoils just what
// it is about.
const QString kAbout = QStringLiteral("abandon abandon abandon abandon abandon abandon abandon "
                                      "abandon abandon abandon abandon about");
const QString kLegal =
    QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");

} // namespace

class RecoveryPhraseTest : public QObject {
    Q_OBJECT

private slots:
    // unknownPosition counts words from 1, and 0 means that no unknown word was found. The phrase
    // is the normalised text, and is empty whenever there is a problem.
    void readsThePlayersText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<int>("wordCount");
        QTest::addColumn<int>("unknownPosition");
        QTest::addColumn<QString>("phrase");

        QTest::newRow("as stored") << kAbout << Problem::None << 12 << 0 << kAbout;
        QTest::newRow("extra spaces") << "  legal  winner thank year wave sausage worth useful "
                                         "legal winner   thank yellow "
                                      << Problem::None << 12 << 0 << kLegal;
        QTest::newRow("upper case") << kLegal.toUpper() << Problem::None << 12 << 0 << kLegal;
        QTest::newRow("pasted with line breaks and tabs")
            << "legal winner thank\r\nyear wave sausage\nworth\tuseful legal\n\nwinner thank "
               "yellow\n"
            << Problem::None << 12 << 0 << kLegal;
        // Wide and non-breaking spaces are spaces; fullwidth letters are letters (NFKD).
        QTest::newRow("unicode spaces and fullwidth letters")
            << QStringLiteral("ｌｅｇａｌ\u3000winner\u00a0thank year wave sausage worth useful "
                              "legal winner thank yellow")
            << Problem::None << 12 << 0 << kLegal;

        // section() includes both ends, so fields 0 to 10 are eleven words.
        QTest::newRow("11 words") << kLegal.section(' ', 0, 10) << Problem::WordCount << 11 << 0
                                  << "";
        QTest::newRow("13 words") << kLegal + " yellow" << Problem::WordCount << 13 << 0 << "";
        // 12 + 11 + 1 = 24 words. BIP-39 also defines phrases of this length, but only twelve
        // words are accepted here.
        QTest::newRow("24 list words") << kAbout + QStringLiteral(" abandon").repeated(11) + " art"
                                       << Problem::WordCount << 24 << 0 << "";
        // Whitespace alone gives zero words, which is a wrong count and not an unknown word.
        QTest::newRow("empty") << " \n " << Problem::WordCount << 0 << 0 << "";
        // "usefull" is the eighth word. The count is right, so only the word itself is reported.
        QTest::newRow("word outside the list")
            << "legal winner thank year wave sausage worth usefull legal winner thank yellow"
            << Problem::UnknownWord << 12 << 8 << "";
        // Named even when the count is wrong too: it tells the player where to look.
        QTest::newRow("first of two unknown words, 11 in all")
            << "legal winner thank yeer wave sausage worth useful legal winer thank"
            << Problem::UnknownWord << 11 << 4 << "";
        // NFKD splits the accented letter into "e" and a combining accent but does not remove the
        // accent, so the word does not become "legal". mid(5) keeps the space before "winner".
        QTest::newRow("accented word")
            << QStringLiteral("légal") + kLegal.mid(5) << Problem::UnknownWord << 12 << 1 << "";
        QTest::newRow("digits") << "1 " + kLegal.mid(6) << Problem::UnknownWord << 12 << 1 << "";
        // chopped(6) removes "yellow". "wrong" is a list word too, so count and words pass and
        // only the checksum can fail.
        QTest::newRow("bad checksum")
            << kLegal.chopped(6) + "wrong" << Problem::Checksum << 12 << 0 << "";
        // The last word of twelve carries the four checksum bits. With eleven times "abandon"
        // before it, "about" fits, as in kAbout, but "abandon" does not.
        QTest::newRow("all abandon")
            << QStringLiteral("abandon ").repeated(12) << Problem::Checksum << 12 << 0 << "";
    }

    void readsThePlayersText() {
        QFETCH(QString, text);
        QFETCH(Problem, problem);
        QFETCH(int, wordCount);
        QFETCH(int, unknownPosition);
        QFETCH(QString, phrase);

        const RecoveryPhrase read = readRecoveryPhrase(text);
        QCOMPARE(read.problem, problem);
        // isValid() must agree with the problem in every row, not just in the good ones.
        QCOMPARE(read.isValid(), problem == Problem::None);
        QCOMPARE(read.wordCount, wordCount);
        QCOMPARE(read.unknownPosition, unknownPosition);
        QCOMPARE(read.phrase, phrase);
    }
};

QTEST_GUILESS_MAIN(RecoveryPhraseTest)
#include "recovery_phrase_test.moc"
