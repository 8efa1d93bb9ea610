/*
 * Pins the wording and layout of the terms, the rules and the footer, and checks that both dialogs
 * close with their own button. Text tests read the labels of dialogs that are never shown; tests
 * of geometry, scrolling and closing present the dialog in a shown window, since positions and
 * visibility mean nothing before that. Closing is observed through a QPointer, which becomes null
 * once the dialog is deleted.
 */
#include "app/resources/reglas_juego/reglas_juego_dialog.h"
#include "app/resources/terminos/terminos_dialog.h"
#include "app/ui/footer/footer.h"
#include "tests/app/shown_app_window.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QtTest>

using cascalux::app::ReglasJuegoDialog;
using cascalux::app::TerminosDialog;
using cascalux::ui::Dialog;

namespace {

// The label must exist: the result of findChild is used without a check, so renaming an object in
// a dialog breaks the test here.
QString text(const Dialog& dialog, const char* name) {
    return dialog.findChild<QLabel*>(name)->text();
}

// What a rich-text label shows, as plain text with its line breaks.
QString shownText(const QString& richText) {
    // Parsing the HTML drops the markup, so the comparison depends on what the reader sees and not
    // on which tags produce it. Paragraph ends and line breaks alike come out as a newline.
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n'));
}

} // namespace

class LegalTextsTest : public QObject {
    Q_OBJECT

private slots:
    void termsHaveTheirHeadingsInOrderEachFollowedByAnEmptyLine() {
        QWidget window;
        TerminosDialog dialog(&window);
        const QStringList lines = text(dialog, "terminosText").split(QLatin1Char('\n'));
        const QStringList headings{
            "TÉRMINOS Y CONDICIONES DE CASCALUX",
            "1. Introducción",
            "2. Requisitos de Participación",
            "3. Uso de Tecnología Blockchain",
            "4. Seguridad y Responsabilidad del Usuario",
            "5. Modificaciones a los Términos",
            "6. Limitación de Responsabilidad Legal",
            "7. Aceptación de los Términos",
            "8. Licencia y Propiedad Intelectual",
            "9. Promotores, Colaboradores y Recompensas",
            "10. Ley Aplicable",
            "DESCARGO DE RESPONSABILIDAD",
        };
        QCOMPARE(lines.first(), headings.first());
        qsizetype previous = -1;
        for (const QString& heading : headings) {
            const qsizetype at = lines.indexOf(heading);
            QVERIFY2(at > previous, qPrintable(heading));
            QVERIFY2(lines.value(at + 1).isEmpty() && !lines.value(at + 2).isEmpty(),
                     qPrintable(heading));
            previous = at;
        }
        QVERIFY(lines.last().startsWith(QStringLiteral("© 2025 Cascalux")));
        // Counts lines that contain the name, not occurrences: two on one line count once.
        QVERIFY(lines.filter(QStringLiteral("Cascalux")).size() > 5);
    }

    void termsEndWithACentredCerrarThatCloses() {
        ShownAppWindow window;
        // On the heap because the dialog deletes itself when closed; a local variable would be
        // destroyed twice.
        QPointer<TerminosDialog> dialog = new TerminosDialog(&window);
        dialog->present();
        QPushButton* close = dialog->button(QStringLiteral("Cerrar"));
        QVERIFY(close);
        const QWidget* column = close->parentWidget();
        // Both centres are in the column's coordinates. The tolerance of 8 pixels leaves room for
        // margins and rounding.
        QVERIFY(qAbs(close->geometry().center().x() - column->rect().center().x()) <= 8);
        QVERIFY(dialog->findChild<QLabel*>("terminosText")->geometry().bottom() <
                close->geometry().top());
        close->click();
        QTRY_VERIFY(dialog.isNull());
    }

    void rulesShowTheirSectionsWithAnEmptyLineAfterEachItem() {
        QWidget window;
        ReglasJuegoDialog dialog(&window);
        QCOMPARE(text(dialog, "dialogTitle"), QStringLiteral("Reglas Oficiales de Cascalux"));
        // Compared as one string, so wording, order and blank lines are all fixed. A section title
        // is followed by one newline, each item by two, and the text therefore ends with an empty
        // line.
        QCOMPARE(shownText(text(dialog, "reglasText")),
                 QStringLiteral(
                     "📌 Cómo Jugar:\n"
                     "1. Genera tu billetera blockchain (solo una vez)\n\n"
                     "2. Deposita BNB en tu dirección\n\n"
                     "3. Elige un Nido con monto de participación (Ejemplo: 0.01, 0.02, 0.03, "
                     "etc.)\n\n"
                     "4. Selecciona una Canasta disponible\n\n"
                     "5. El contrato te asignará automáticamente un número aleatorio según tu "
                     "posición al entrar\n\n"
                     "6. Espera el sorteo después que se llene la Canasta\n\n"
                     "7. El contrato elegirá el ganador de forma segura, íntegra e inmutable con "
                     "el Sistema VRF de un Oráculo y hará la repartición del premio\n\n"
                     "🏆 Sistema de Premios:\n"
                     "✅ 90% del bote para el ganador\n\n"
                     "✅ 10% para el fee del Desarrollador y el residuo del desarrollo del "
                     "proyecto\n\n"
                     "✅ Premios distribuidos automáticamente por contrato inteligente\n\n"
                     "✅ Si ganas, recibes el pago directamente en tu dirección\n\n"
                     "⏳ Temporizadores:\n"
                     "✅ El primero y el segundo de 1 minuto con sus animaciones, son para dar "
                     "un tiempo de confirmación de la red\n\n"
                     "⚠️ Advertencias:\n"
                     "✅ Cascalux NO almacena tu frase ni tu clave privada en servidores ni en "
                     "ningún sitio, todo es local\n\n"
                     "✅ Las transacciones en blockchain son irreversibles\n\n"
                     "✅ Debes guardar tu frase de recuperación y clave privada para acceder a "
                     "tus fondos fuera de la app\n\n"
                     "⚠️ Solo hay reembolso a los demás participantes si la dirección del "
                     "ganador no acepta pagos.\n\n"));
    }

    void rulesKeepTheirScrollBarAndCloseWithEntendido() {
        ShownAppWindow window;
        QPointer<ReglasJuegoDialog> dialog = new ReglasJuegoDialog(&window);
        dialog->present();
        QScrollArea* scroll = dialog->findChild<QScrollArea*>();
        // The policy keeps the bar in view even where the text would fit, and the value 0 below
        // means the rules open at their top.
        QCOMPARE(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(scroll->verticalScrollBar()->isVisible());
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);
        dialog->button(QStringLiteral("Entendido"))->click();
        QTRY_VERIFY(dialog.isNull());
    }

    void footerHasFourCentredLines() {
        cascalux::ui::Footer footer;
        // The indexes below follow the order in which the footer's labels became its children, so
        // adding or moving a label shifts them.
        const QList<QLabel*> labels = footer.findChildren<QLabel*>();
        QCOMPARE(labels.size(), 4);
        QVERIFY(labels[0]->text().contains(QStringLiteral("Cascalux")));
        // The second line is an empty spacer, yet it counts among the four.
        QCOMPARE(labels[1]->text(), QString());
        QVERIFY(!labels[2]->text().isEmpty());
        QVERIFY(labels[3]->text().contains(QStringLiteral("2025")));
        QVERIFY(labels[3]->text().contains(QStringLiteral("Cascalux")));
        for (const QLabel* label : labels) {
            // Alignment is a set of flags, so the horizontal part is tested alone and a vertical
            // flag may be set beside it.
            QVERIFY(label->alignment() & Qt::AlignHCenter);
        }
    }
};

QTEST_MAIN(LegalTextsTest)
#include "legal_texts_test.moc"
