/*
 * Turns the outcome of a draw's payouts into the single panel the player sees, or none. The cases
 * are tested in order and the first match returns, so each later test can rely on what the earlier
 * ones ruled out.
 */
#include "app/screens/incubadora/payout_message.h"

#include "app/screens/incubadora/draw_logs.h"

namespace cascalux::incubadora {

std::optional<PayoutMessage> payoutMessage(const PagosDelSorteo& pagos) {
    using Tone = PayoutMessage::Tone;
    if (!pagos.hayMensaje()) {
        return std::nullopt;
    }
    if (pagos.soyGanador && pagos.miPagoFallido) {
        return PayoutMessage{
            Tone::Warning, QStringLiteral("⚠️ No se pudo entregar tu premio"),
            QStringLiteral("El contrato no pudo enviar el premio a tu billetera, por lo que el "
                           "sorteo se cerró y se reembolsó a los demás participantes. Esto ocurre "
                           "cuando la billetera rechaza pagos (por ejemplo, si se usó un sistema "
                           "externo a la App).")};
    }
    // Neither a refund nor a failed payment of the player's own is recorded, so the text speaks of
    // the winner's payment in general.
    if (!pagos.reembolsoRecibido && !pagos.miPagoFallido) {
        return PayoutMessage{
            Tone::Warning, QStringLiteral("ℹ️ Pago al ganador no entregado"),
            QStringLiteral("La billetera del ganador rechazó el pago, por lo que el contrato "
                           "reembolsó a los demás participantes. Revisa los Eventos del contrato "
                           "(Reembolsado / PagoFallido) para ver el detalle.")};
    }
    // With no refund here, miPagoFallido must be true, since the test above took the other case;
    // soyGanador is false, or the first one would have matched.
    if (!pagos.reembolsoRecibido) {
        return PayoutMessage{
            Tone::Warning, QStringLiteral("⚠️ No se pudo entregar tu reembolso"),
            QStringLiteral("El premio no pudo entregarse al ganador y el contrato intentó "
                           "reembolsarte, pero tu billetera rechazó el pago. Revisa los Eventos "
                           "del contrato.")};
    }
    // Every path without a refund has returned by now, so reembolsoRecibido holds a value and can
    // be dereferenced.
    return PayoutMessage{
        Tone::Refund, QStringLiteral("💸 Recibiste un reembolso"),
        QStringLiteral("El premio no pudo entregarse al ganador porque su billetera rechazó el "
                       "pago. El contrato te reembolsó ") +
            formatearBnb(*pagos.reembolsoRecibido) + QStringLiteral(" BNB por tu entrada.")};
}

} // namespace cascalux::incubadora
