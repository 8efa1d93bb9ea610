// The welcome notice's choice through the real secure store (gnome-keyring): stored by one
// visit of the basket screen, read back by the next.
#include "canastas_screen_harness.h"
#include "platform/store/keychain_secure_store.h"

#include <QCheckBox>
#include <QPushButton>

using namespace cascalux;
using namespace cascalux::canastas;
using namespace cascalux::canastas::testing;

namespace {

bool noticeShown(const CanastasScreen& screen) {
    return screen.findChild<QWidget*>(QStringLiteral("bienvenidaOverlay"))->isVisible();
}

} // namespace

class CanastasKeyringTest : public QObject {
    Q_OBJECT

    // A service of its own, so that the test never touches a player's choice.
    std::shared_ptr<store::SecureStore> keychain_ =
        std::make_shared<store::KeychainSecureStore>(QStringLiteral("Cascalux canastas test"));

private slots:
    void init() { QCoro::waitFor(keychain_->remove(kNoMostrarKey)); }
    void cleanup() { QCoro::waitFor(keychain_->remove(kNoMostrarKey)); }

    void theTickedChoiceHidesTheNoticeOnTheNextVisit() {
        {
            CanastasScreenHarness h;
            h.dependencies.secureStore = keychain_;
            CanastasScreen& screen = h.open();
            QTest::qWait(200);
            QVERIFY(noticeShown(screen));
            screen.findChild<QCheckBox*>(QStringLiteral("noMostrarCheckBox"))->click();
            screen.findChild<QPushButton*>(QStringLiteral("entendidoButton"))->click();
            QTRY_VERIFY_WITH_TIMEOUT(!noticeShown(screen), 5000);
        }
        QCOMPARE(QCoro::waitFor(keychain_->read(kNoMostrarKey)), std::optional<QString>("true"));
        CanastasScreenHarness next;
        next.dependencies.secureStore = keychain_;
        CanastasScreen& screen = next.open();
        QVERIFY(noticeShown(screen));
        QTRY_VERIFY_WITH_TIMEOUT(!noticeShown(screen), 5000);
    }
};

QTEST_MAIN(CanastasKeyringTest)
#include "canastas_keyring_test.moc"
