/*
 * Tests the notices of a window, which appear near its bottom edge one at a time, each for its own
 * duration. A recorder watches them from outside: it samples the visible text as the event loop
 * turns and makes a timed span of each text it saw. The spans are then compared with an expected
 * list, including for repeated texts and for more notices than can wait. The remaining tests cover
 * literal text and the order of layers with a dialog open.
 */
#include "app/ui/dialog.h"
#include "app/ui/notice_overlay.h"
#include "app/ui/notices.h"

#include <QElapsedTimer>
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
    // Looked up afresh on each call because the label may not exist yet; null means that none has
    // been made.
    QLabel* notice() const { return window.findChild<QLabel*>(QStringLiteral("notice")); }
    bool showing() const { return notice() && notice()->isVisible(); }

    QWidget window;
    QPushButton* button;
};

struct Notice {
    QString text;
    std::chrono::milliseconds duration;
};
using Notices = QList<Notice>;

// Watches the window's notice on every turn of the event loop: which text was on show, and for
// how long.
class Recorder {
public:
    struct Span {
        QString text;
        std::chrono::milliseconds length;
    };

    // Create the recorder before asking for notices, and keep the window alive longer than it,
    // since only a reference is held.
    explicit Recorder(const Window& window)
        : window_(window) {
        clock_.start();
        // The connection needs no context object: sampler_ is a member, so it ends together with
        // the recorder.
        QObject::connect(&sampler_, &QTimer::timeout, [this] { sample(); });
        // An interval of 0 makes the timer fire whenever the event loop has dealt with its other
        // events.
        sampler_.start(0);
    }

    // Something was shown and nothing is on show any more.
    bool ended() const { return !spans_.isEmpty() && current_.isEmpty(); }
    QList<Span> spans() const { return spans_; }

private:
    // Closes the span of the old text and starts one for the new text when a sample differs from
    // the last. An empty string stands for nothing on show, so gaps leave no span. If A is first
    // seen at 10 ms, B at 70 ms and nothing at 220 ms, the spans are A for 60 ms and B for 150 ms.
    // Equal texts with no gap sampled between them merge into one span.
    void sample() {
        const QString text = window_.showing() ? window_.notice()->text() : QString();
        if (text == current_) {
            return;
        }
        const std::chrono::milliseconds now(clock_.elapsed());
        if (!current_.isEmpty()) {
            spans_.append({current_, now - since_});
        }
        current_ = text;
        since_ = now;
    }

    const Window& window_;
    QElapsedTimer clock_;
    QTimer sampler_;
    QString current_;
    std::chrono::milliseconds since_{0};
    QList<Span> spans_;
};

} // namespace

// Lets QTest keep such a list in a data column. The macro specialises a Qt template, so it has to
// stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Notices)

class NoticesTest : public QObject {
    Q_OBJECT

private slots:
    void noticeShowsAtTheBottomAndGoesAwayAfterItsDuration() {
        Window w;
        showNotice(w.button, QStringLiteral("Copiado al portapapeles"), 50ms);

        QVERIFY(w.showing());
        QCOMPARE(w.notice()->text(), QStringLiteral("Copiado al portapapeles"));
        const QRect onWindow(w.notice()->mapTo(&w.window, QPoint(0, 0)), w.notice()->size());
        // At a window height of 750 the bottom edge of the notice must lie below 562.
        QVERIFY(onWindow.bottom() > w.window.height() * 3 / 4);
        QVERIFY(w.window.rect().contains(onWindow));
        QTRY_VERIFY(!w.showing());
    }

    // Each notice is seen in turn, for at least most of its own duration (the timings are
    // sampled, so a little of each may be missed; a notice replaced at once would show for
    // none of it).
    void noticesShownBackToBackAreEachSeenInTurn_data() {
        QTest::addColumn<Notices>("shown");
        QTest::addColumn<Notices>("seen");
        const Notice agregado{QStringLiteral("✅ RPC agregado correctamente: https://x"), 60ms};
        const Notice actualizado{QStringLiteral("✅ RPC actualizado a: https://x"), 150ms};
        const Notice eliminado{QStringLiteral("RPC eliminado correctamente"), 90ms};
        const Notice copiado{QStringLiteral("Copiado al portapapeles"), 60ms};
        QTest::newRow("three in order") << Notices{agregado, actualizado, eliminado}
                                        << Notices{agregado, actualizado, eliminado};
        // Only a text equal to the one just before it is dropped, so the last copiado, coming
        // after eliminado, is shown again.
        QTest::newRow("identical ones in a row show once")
            << Notices{copiado, copiado, eliminado, eliminado, copiado}
            << Notices{copiado, eliminado, copiado};
        // Five are asked for and four are seen. The first is already on show, and agregado, the
        // oldest of those waiting, gives way to the newest.
        QTest::newRow("a full line keeps the newest")
            << Notices{copiado,
                       agregado,
                       actualizado,
                       eliminado,
                       {QStringLiteral("⚠️ ya"), 60ms}}
            << Notices{copiado, actualizado, eliminado, {QStringLiteral("⚠️ ya"), 60ms}};
    }

    void noticesShownBackToBackAreEachSeenInTurn() {
        QFETCH(Notices, shown);
        QFETCH(Notices, seen);
        Window w;
        Recorder recorder(w);
        for (const Notice& notice : shown) {
            showNotice(w.button, notice.text, notice.duration);
        }
        // However many notices were asked for, a single label carries them in turn.
        QCOMPARE(w.window.findChildren<QLabel*>(QStringLiteral("notice")).size(), 1);
        // The event loop runs during this wait, so it is here that notices change and samples are
        // taken. The longest row adds up to 360 ms, far below the limit.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), 5000);

        const QList<Recorder::Span> spans = recorder.spans();
        QCOMPARE(spans.size(), seen.size());
        for (qsizetype i = 0; i < seen.size(); ++i) {
            QCOMPARE(spans.at(i).text, seen.at(i).text);
            // Half the duration is enough: a notice of 150 ms must have been recorded for at least
            // 75 ms.
            QVERIFY2(spans.at(i).length >= seen.at(i).duration / 2,
                     qPrintable(QStringLiteral("%1 shown for %2 ms")
                                    .arg(spans.at(i).text)
                                    .arg(spans.at(i).length.count())));
        }
    }

    void aNoticeShowsItsTextLiterally() {
        Window w;
        const QString text = QStringLiteral("✅ RPC agregado correctamente: https://x/<b>y</b><img "
                                            "src=\"z.png\">");
        // An hour keeps the notice on show for the whole test, so its duration cannot run out
        // between the checks.
        showNotice(w.button, text, 1h);
        QCOMPARE(w.notice()->text(), text);
        QCOMPARE(w.notice()->textFormat(), Qt::PlainText);
    }

    void noticeStaysAboveAnOpenDialogAndLetsClicksThrough() {
        Window w;
        // showNotice() must use this overlay again; if it made its own, the count at the end would
        // be 2.
        NoticeOverlay::install(&w.window);
        showNotice(w.button, QStringLiteral("⚠️ Este RPC ya está agregado."), 1h);
        auto* dialog = new Dialog(w.button);
        dialog->present();

        const QObjectList layers = w.window.children();
        // Later siblings are drawn above earlier ones, so the overlay has to come after the dialog
        // in this list although it was installed first.
        QVERIFY(layers.indexOf(w.window.findChild<NoticeOverlay*>()) > layers.indexOf(dialog));
        QVERIFY(
            w.window.findChild<NoticeOverlay*>()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(w.window.findChildren<NoticeOverlay*>().size(), 1);
    }
};

QTEST_MAIN(NoticesTest)
#include "notices_test.moc"
