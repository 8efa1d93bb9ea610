/*
 * Turns the text of a failed basket entry into the title, message and colour that the player sees.
 * The rows are searched from the top and the first match wins, so their order decides what is told
 * when a text fits several. The last row is the fallback, and the entry flow also borrows its
 * title and colour for refusals to sign, with the refusal's own text as the message.
 */
#include "app/screens/canastas/canastas_entry_error.h"

#include "app/game/failure_table.h"
#include "app/game/untrusted_endpoint.h"
#include "app/ui/theme.h"

namespace cascalux::canastas {

const QList<CanastasEntryError>& CanastasEntryError::table() {
    using ui::theme::kBlue;
    using ui::theme::kLightBlue;
    // Built once, on the first call, and kept for the rest of the run, so references to its rows
    // stay valid. Needles are written in lower case, the form in which they are compared. A new
    // row belongs above the last one, which must stay the one without needles.
    static const QList<CanastasEntryError> rows{
        {game::untrustedEndpointRow().needles, QStringLiteral("Conexión no segura"),
         game::kUntrustedEndpointNotice, kLightBlue},
        {{QStringLiteral("insufficient funds"), QStringLiteral("insufficient funds for gas")},
         QStringLiteral("Saldo insuficiente"),
         QStringLiteral("⛽ Tu billetera no tiene suficiente BNB para cubrir el gas de esta "
                        "operación.\n\n💰 Deposita un poco más de BNB y vuelve a intentarlo."),
         kBlue},
        {{QStringLiteral("rate limit"), QStringLiteral("too many requests"),
          QStringLiteral("limit exceeded"), QStringLiteral("-32005")},
         QStringLiteral("RPC ocupado"),
         QStringLiteral("📡 El nodo RPC rechazó temporalmente la consulta porque alcanzó su "
                        "límite de solicitudes.\n\nTu Hash no se pierde. Espera unos segundos o "
                        "cambia de RPC y vuelve a intentarlo."),
         kBlue},
        {{QStringLiteral("hash ya utilizado")},
         QStringLiteral("Hash ya utilizado"),
         QStringLiteral(
             "⚠️ Este Hash ya fue utilizado.\n\nRegresa al Nido para obtener un Hash "
             "disponible y realiza una nueva entrada."),
         kBlue},
        {{QStringLiteral("hash no corresponde al nido")},
         QStringLiteral("Hash incorrecto"),
         QStringLiteral("⚠️ Este Hash no corresponde a este Nido.\n\nRegresa al Nido y utiliza "
                        "el Hash correspondiente."),
         kBlue},
        {{QStringLiteral("hash no pertenece al remitente")},
         QStringLiteral("Hash no válido"),
         QStringLiteral("⚠️ Este Hash no pertenece a esta billetera."),
         kBlue},
        {{QStringLiteral("firma no validada")},
         QStringLiteral("Firma no válida"),
         QStringLiteral("⚠️ La firma de tu billetera no pudo ser validada por el contrato."),
         kBlue},
        {{QStringLiteral("connection reset"), QStringLiteral("socketexception"),
          QStringLiteral("connection closed"), QStringLiteral("network")},
         QStringLiteral("Problema de conexión:"),
         QStringLiteral(
             "📡 No se pudo completar la comunicación con la Blockchain.\n\n⚠️ Revisa "
             "tu conexión a Internet o verifica que tu RPC está correcto."),
         kLightBlue},
        {{QStringLiteral("fue revertida")},
         QStringLiteral("Entrada no registrada"),
         QStringLiteral(
             "⚠️ La transacción fue revertida en el contrato. Se cobró el gas, pero la "
             "entrada no fue registrada. Tu Hash sigue disponible: vuelve a "
             "intentarlo."),
         kBlue},
        {{},
         QStringLiteral("Error en la operación"),
         QStringLiteral("⚠️ No se pudo completar la operación porque ocurrió un error que la "
                        "aplicación no pudo identificar.\n\n🔄 Revisa las Instrucciones Rápidas, "
                        "verifica tu conexión a Internet, RPC, Hash válido y tu saldo de BNB, y "
                        "vuelve a intentarlo.\n\nSi el problema continúa, revisa los Eventos del "
                        "contrato para comprobar si la entrada llegó a la Blockchain."),
         kBlue},
    };
    return rows;
}

// For example, a text with both "too many requests" and "network" that the first row does not
// match is told as "RPC ocupado", because that row stands above the connection one.
const CanastasEntryError& CanastasEntryError::forFailure(const QString& failureText) {
    const QList<CanastasEntryError>& rows = table();
    if (const CanastasEntryError* row = game::firstMatchingRow(rows, failureText)) {
        return *row;
    }
    // Reached when no needle matched. The table is never empty, so last() has a row to return,
    // whatever the text, an empty one included.
    return rows.last();
}

} // namespace cascalux::canastas
