/*
 * Builds the withdrawal form and turns it into a request. Each change to either text field runs
 * check(), which judges the address, has checkAmount() judge the amount, and from both sets the
 * messages, the total and whether "Continuar" is enabled. The outcome is kept in checked_ and
 * amount_, and pedir() reads them once the dialog has closed with the "Continuar" result. maximum_
 * records that the amount came from "Máximo", in which case the request carries no figure.
 */
#include "app/screens/nido/retirar_bnb_dialog.h"

#include "app/game/bnb_amount.h"
#include "app/ui/accessibility.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace cascalux::nido {

namespace {

// Results the dialog closes with. pedir() takes anything other than kContinuar as leaving, so
// another way out needs no code of its own here.
constexpr int kCancelar = 0;
constexpr int kContinuar = 1;

QString bnb(const Wei& wei) {
    return game::bnbAmountText(wei) + QStringLiteral(" BNB");
}

QLabel* named(QLabel* label, const QString& objectName) {
    label->setObjectName(objectName);
    return label;
}

// The widget starts without a parent; the layout it is added to gives it one. The spoken name is
// set apart from the placeholder, which is just a sample such as "0x...".
QLineEdit* field(const QString& spokenName, const QString& hint, const QString& objectName) {
    auto* edit = new QLineEdit;
    edit->setPlaceholderText(hint);
    edit->setObjectName(objectName);
    ui::setAccessibleText(edit, spokenName);
    return edit;
}

} // namespace

// formulario is moved into formulario_ first, so the body has to read the quote from the member.
// The balance and fee labels are written once here and do not follow later changes of the network
// fee.
RetirarBnbDialog::RetirarBnbDialog(const QWidget* anyWidgetInWindow, RetiroFormulario formulario)
    : ui::Dialog(anyWidgetInWindow)
    , formulario_(std::move(formulario))
    , addressField_(field(QStringLiteral("Dirección de destino"), QStringLiteral("0x..."),
                          QStringLiteral("destinoField")))
    , addressMessage_(
          named(ui::theme::text(QString(), ui::theme::kError), QStringLiteral("destinoMensaje")))
    , destination_(named(ui::theme::text(QString()), QStringLiteral("destinoChecksum")))
    , amountField_(field(QStringLiteral("Monto en BNB"), QStringLiteral("0.0"),
                         QStringLiteral("montoField")))
    , amountMessage_(
          named(ui::theme::text(QString(), ui::theme::kError), QStringLiteral("montoMensaje")))
    , total_(named(ui::theme::text(QString()), QStringLiteral("totalLabel")))
    , continuar_(ui::theme::textButton(QStringLiteral("Continuar"), ui::theme::kGreen)) {
    setObjectName(QStringLiteral("retirarBnbDialog"));
    setTitle(QStringLiteral("💸 Retirar BNB"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui::theme::text(QStringLiteral("Dirección de destino:"), ui::theme::kYellow));
    layout->addWidget(addressField_);
    layout->addWidget(addressMessage_);
    layout->addWidget(destination_);
    layout->addWidget(ui::theme::text(QStringLiteral("Monto en BNB:"), ui::theme::kYellow));
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(amountField_, 1);
    QPushButton* maximo = ui::theme::outlinedButton(QStringLiteral("Máximo"));
    maximo->setObjectName(QStringLiteral("maximoButton"));
    amountRow->addWidget(maximo);
    layout->addLayout(amountRow);
    layout->addWidget(amountMessage_);
    layout->addWidget(
        named(ui::theme::text(QStringLiteral("Balance: ") + bnb(formulario_.quote.balance)),
              QStringLiteral("balanceRetiro")));
    layout->addWidget(
        named(ui::theme::text(QStringLiteral("Comisión de red: ") + bnb(formulario_.quote.fee())),
              QStringLiteral("comisionLabel")));
    layout->addWidget(total_);
    setContent(content);
    addAction(QStringLiteral("Cancelar"), kCancelar, ui::theme::kRed);
    continuar_->setObjectName(QStringLiteral("continuarButton"));
    // Closes with the value pedir() compares against. The button is disabled while either field is
    // refused, so a click finds checked_ accepted and amount_ set.
    connect(continuar_, &QPushButton::clicked, this, [this] { done(kContinuar); });
    addButton(continuar_);

    connect(addressField_, &QLineEdit::textChanged, this, &RetirarBnbDialog::check);
    // textEdited comes from the player's own editing and not from setText, while textChanged comes
    // from both. That is why typing over the amount drops the "Máximo" mark and fillMaximum() can
    // set it.
    connect(amountField_, &QLineEdit::textEdited, this, [this] { maximum_ = false; });
    connect(amountField_, &QLineEdit::textChanged, this, &RetirarBnbDialog::check);
    connect(maximo, &QPushButton::clicked, this, &RetirarBnbDialog::fillMaximum);
    // The fields are still empty and have sent no signal, so this first call is what hides the
    // messages and disables "Continuar".
    check();
}

QCoro::Task<std::optional<RetiroPedido>> RetirarBnbDialog::pedir() {
    // The dialog can be destroyed during the wait. The pointer then turns null and is tested
    // before any member is read.
    const QPointer<RetirarBnbDialog> self(this);
    // The task is started here and awaited below, so that the focus is set while the dialog is
    // showing and not after it has closed.
    QCoro::Task<int> result = open();
    addressField_->setFocus(); // the player pastes the address at once
    const int answer = co_await std::move(result);
    if (answer != kContinuar || !self) {
        co_return std::nullopt;
    }
    // An empty amount in the request stands for "Máximo"; otherwise it is the figure the last
    // check accepted.
    co_return RetiroPedido{self->checked_, self->maximum_ ? std::nullopt : self->amount_};
}

void RetirarBnbDialog::check() {
    checked_ = game::WithdrawalDestination::check(addressField_->text(), formulario_.ownAddress,
                                                  formulario_.contractAddress);
    const bool accepted = checked_.verdict == game::WithdrawalDestination::Verdict::Accepted;
    addressMessage_->setText(checked_.message());
    addressMessage_->setVisible(!addressMessage_->text().isEmpty());
    destination_->setText(accepted ? QStringLiteral("Se enviará a: ") + checked_.address
                                   : QString());
    destination_->setVisible(accepted);

    // This has to run before the total and the button are set, because it also renews amount_,
    // which both of them read.
    const QString amountRefusal = checkAmount();
    amountMessage_->setText(amountRefusal);
    amountMessage_->setVisible(!amountRefusal.isEmpty());
    total_->setText(QStringLiteral("Total: ") +
                    (amount_ ? bnb(*amount_ + formulario_.quote.fee()) : QStringLiteral("--")));
    continuar_->setEnabled(accepted && amount_.has_value());
    // Messages come and go: the panel takes their height.
    place();
}

QString RetirarBnbDialog::checkAmount() {
    // Cleared first, so that each early return below leaves no amount from an earlier text. An
    // empty field gets no message, yet still keeps "Continuar" disabled.
    amount_.reset();
    const QString typed = amountField_->text();
    if (typed.trimmed().isEmpty()) {
        return {};
    }
    const std::optional<Wei> amount = game::parseBnbAmount(typed);
    if (!amount) {
        return QStringLiteral("❌ Escribe un monto en BNB, con hasta 18 decimales.");
    }
    if (*amount == 0) {
        return QStringLiteral("❌ El monto debe ser mayor que 0.");
    }
    // The fee is paid from the same balance. With a balance of 1 BNB and a fee of 0.001, an amount
    // of 0.999 adds up to exactly 1 and passes, while 1 needs 1.001 and is refused.
    if (*amount + formulario_.quote.fee() > formulario_.quote.balance) {
        return QStringLiteral("❌ Tu balance no alcanza para el monto y la comisión de red.");
    }
    amount_ = amount;
    return {};
}

void RetirarBnbDialog::fillMaximum() {
    // Setting the text runs check() through textChanged, so the filled amount passes through the
    // same tests as a typed one. The mark on the next line survives because setText sends no
    // textEdited.
    amountField_->setText(game::bnbAmountText(formulario_.quote.maximum()));
    maximum_ = true;
}

} // namespace cascalux::nido
