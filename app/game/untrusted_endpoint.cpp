/*
 * Pairs the chain client's certificate-refusal text with the player's Spanish notice, as a row
 * that a failure table can match against.
 */
#include "app/game/untrusted_endpoint.h"

#include "platform/chain/chain_error.h"

namespace cascalux::game {

const QString kUntrustedEndpointNotice = QStringLiteral(
    "🔒 El RPC no presentó un certificado de seguridad válido, así que no le enviamos nada. "
    "Revisa la dirección del RPC o cambia de RPC.");

FailureRow untrustedEndpointRow() {
    return {{QLatin1String(chain::untrustedCertificateNeedle)}, kUntrustedEndpointNotice};
}

} // namespace cascalux::game
