// The withdrawal's dialogs on real widgets (offscreen): the refusals of the form as they are
// typed, "Máximo", the confirmation's text and the result with its hash. With
// CASCALUX_SHOTS_DIR set, it saves pictures of the form and of the confirmation.
#include "app/game/bnb_amount.h"
#include "app/screens/nido/confirmar_retiro.h"
#include "app/screens/nido/retirar_bnb_dialog.h"
#include "app/screens/nido/retiro_resultado_dialog.h"
#include "app/ui/theme.h"
#include "tests/app/shown_app_window.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::nido;

namespace {

const QString kOwn = QStringLiteral("0x9965507d1a55bcc2695c58ba16fb37d819b0a4dc");
const QString kContract = QStringLiteral("0xe7f1725e7734ce288f8367e1bb143e90bb3f0512");
// A spelling that passes the EIP-55 checksum. The test rows derive the accepted lower-case address
// from it and compare the address shown by the form with it.
const QString kChecksummed = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");

// 1 BNB; 21000 gas at 1 gwei: a fee of 0.000021 BNB.
RetiroFormulario formulario() {
    // 21000 × 1000000000 wei is 0.000021 BNB, so the most that can be sent from this balance is 1
    // − 0.000021 = 0.999979 BNB. The amounts expected below rest on these figures.
    return RetiroFormulario{kOwn, kContract,
                            WithdrawalQuote{*game::parseBnbAmount(QStringLiteral("1")),
                                            chain::Wei(1000000000), chain::BigInt(21000)}};
}

void saveShot(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("CASCALUX_SHOTS_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir)) {
        window.grab().save(dir + QLatin1Char('/') + name);
    }
}

// A label that is missing and one that is hidden both give an empty string, so an empty expected
// message means that none is shown. Visibility is judged relative to the dialog, whether or not
// the dialog itself is on screen.
QString textOf(const QWidget& dialog, const char* name) {
    const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    return label && label->isVisibleTo(&dialog) ? label->text() : QString();
}

// Clears the field first, so the text replaces what was there, then sends one key press per
// character so that the form reacts as it does to a person typing. An empty text just leaves the
// field cleared.
void type(QWidget& dialog, const char* field, const QString& text) {
    auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(field));
    edit->clear();
    QTest::keyClicks(edit, text);
}

} // namespace

class RetiroDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ui::theme::apply(*qApp); }

    // Each row must give its values in the order of these columns. The total and the button are
    // expected separately, because a refused address leaves the total standing while a refused
    // amount turns it into "--".
    void formSaysWhatItRefuses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("addressMessage");
        QTest::addColumn<QString>("amountMessage");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("continuar");
        // An address all in lower case carries no checksum to fail, so the form takes it.
        const QString ok = kChecksummed.toLower();
        // Empty fields are not reported as errors, yet the form cannot go on.
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << ""
                               << "Total: --" << false;
        // The total is the amount plus the fee: 0.5 + 0.000021 = 0.500021.
        QTest::newRow("accepted") << ok << "0.5"
                                  << ""
                                  << ""
                                  << "Total: 0.500021 BNB" << true;
        // Dropping the last character leaves 39 hexadecimal digits instead of 40.
        QTest::newRow("short address")
            << ok.chopped(1) << "0.5"
            << "❌ La dirección debe ser 0x y 40 caracteres hexadecimales."
            << ""
            << "Total: 0.500021 BNB" << false;
        // Differs from kChecksummed only in the case of its first letter, which is enough to break
        // the checksum.
        QTest::newRow("bad checksum")
            << "0x5AAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"
            << "0.5"
            << "❌ La dirección no pasa su verificación de mayúsculas (EIP-55). Cópiala de nuevo."
            << ""
            << "Total: 0.500021 BNB" << false;
        // An address made only of zeros has no letters, so the checksum cannot refuse it and it
        // needs a refusal of its own.
        QTest::newRow("zero") << "0x" + QString(40, QLatin1Char('0')) << "0.5"
                              << "❌ No se puede enviar a la dirección cero."
                              << ""
                              << "Total: 0.500021 BNB" << false;
        QTest::newRow("own") << kOwn << "0.5"
                             << "❌ Es tu propia dirección."
                             << ""
                             << "Total: 0.500021 BNB" << false;
        // The message appears in the same label as the errors, but the button stays enabled.
        QTest::newRow("contract: a warning only")
            << kContract << "0.5"
            << "⚠️ Es la dirección del contrato del juego, "
               "no una billetera. Lo que envíes ahí "
               "no vuelve."
            << ""
            << "Total: 0.500021 BNB" << true;
        // One BNB is 10^18 wei, so a 19th decimal would be a fraction of a wei.
        QTest::newRow("19 decimals") << ok << "0.0000000000000000001"
                                     << ""
                                     << "❌ Escribe un monto en BNB, con hasta 18 decimales."
                                     << "Total: --" << false;
        QTest::newRow("zero amount") << ok << "0"
                                     << ""
                                     << "❌ El monto debe ser mayor que 0."
                                     << "Total: --" << false;
        // 1 BNB is the whole balance, and with the fee it would take 1.000021.
        QTest::newRow("fee does not fit")
            << ok << "1"
            << ""
            << "❌ Tu balance no alcanza para el monto y la comisión de red."
            << "Total: --" << false;
        // 0.999979 + 0.000021 is exactly the balance of 1 BNB: the limit itself is accepted.
        QTest::newRow("exactly the maximum") << ok << "0.999979"
                                             << ""
                                             << ""
                                             << "Total: 1 BNB" << true;
    }

    void formSaysWhatItRefuses() {
        QFETCH(QString, address);
        QFETCH(QString, amount);
        QFETCH(QString, addressMessage);
        QFETCH(QString, amountMessage);
        QFETCH(QString, total);
        QFETCH(bool, continuar);
        // Each row gets a new window and dialog, so no text or message carries over from the row
        // before.
        ShownAppWindow window;
        auto* dialog = new RetirarBnbDialog(&window, formulario());
        dialog->present();
        // The fee comes from the quote and is shown before anything is typed.
        QCOMPARE(textOf(*dialog, "comisionLabel"), QStringLiteral("Comisión de red: 0.000021 BNB"));
        type(*dialog, "destinoField", address);
        type(*dialog, "montoField", amount);
        QCOMPARE(textOf(*dialog, "destinoMensaje"), addressMessage);
        QCOMPARE(textOf(*dialog, "montoMensaje"), amountMessage);
        QCOMPARE(textOf(*dialog, "totalLabel"), total);
        QCOMPARE(dialog->findChild<QPushButton*>("continuarButton")->isEnabled(), continuar);
        // The rows that can continue use either the contract's address or the lower-case
        // kChecksummed, so two expected spellings are enough. Both are typed in lower case and
        // must be shown with their checksum capitals.
        if (continuar) {
            QCOMPARE(textOf(*dialog, "destinoChecksum"),
                     QStringLiteral("Se enviará a: ") +
                         (address == kContract
                              ? QStringLiteral("0xe7f1725E7734CE288F8367e1Bb143E90bb3F0512")
                              : kChecksummed));
        }
    }

    void maximumAsksForEverythingButTheFee() {
        ShownAppWindow window;
        auto* dialog = new RetirarBnbDialog(&window, formulario());
        // The request is started before the clicks and awaited after them. Waiting for it here
        // would block, with nobody left to press the button.
        QCoro::Task<std::optional<RetiroPedido>> asking = dialog->pedir();
        type(*dialog, "destinoField", kChecksummed);
        dialog->findChild<QPushButton*>("maximoButton")->click();
        // The balance of 1 BNB less the fee of 0.000021.
        QCOMPARE(dialog->findChild<QLineEdit*>("montoField")->text(), QStringLiteral("0.999979"));
        QCOMPARE(textOf(*dialog, "totalLabel"), QStringLiteral("Total: 1 BNB"));
        saveShot(window, QStringLiteral("retiro_dialogo.png"));
        dialog->findChild<QPushButton*>("continuarButton")->click();
        const std::optional<RetiroPedido> pedido = QCoro::waitFor(std::move(asking));
        QVERIFY(pedido);
        QCOMPARE(pedido->destination.address, kChecksummed);
        QVERIFY(!pedido->amount); // the order takes the maximum at the fee of the very transfer
    }

    // An amount typed after "Máximo" must replace it: the request then carries that amount instead
    // of the empty one that stands for the maximum.
    void typedAmountIsAskedForAsTyped() {
        ShownAppWindow window;
        auto* dialog = new RetirarBnbDialog(&window, formulario());
        QCoro::Task<std::optional<RetiroPedido>> asking = dialog->pedir();
        type(*dialog, "destinoField", kChecksummed);
        dialog->findChild<QPushButton*>("maximoButton")->click();
        // The comma is taken as a decimal separator, so this must give the same amount as "0.25".
        type(*dialog, "montoField", QStringLiteral("0,25"));
        dialog->findChild<QPushButton*>("continuarButton")->click();
        const std::optional<RetiroPedido> pedido = QCoro::waitFor(std::move(asking));
        QVERIFY(pedido);
        QCOMPARE(pedido->amount, game::parseBnbAmount(QStringLiteral("0.25")));
    }

    // Checks the text first without a dialog, with and without the contract's warning, and then
    // that the dialog shows that same text and answers true to "Enviar".
    void confirmationShowsTheWholeAddressAmountFeeAndTotal() {
        WithdrawalOrder order{kChecksummed, false, *game::parseBnbAmount(QStringLiteral("0.25")),
                              chain::Wei(1000000000), chain::BigInt(21000)};
        // The total is 0.25 + 0.000021 = 0.250021 BNB. The address appears in full, so the user
        // can compare every character.
        const QString expected = QStringLiteral(
            "Vas a enviar 0.25 BNB a esta dirección:\n\n0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"
            "\n\nComisión de red: 0.000021 BNB\nTotal: 0.250021 BNB\n\n⚠️ Revisa la "
            "dirección: "
            "un envío en la Blockchain no se puede deshacer.");
        QCOMPARE(textoConfirmacionRetiro(order), expected);
        order.toGameContract = true;
        // The warning is added at the end and the rest of the text stays as it was.
        QCOMPARE(textoConfirmacionRetiro(order),
                 expected +
                     QStringLiteral("\n\n⚠️ Es la dirección del contrato del juego, no una "
                                    "billetera. Lo que envíes ahí no vuelve."));

        // Back to an ordinary destination, so that the dialog's text can be compared with
        // expected.
        order.toGameContract = false;
        ShownAppWindow window;
        QCoro::Task<bool> asking = confirmarRetiro(&window, order);
        // confirmarRetiro builds its dialog itself, so the test finds it by name. The lookup does
        // not wait: the dialog must already exist when the call returns its task.
        auto* dialog = window.findChild<ui::Dialog*>(QStringLiteral("confirmarRetiroDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>("dialogText")->text(), expected);
        saveShot(window, QStringLiteral("retiro_confirmacion.png"));
        dialog->button(QStringLiteral("Enviar"))->click();
        QVERIFY(QCoro::waitFor(std::move(asking)));
    }

    void resultShowsTheHashToCopy() {
        // "0x" and 64 hexadecimal digits, the length of a transaction hash.
        const QString hash = QStringLiteral("0x") + QString(64, QLatin1Char('a'));
        const WithdrawalOrder order{kChecksummed, false,
                                    *game::parseBnbAmount(QStringLiteral("0.25")),
                                    chain::Wei(1000000000), chain::BigInt(21000)};
        ShownAppWindow window;
        auto* dialog = new RetiroResultadoDialog(
            &window, WithdrawalResult{WithdrawalResult::Outcome::Confirmed, hash, order});
        dialog->present();
        QCOMPARE(dialog->findChild<QLabel*>("dialogText")->text(),
                 QStringLiteral("Enviaste 0.25 BNB a:\n") + kChecksummed);
        // The complete hash is read from the widget's "value" property, so the check does not
        // depend on how the hash is drawn on screen.
        QCOMPARE(dialog->findChild<QLabel*>("hashTransaccion")->property("value").toString(), hash);
        QVERIFY(dialog->findChild<QPushButton*>("copyButton"));
        saveShot(window, QStringLiteral("retiro_resultado.png"));
    }
};

QTEST_MAIN(RetiroDialogsTest)
#include "retiro_dialogs_test.moc"
