#include "app/ui/measured_label.h"

#include <QtTest>
#include <functional>

using cascalux::ui::MeasuredLabel;

namespace {

using Change = std::function<void(QLabel&)>;

const QString kText =
    QStringLiteral("🥚 Cascalux 🥚\n🎮 ¡Juego Blockchain Descentralizado!");

} // namespace

Q_DECLARE_METATYPE(Change)

namespace {

// Changes that each alter the label's height at some widths.
void changes() {
    QTest::addColumn<Change>("change");
    QTest::newRow("nothing") << Change([](QLabel&) {});
    QTest::newRow("longer text") << Change([](QLabel& label) {
        label.setText(kText + QStringLiteral("\n🏆 ¡90% para el ganador!\n¡¡Dale huevo!!"));
    });
    QTest::newRow("larger font from a style sheet") << Change([](QLabel& label) {
        label.setStyleSheet(QStringLiteral("font-size: 26pt; font-weight: bold;"));
    });
    QTest::newRow("contents margins")
        << Change([](QLabel& label) { label.setContentsMargins(20, 10, 20, 10); });
    QTest::newRow("padding from a style sheet") << Change(
        [](QLabel& label) { label.setStyleSheet(QStringLiteral("padding: 12px 40px;")); });
    QTest::newRow("indent") << Change([](QLabel& label) { label.setIndent(40); });
    QTest::newRow("frame") << Change([](QLabel& label) {
        label.setFrameStyle(QFrame::Box | QFrame::Plain);
        label.setLineWidth(8);
    });
    QTest::newRow("no word wrap") << Change([](QLabel& label) { label.setWordWrap(false); });
}

// The measured label answers as the plain one at every width.
void compareHeights(const MeasuredLabel& measured, const QLabel& plain) {
    for (int width = 40; width <= 400; width += 40) {
        QCOMPARE(measured.heightForWidth(width), plain.heightForWidth(width));
    }
}

} // namespace

class MeasuredLabelTest : public QObject {
    Q_OBJECT

private slots:
    // Heights remembered before a change must not be answered after it: each change is made to
    // a measured label and to a plain one, which must then agree at every width.
    void heightFollowsEveryChange_data() { changes(); }

    void heightFollowsEveryChange() {
        QFETCH(Change, change);
        MeasuredLabel measured(kText);
        QLabel plain(kText);
        plain.setWordWrap(true);
        compareHeights(measured, plain);

        change(measured);
        change(plain);
        // A style sheet takes effect when the label is polished, as it is when shown.
        measured.ensurePolished();
        plain.ensurePolished();

        compareHeights(measured, plain);
    }

    // The heights are shared by the labels of the whole run: a label answers as a plain one,
    // whether labels with or without the change were measured before it.
    void eachLabelAnswersForItself_data() { changes(); }

    void eachLabelAnswersForItself() {
        QFETCH(Change, change);
        for (const bool changed : {true, false, true, false}) {
            MeasuredLabel measured(kText);
            QLabel plain(kText);
            plain.setWordWrap(true);
            if (changed) {
                change(measured);
                change(plain);
            }
            measured.ensurePolished();
            plain.ensurePolished();
            compareHeights(measured, plain);
        }
    }

    // A window dragged through many widths: every answer stays right past the remembered
    // number.
    void manyWidthsStayRight() {
        MeasuredLabel measured(kText);
        QLabel plain(kText);
        plain.setWordWrap(true);
        for (int round = 0; round < 2; ++round) {
            for (int width = 30; width <= 330; width += 3) {
                QCOMPARE(measured.heightForWidth(width), plain.heightForWidth(width));
            }
        }
    }
};

QTEST_MAIN(MeasuredLabelTest)
#include "measured_label_test.moc"
