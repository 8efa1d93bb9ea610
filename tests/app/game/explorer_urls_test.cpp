/*
 * Checks the links to block explorer pages made from a base URL and a transaction hash or an
 * address. One table drives it all: each row gives the base, the kind of page, the value and the
 * link expected, and the kind picks the method called. A refused link is shown as "(none)", so
 * accepted and refused cases share one column. The rows start with links that are made, go on to
 * values that are refused and end with bases that are refused.
 */
#include "app/game/explorer_urls.h"

#include <QtTest>

using cascalux::game::ExplorerUrls;

namespace {

const QString kBase = QStringLiteral("https://bscscan.com");
const QString kHash =
    QStringLiteral("0x9c22ff5f21f0b81b113e63f7db6da94fedef11b2119b4088b89664fb9a3cb658");
const QString kAddress = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");

// Turning both cases into text keeps a failed comparison readable, and "(none)" cannot be mistaken
// for a link.
QString shown(const std::optional<QUrl>& url) {
    return url ? url->toString() : QStringLiteral("(none)");
}

} // namespace

class ExplorerUrlsTest : public QObject {
    Q_OBJECT

private slots:
    void pagesOfValues_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        const QString none = QStringLiteral("(none)");
        QTest::newRow("transaction") << kBase << "tx" << kHash << kBase + "/tx/" + kHash;
        // toUpper also turns the prefix into 0X, so that is put back: only the digits are meant to
        // differ. The link keeps them as given.
        QTest::newRow("transaction, upper digits")
            << kBase << "tx" << kHash.toUpper().replace("0X", "0x")
            << kBase + "/tx/" + kHash.toUpper().replace("0X", "0x");
        QTest::newRow("address, checksum case")
            << kBase << "address" << kAddress << kBase + "/address/" + kAddress;
        QTest::newRow("base with trailing slash")
            << kBase + "/"
            << "address" << kAddress << kBase + "/address/" + kAddress;
        // The path of the base is kept, and its trailing slash must not lead to a double one.
        QTest::newRow("base with a path")
            << "https://explorer.example/bsc/"
            << "tx" << kHash << "https://explorer.example/bsc/tx/" + kHash;
        // Both values are proper hex; only the length, 64 digits against 40, tells a hash from an
        // address.
        QTest::newRow("hash as address") << kBase << "address" << kHash << none;
        QTest::newRow("address as hash") << kBase << "tx" << kAddress << none;
        QTest::newRow("hash, 63 digits") << kBase << "tx" << kHash.chopped(1) << none;
        QTest::newRow("hash, 65 digits") << kBase << "tx" << kHash + "0" << none;
        QTest::newRow("hash without 0x") << kBase << "tx" << kHash.mid(2) << none;
        QTest::newRow("hash with a space") << kBase << "tx"
                                           << " " + kHash << none;
        QTest::newRow("address, not hex") << kBase << "address"
                                          << "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAeg" << none;
        // Starts with a valid address, so checking only the beginning would let the rest change
        // the page the link leads to.
        QTest::newRow("address with a path") << kBase << "address" << kAddress + "/../../x" << none;
        QTest::newRow("address with a query") << kBase << "address" << kAddress + "?a=1" << none;
        QTest::newRow("empty value") << kBase << "tx"
                                     << "" << none;
        QTest::newRow("empty base") << ""
                                    << "tx" << kHash << none;
        QTest::newRow("http base") << "http://bscscan.com"
                                   << "tx" << kHash << none;
        QTest::newRow("javascript base") << "javascript:alert(1)"
                                         << "tx" << kHash << none;
        QTest::newRow("file base") << "file:///etc"
                                   << "tx" << kHash << none;
        // Anything appended after the question mark would become part of the query and not of the
        // path.
        QTest::newRow("base with a query") << "https://bscscan.com/?x=1"
                                           << "tx" << kHash << none;
        QTest::newRow("base with a fragment") << "https://bscscan.com/#x"
                                              << "tx" << kHash << none;
        QTest::newRow("base with user info") << "https://me@bscscan.com"
                                             << "tx" << kHash << none;
        QTest::newRow("base without host") << "https://"
                                           << "tx" << kHash << none;
    }

    void pagesOfValues() {
        QFETCH(QString, base);
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        const ExplorerUrls urls(base);
        // Every kind other than "tx" goes to address(), so a row with a misspelt kind would
        // quietly test that method.
        QCOMPARE(shown(kind == "tx" ? urls.transaction(value) : urls.address(value)), expected);
    }
};

QTEST_GUILESS_MAIN(ExplorerUrlsTest)
#include "explorer_urls_test.moc"
