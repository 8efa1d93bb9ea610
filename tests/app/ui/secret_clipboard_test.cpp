// A private key or a recovery phrase copied from its box reaches the clipboard marked as a
// secret and leaves it after a while; addresses and hashes are copied plainly.
#include "app/ui/boxes.h"
#include "app/ui/secret_clipboard.h"
#include "tests/app/shown_app_window.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace ui = cascalux::ui;
using namespace std::chrono_literals;

namespace {

const QString kPrivateKey = QStringLiteral("0x") + QString(64, u'7');
const QString kPhrase = QStringLiteral("legal winner thank year wave sausage worth useful legal "
                                       "winner thank yellow");

// The marks and their bytes: the DWORD 0 where Windows reads one.
const QList<std::pair<QString, QByteArray>> kMarks{
    {"application/x-qt-windows-mime;value=\"ExcludeClipboardContentFromMonitorProcessing\"",
     QByteArray(4, '\0')},
    {"application/x-qt-windows-mime;value=\"CanIncludeInClipboardHistory\"", QByteArray(4, '\0')},
    {"application/x-qt-windows-mime;value=\"CanUploadToCloudClipboard\"", QByteArray(4, '\0')},
    {"x-kde-passwordManagerHint", QByteArray("secret")},
};

QClipboard* clipboard() {
    return QApplication::clipboard();
}

} // namespace

class SecretClipboardTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this before each test function and each data row, so no value copied earlier can
    // satisfy a later check.
    void init() { clipboard()->clear(); }

    void boxesCopyTheirValueMarkedOnlyWhenSecret_data() {
        QTest::addColumn<bool>("secret");
        QTest::addColumn<QString>("value");
        QTest::newRow("private key") << true << kPrivateKey;
        QTest::newRow("recovery phrase") << true << kPhrase;
        QTest::newRow("address") << false << QStringLiteral("0x") + QString(40, u'a');
        // This has the same shape as the private key, 0x and 64 digits, so the marking must follow
        // the kind of box and not the look of the value.
        QTest::newRow("hash") << false << QStringLiteral("0x") + QString(64, u'b');
    }
    void boxesCopyTheirValueMarkedOnlyWhenSecret() {
        QFETCH(bool, secret);
        QFETCH(QString, value);
        ShownAppWindow window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(
            secret
                ? ui::protectedBox(
                      QStringLiteral("Clave Privada:"), value, true, [] {}, QStringLiteral("box"))
                : ui::infoBox(QStringLiteral("Hash:"), value, QStringLiteral("box")));

        // Both kinds of box give their copy button the same object name, so one lookup serves
        // every row.
        window.findChild<QPushButton*>(QStringLiteral("copyButton"))->click();

        // The clipboard owns this object and may replace it when its contents change, so it is
        // read before the event loop runs again.
        const QMimeData* copied = clipboard()->mimeData();
        QCOMPARE(copied->text(), value);
        for (const auto& [format, bytes] : kMarks) {
            // A secret must carry every mark and a plain value none, so a single stray mark on an
            // address fails the row.
            QCOMPARE(copied->hasFormat(format), secret);
            if (secret) {
                QCOMPARE(copied->data(format), bytes);
            }
        }
    }

    void aSecretLeavesTheClipboardAfterItsLifetime() {
        ui::copySecretToClipboard(kPhrase, 50ms);
        QCOMPARE(clipboard()->text(), kPhrase);
        // The polling runs the event loop, which lets the lifetime of 50 ms run out.
        QTRY_VERIFY(clipboard()->text().isEmpty());
        const QMimeData* left = clipboard()->mimeData();
        // A clipboard without any data counts as emptied too; if there is data, the mark must have
        // gone along with the text.
        QVERIFY(!left || !left->hasFormat(QStringLiteral("x-kde-passwordManagerHint")));
    }

    void whatWasCopiedSinceStays() {
        ui::copySecretToClipboard(kPrivateKey, 50ms);
        // Replaces the secret before its lifetime is over, so the expiry finds something else on
        // the clipboard.
        clipboard()->setText(QStringLiteral("0xdireccion"));
        // Four lifetimes pass here, so the expiry is well behind when the text is compared.
        // Clearing without first checking what the clipboard holds would lose the new text.
        QTest::qWait(200);
        QCOMPARE(clipboard()->text(), QStringLiteral("0xdireccion"));
    }
};

QTEST_MAIN(SecretClipboardTest)
#include "secret_clipboard_test.moc"
