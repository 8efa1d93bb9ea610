// What the withdrawal dialog accepts: destinations and amounts.
#include "app/game/bnb_amount.h"
#include "app/game/withdrawal_destination.h"

#include <QtTest>

using cascalux::chain::Wei;
using cascalux::game::WithdrawalDestination;
using Verdict = WithdrawalDestination::Verdict;

// Lets the data tables hold a Verdict: addColumn and QFETCH pass each value through Qt's metatype
// system. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Verdict)

namespace {

// Kept in lower case on purpose: the rows type it as stored and in upper case, and both must give
// Own, so the comparison may not depend on letter case.
const QString kOwn = QStringLiteral("0x9965507d1a55bcc2695c58ba16fb37d819b0a4dc");
const QString kContract = QStringLiteral("0xe7f1725e7734ce288f8367e1bb143e90bb3f0512");
// Several rows derive their input from this one: lowered, raised, cut by one character, lengthened
// by one, or stripped of its prefix. Its mixed case carries the checksum.
const QString kChecksummed = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");

} // namespace

class WithdrawalInputTest : public QObject {
    Q_OBJECT

private slots:
    void destinations_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("contract");
        // The contract flag is fixed to false here, so the one row that expects true is written
        // out in full at the end.
        const auto accepted = [](const char* name, const QString& typed, const QString& shown) {
            QTest::newRow(name) << typed << Verdict::Accepted << shown << false;
        };
        // A refusal must come with an empty address, so that a caller cannot pick up a destination
        // that did not pass.
        const auto refused = [](const char* name, const QString& typed, Verdict verdict) {
            QTest::newRow(name) << typed << verdict << QString() << false;
        };
        // The EIP-55 examples in their own case.
        for (const char* address : {"0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed",
                                    "0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359",
                                    "0xdbF03B407c01E7cD3CBea99509d93f8DDDC8C6FB",
                                    "0xD1220A0cf47c7B9Be7A2E6BA89F429762e7b9aDb"}) {
            accepted(address, QString::fromLatin1(address), QString::fromLatin1(address));
        }
        // Letters of a single case carry no checksum, so there is nothing to contradict; the
        // address is accepted and its checksum case worked out.
        accepted("all lower, shown in checksum case", kChecksummed.toLower(), kChecksummed);
        // Only the digits after the prefix are raised, because the x of 0x has to stay lower case.
        accepted("all upper, shown in checksum case",
                 QStringLiteral("0x") + kChecksummed.mid(2).toUpper(), kChecksummed);
        accepted("all-caps EIP-55 example",
                 QStringLiteral("0x52908400098527886E0F7030069857D2E4169EE7"),
                 QStringLiteral("0x52908400098527886E0F7030069857D2E4169EE7"));
        accepted("spaces around", QStringLiteral("  ") + kChecksummed + QStringLiteral("\n"),
                 kChecksummed);
        // The first letter goes from a to A. The rest is still mixed case, so the checksum applies
        // and fails.
        refused("bad checksum: one letter's case flipped",
                QStringLiteral("0x5AAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"), Verdict::BadChecksum);
        // The last digit goes from d to e: still 40 hexadecimal digits, so the form is right and
        // only the checksum can catch the slip.
        refused("bad checksum: one digit changed",
                QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAee"), Verdict::BadChecksum);
        refused("empty", QString(), Verdict::Empty);
        // Trimming comes before the form is judged, so blanks alone count as Empty and not as
        // BadForm.
        refused("only spaces", QStringLiteral("   "), Verdict::Empty);
        // One character less leaves 39 digits after 0x; the next row has 41. Exactly 40 are
        // required.
        refused("short", kChecksummed.chopped(1), Verdict::BadForm);
        refused("long", kChecksummed + QStringLiteral("0"), Verdict::BadForm);
        refused("without 0x", kChecksummed.mid(2), Verdict::BadForm);
        refused("not hexadecimal", QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAeZ"),
                Verdict::BadForm);
        // The space takes the place of the digit 9, so the length is still 42 and the refusal
        // rests on the character alone. Blanks are trimmed at the ends, not removed from the
        // middle.
        refused("space inside", QStringLiteral("0x5aAeb6053F3E94C9b9A0 f33669435E7Ef1BeAed"),
                Verdict::BadForm);
        // Well formed and without letters, so neither the form nor the checksum stops it; it needs
        // a verdict of its own.
        refused("zero", QStringLiteral("0x") + QString(40, QLatin1Char('0')), Verdict::Zero);
        refused("own, as stored", kOwn, Verdict::Own);
        refused("own, upper case", QStringLiteral("0x") + kOwn.mid(2).toUpper(), Verdict::Own);
        QTest::newRow("game contract: accepted with a warning")
            << kContract << Verdict::Accepted
            << QStringLiteral("0xe7f1725E7734CE288F8367e1Bb143E90bb3F0512") << true;
    }

    void destinations() {
        QFETCH(QString, typed);
        QFETCH(Verdict, verdict);
        QFETCH(QString, shown);
        QFETCH(bool, contract);
        const WithdrawalDestination destination =
            WithdrawalDestination::check(typed, kOwn, kContract);
        QCOMPARE(destination.verdict, verdict);
        QCOMPARE(destination.address, shown);
        QCOMPARE(destination.isGameContract, contract);
        // Every refusal and the contract's warning say something; a plain acceptance nothing.
        const bool silent =
            verdict == Verdict::Empty || (verdict == Verdict::Accepted && !contract);
        // Empty is silent as well, although it is a refusal: a blank field gets no message.
        QCOMPARE(destination.message().isEmpty(), silent);
    }

    void amounts_data() {
        QTest::addColumn<QString>("typed");
        // Wei is written as decimal text because the larger values do not fit in 64 bits. One BNB
        // is 10^18 wei, so 0.5 gives 5 followed by 17 zeros.
        QTest::addColumn<QString>("wei"); // empty: refused
        QTest::newRow("whole") << "1"
                               << "1000000000000000000";
        QTest::newRow("point") << "0.5"
                               << "500000000000000000";
        QTest::newRow("comma") << "0,5"
                               << "500000000000000000";
        QTest::newRow("no whole part") << ".25"
                                       << "250000000000000000";
        QTest::newRow("trailing point") << "2."
                                        << "2000000000000000000";
        QTest::newRow("18 decimals: one wei") << "0.000000000000000001"
                                              << "1";
        QTest::newRow("spaces around") << " 0.01 "
                                       << "10000000000000000";
        QTest::newRow("leading zeros") << "007"
                                       << "7000000000000000000";
        // Zero is a readable amount and yields 0, which is a different result from a refusal.
        QTest::newRow("zero") << "0"
                              << "0";
        // 27 significant digits, where a double keeps about 16: going through floating point would
        // change the last ones.
        QTest::newRow("beyond a double's precision") << "123456789.123456789123456789"
                                                     << "123456789123456789123456789";
        // This would be a tenth of a wei. It is refused, not rounded down to zero.
        QTest::newRow("19 decimals") << "0.0000000000000000001"
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only a point") << "."
                                      << "";
        QTest::newRow("negative") << "-1"
                                  << "";
        QTest::newRow("plus sign") << "+1"
                                   << "";
        QTest::newRow("exponent") << "1e18"
                                  << "";
        QTest::newRow("two points") << "1.2.3"
                                    << "";
        // A lone comma is a decimal separator, as in 0,5, so a comma followed by a point makes two
        // separators and is refused.
        QTest::newRow("thousands separator") << "1,000.5"
                                             << "";
        QTest::newRow("space inside") << "1 000"
                                      << "";
        QTest::newRow("letters") << "uno"
                                 << "";
        QTest::newRow("unit written") << "1 BNB"
                                      << "";
        // U+0661 is a digit to Unicode, so a check with QChar::isDigit would let it in; the parser
        // has to take 0 to 9 only.
        QTest::newRow("Arabic-Indic digit") << QString(QChar(0x0661)) << "";
    }

    void amounts() {
        QFETCH(QString, typed);
        QFETCH(QString, wei);
        const std::optional<Wei> parsed = cascalux::game::parseBnbAmount(typed);
        // A refusal becomes a null QString, which compares equal to the empty text in the table.
        QCOMPARE(parsed ? QString::fromStdString(parsed->str()) : QString(), wei);
    }

    // Guards the pair of functions together: the text written for an amount must parse to the same
    // wei, so it may hold no unit, exponent or grouping.
    void amountTextReadsBack() {
        for (const char* wei :
             {"0", "1", "21000000000000", "1000000000000000000", "123456789123456789123456789"}) {
            const Wei amount(wei);
            QCOMPARE(cascalux::game::parseBnbAmount(cascalux::game::bnbAmountText(amount)),
                     std::optional<Wei>(amount));
        }
    }
};

QTEST_GUILESS_MAIN(WithdrawalInputTest)
#include "withdrawal_input_test.moc"
