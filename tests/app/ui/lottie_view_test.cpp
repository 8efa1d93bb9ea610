// The Lottie player on the two animations delivered beside the app, and on files it cannot use.
#include "app/ui/lottie_view.h"
#include "tests/app/shown_app_window.h"

#include <QTemporaryDir>
#include <QtTest>

using cascalux::ui::LottieView;

namespace {

// Path of an animation below the directory named by CASCALUX_BINARY_DIR. With the variable unset
// the path begins at /bin/data, and the tests would look for the file there.
QString deliveredAnimation(const QString& name) {
    return qEnvironmentVariable("CASCALUX_BINARY_DIR") +
           QStringLiteral("/bin/data/assets/animations/") + name;
}

// Counts the pixels with an alpha above zero, so a faint pixel counts as much as a solid one. A
// null image has no rows and gives 0.
int paintedPixels(const QImage& image) {
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return painted;
}

} // namespace

class LottieViewTest : public QObject {
    Q_OBJECT

private slots:
    void playsTheDeliveredAnimations_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("incubator") << "incubadora.json";
        QTest::newRow("egg opening") << "abriendo_huevo.json";
    }

    void playsTheDeliveredAnimations() {
        QFETCH(QString, name);
        LottieView view(deliveredAnimation(name));
        view.resize(LottieView::kBoxSize, LottieView::kBoxSize);
        QVERIFY(view.isLoaded());
        QCOMPARE(view.frameRate(), 30.0);
        // A couple of seconds each.
        QVERIFY2(view.frameCount() >= 45 && view.frameCount() <= 90,
                 qPrintable(QString::number(view.frameCount())));

        const QImage first = view.frame(0);
        // With 45 to 90 frames this index falls between 22 and 45, well inside the animation.
        const QImage middle = view.frame(view.frameCount() / 2);
        QCOMPARE(first.size(), QSize(LottieView::kBoxSize, LottieView::kBoxSize));
        // Each frame draws a good part of the box, and the animation moves between them.
        QVERIFY(paintedPixels(first) > 300 * 300 / 10);
        // The limit is 9000 pixels, a tenth of a box of 300 by 300.
        QVERIFY(paintedPixels(middle) > 300 * 300 / 10);
        // QImage compares the pixels here, while the cache keys compared below tell whether two
        // images share the same data.
        QVERIFY(first != middle);
        // A frame is rendered once and kept.
        QCOMPARE(view.frame(0).cacheKey(), first.cacheKey());
    }

    void aFileItCannotUseLeavesAnEmptyBox_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not json") << QByteArray("not an animation");
        QTest::newRow("no frames")
            << QByteArray(R"({"v":"5.7.4","fr":30,"ip":0,"op":0,"w":300,"h":300,"layers":[]})");
    }

    void aFileItCannotUseLeavesAnEmptyBox() {
        QFETCH(QByteArray, content);
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("animacion.json"));
        // Empty content writes no file at all, which is how the "missing" row gets a path with
        // nothing behind it.
        if (!content.isEmpty()) {
            // The file object ends with this block, which flushes and closes it before the view
            // reads the path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        ShownAppWindow window;
        auto* view = new LottieView(path, &window);
        view->resize(view->sizeHint());
        view->show();
        // The view asks for its full box even without an animation, so a layout keeps the same
        // room for it.
        QCOMPARE(view->sizeHint(), QSize(LottieView::kBoxSize, LottieView::kBoxSize));
        QVERIFY(!view->isLoaded());
        QVERIFY(view->frame(0).isNull());
        QVERIFY(!view->isPlaying());
        QTest::qWait(20);
        QCOMPARE(view->currentFrame(), 0);
    }

    void playsOnlyWhileVisible() {
        ShownAppWindow window;
        auto* view = new LottieView(deliveredAnimation(QStringLiteral("incubadora.json")), &window);
        view->resize(view->sizeHint());
        // A child created after its window was shown stays hidden until its own show() is called.
        QVERIFY(!view->isPlaying());

        view->show();
        QVERIFY(view->isPlaying());
        // Frames advance only while the event loop runs, which QTRY_VERIFY does between its
        // checks.
        QTRY_VERIFY(view->currentFrame() >= 2);

        // Hidden with its window too: the timer stops and the frame stays.
        window.hide();
        QVERIFY(!view->isPlaying());
        const int frame = view->currentFrame();
        // At 30 frames a second, 100 ms is about three frames, long enough for a running animation
        // to have moved on.
        QTest::qWait(100);
        QCOMPARE(view->currentFrame(), frame);

        window.show();
        QVERIFY(view->isPlaying());
        // Any other frame number proves that playing has resumed; it need not be a larger one.
        QTRY_VERIFY(view->currentFrame() != frame);
    }

    void aResizeRendersTheFramesAgainAtTheNewSize() {
        LottieView view(deliveredAnimation(QStringLiteral("abriendo_huevo.json")));
        view.resize(300, 300);
        const QImage large = view.frame(3);
        QCOMPARE(large.size(), QSize(300, 300));

        // The animation is square: in a wide box it keeps its proportions.
        view.resize(400, 150);
        const QImage small = view.frame(3);
        // The shorter side decides: a view of 400 by 150 gives an image of 150 by 150.
        QCOMPARE(small.size(), QSize(150, 150));
        // A different key means that the image kept for the old size was not handed out again.
        QVERIFY(small.cacheKey() != large.cacheKey());
    }
};

QTEST_MAIN(LottieViewTest)
#include "lottie_view_test.moc"
