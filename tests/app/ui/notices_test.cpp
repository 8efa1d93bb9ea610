#include "app/ui/dialog.h"
#include "app/ui/notice_overlay.h"
#include "app/ui/notices.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace std::chrono_literals;
using cascalux::ui::Dialog;
using cascalux::ui::NoticeOverlay;
using cascalux::ui::showNotice;

namespace {

// A window with a screen and a button deep inside it, as the app has.
struct Window {
    Window() {
        auto* screen = new QWidget(&window);
        (new QVBoxLayout(&window))->addWidget(screen);
        button = new QPushButton(QStringLiteral("Copiar"), screen);
        window.resize(450, 750);
        window.show();
    }
    QLabel* notice() const { return window.findChild<QLabel*>(QStringLiteral("notice")); }
    bool showing() const { return notice() && notice()->isVisible(); }

    QWidget window;
    QPushButton* button;
};

} // namespace

class NoticesTest : public QObject {
    Q_OBJECT

private slots:
    void noticeShowsAtTheBottomAndGoesAwayAfterItsDuration() {
        Window w;
        showNotice(w.button, QStringLiteral("Copiado al portapapeles"), 50ms);

        QVERIFY(w.showing());
        QCOMPARE(w.notice()->text(), QStringLiteral("Copiado al portapapeles"));
        const QRect onWindow(w.notice()->mapTo(&w.window, QPoint(0, 0)), w.notice()->size());
        QVERIFY(onWindow.bottom() > w.window.height() * 3 / 4);
        QVERIFY(w.window.rect().contains(onWindow));
        QTRY_VERIFY(!w.showing());
    }

    void aNewNoticeReplacesTheOneOnShowWithItsOwnDuration() {
        Window w;
        showNotice(w.button, QStringLiteral("RPC eliminado correctamente"), 1h);
        showNotice(w.button, QStringLiteral("✅ RPC actualizado a: https://x"), 50ms);

        QCOMPARE(w.window.findChildren<QLabel*>(QStringLiteral("notice")).size(), 1);
        QCOMPARE(w.notice()->text(), QStringLiteral("✅ RPC actualizado a: https://x"));
        QTRY_VERIFY(!w.showing());
    }

    void noticeStaysAboveAnOpenDialogAndLetsClicksThrough() {
        Window w;
        NoticeOverlay::install(&w.window);
        showNotice(w.button, QStringLiteral("⚠️ Este RPC ya está agregado."), 1h);
        auto* dialog = new Dialog(w.button);
        dialog->present();

        const QObjectList layers = w.window.children();
        QVERIFY(layers.indexOf(w.window.findChild<NoticeOverlay*>()) > layers.indexOf(dialog));
        QVERIFY(
            w.window.findChild<NoticeOverlay*>()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(w.window.findChildren<NoticeOverlay*>().size(), 1);
    }
};

QTEST_MAIN(NoticesTest)
#include "notices_test.moc"
