/*
 * Holds the Spanish wording that the nest screen and its dialogs show, as constants that can be
 * shared by several source files. They are inline, so including this header from many places still
 * gives one object per text, and QStringLiteral lays the characters out at compile time, so no
 * text is built on the heap at start-up. The code picks a constant by name and hands it to a label
 * or a button; PagoPendienteDialog, for instance, takes its title, message and button labels from
 * here. The texts are constant and carry no placeholders, so nothing has to be filled in before
 * showing them.
 */
#pragma once

#include <QString>

// The nest screen's fixed texts.
namespace cascalux::nido::texts {

inline const QString kTitle = QStringLiteral("🥚 Cascalux 🥚");
inline const QString kBienvenida = QStringLiteral("¡Disfruta mi juego blockchain! 🎉");
// The compiler joins adjacent literals with nothing in between, so the space that parts two words
// must stand at the end of one piece or the start of the next: "Deposita " followed by "fondos"
// reads properly only because of that trailing space. Paragraph breaks are the explicit \n\n, and
// a single \n parts the steps.
inline const QString kPasos = QStringLiteral(
    "Sigue estos pasos para comenzar:\n\n1. 🏦 Genera tu billetera blockchain\n2. 💰 Deposita "
    "fondos en tu dirección\n3. 🎮 Elige tu nido cripto\n4. 🏆 Juega y disfruta");
inline const QString kAdvertenciaPalabras = QStringLiteral(
    "⚠️ ADVERTENCIA IMPORTANTE:\n\nCuando generes la billetera guarda muy bien tus 12 palabras "
    "y "
    "clave privada, ya que, si no lo haces, perderás todos tus fondos sin reclamo y nadie te "
    "puede ayudar a recuperarlos.");
// A separate, shorter warning with the same heading as kAdvertenciaPalabras; the heading is
// written out in both, so a new wording has to be applied twice.
inline const QString kAdvertenciaPersonal =
    QStringLiteral("⚠️ ADVERTENCIA IMPORTANTE: esto no es una billetera personal.");
inline const QString kGenerar = QStringLiteral("Generar Billetera Blockchain");
// kInformacion quotes this label and kBuscarHashes word for word, emoji included, to send the
// player to them. Change the quotes together with the labels, or the instructions will name
// something the player cannot find on screen.
inline const QString kRestaurar = QStringLiteral("🔑 Restaurar con mis 12 palabras");

// The desktop notification choice.
inline const QString kNotificaciones =
    QStringLiteral("🔔 Avisarme en el escritorio cuando termine mi sorteo");
inline const QString kNotificacionesDescripcion = QStringLiteral(
    "Si la ventana no está activa cuando se conoce el ganador o un reembolso, el sistema te "
    "muestra una notificación.");

// Offered right after a restore.
inline const QString kRestauradaTitulo = QStringLiteral("✅ Billetera restaurada");
// A yes or no question whose answers are the two labels below it. It speaks of unused hashes only,
// so the player should not be led to expect spent ones back in the nests.
inline const QString kBuscarTrasRestaurar = QStringLiteral(
    "¿Buscar tus Hashes y sorteos en la Blockchain?\n\nTraeremos a sus Nidos los Hashes sin usar "
    "que pagó esta billetera.");
inline const QString kAhoraNo = QStringLiteral("Ahora no");
inline const QString kBuscar = QStringLiteral("🔎 Buscar");

// The number of words named here, in the warnings and in kRestaurar has to agree with what
// RestaurarBilleteraDialog accepts, whose messages also say 12.
inline const QString kRetiroTexto = QStringLiteral(
    "Tienes el control de tus 12 palabras y clave privada. Puedes usar cualquier billetera Web3 "
    "compatible con EVM (como MetaMask, Trust Wallet, etc.) para gestionar tus fondos.\n\n"
    "Importa tu clave privada o frase de recuperación en una billetera segura para retirar tus "
    "fondos cuando lo desees.");
// Tells the player where the words and the key are kept and where rewards arrive. Those are
// statements about the app's behaviour, so a change to wallet storage or to payouts has to be
// reflected in this wording.
inline const QString kRetiroAdvertencia = QStringLiteral(
    "Cascalux no se hace responsable por robo o pérdida de tus 12 palabras, clave privada ni de "
    "los recursos asociados a esta cuenta.\n\n"
    "Tú tienes el control completo de tus activos al guardar tu frase y clave privada. Cascalux "
    "no almacena esta información en ningún lugar, ni en servidores, ni en ningún servicio "
    "externo, todo está en la App de forma local.\n\n"
    "Usa esta dirección para pagar tus entradas a los Nidos y recibirás tu recompensa en esta "
    "misma dirección si ganas.\n\n"
    "Guarda tus ganancias en otra billetera personal para mayor seguridad.\n\n"
    "⚠️ No hay reclamos de ningún tipo.\n\n");

inline const QString kInformacionTitulo = QStringLiteral("⚠️ Información importante");
// The inner quotation marks are typographic ones, which need no escaping inside the literal.
// “HashGenerado” is the contract's event name, the one PaymentHashWait listens for, so it must
// stay untranslated for the player to find it among the contract's events.
inline const QString kInformacion = QStringLiteral(
    "💳 Si ves el mensaje que dice “Sigue en proceso, revísalo en un momento...”, no vuelvas a "
    "intentar pagar. Espera a que la operación sea confirmada por el contrato y recibida por la "
    "aplicación. Si al rato intentas pagar nuevamente, la aplicación te indicará si ya tienes un "
    "Hash disponible.\n\n"
    "🔒 Recuerda que solo podrás usar un Hash no utilizado si no borras los datos de la app ni "
    "la eliminas. Si los perdiste, restaura tu billetera con “🔑 Restaurar con mis 12 palabras” "
    "y recupera sus Hashes sin usar con “🔎 Buscar mis Hashes en la Blockchain”.\n\n"
    "⏳ Algunas operaciones pueden tardar unos momentos en aparecer en la aplicación. Esto puede "
    "depender de la confirmación de la Blockchain, la congestión de la red y la respuesta del "
    "RPC utilizado.\n\n"
    "🔍 Si realizaste un pago y todavía no aparece confirmado en la aplicación, puedes "
    "comprobarlo directamente en el área de eventos del contrato. Busca el evento “HashGenerado” "
    "para verificar si tu Hash ya fue confirmado.\n\n"
    "🌐 Si la aplicación tarda demasiado en actualizar la información o presenta problemas de "
    "conexión, puede ser debido al RPC seleccionado. Puedes intentar utilizar otro RPC "
    "disponible.\n\n"
    "⚠️ Un problema, retraso o fallo temporal del RPC no significa necesariamente que tu pago "
    "se "
    "haya perdido. Las operaciones confirmadas permanecen registradas en la Blockchain para "
    "siempre.\n\n"
    "🔄 Si tienes dudas sobre el estado de una operación, evita repetir el pago inmediatamente. "
    "Primero espera unos momentos y verifica si la operación ya fue procesada.\n\n"
    "🔒 Nunca compartas tu frase de recuperación ni tu clave privada. Quien tenga acceso a ellas "
    "puede controlar tu billetera y sus fondos.");

inline const QString kMiHistorial = QStringLiteral("📜 Mi historial");
inline const QString kBuscarHashes = QStringLiteral("🔎 Buscar mis Hashes en la Blockchain");

inline const QString kAvisoRpc = QStringLiteral(
    "⚠️ AVISO IMPORTANTE: la lista de RPCs oficiales de la BNB Chain no garantiza que siempre "
    "estén disponibles ni que no te puedan bloquear la IP. Si alguno falla o no está disponible, "
    "considera agregar uno tuyo o ajeno bajo tu propia responsabilidad.");

// The payment left and its hash has not shown up yet.
inline const QString kPagoPendienteTitulo = QStringLiteral("Pago enviado");
// Tells the player not to pay again, because a payment without a visible hash may still be
// confirmed; a second one would spend the price twice.
inline const QString kPagoPendiente = QStringLiteral(
    "⏳ Tu pago fue enviado y aún no vemos su confirmación. No vuelvas a pagar: lo revisaremos "
    "y te avisaremos cuando llegue tu Hash.");
inline const QString kHashTransaccion = QStringLiteral("Hash de la transacción:");
inline const QString kCopiarHashTransaccion = QStringLiteral("Copiar Hash de la transacción");
// Label of the button that closes PagoPendienteDialog without asking for a copy.
inline const QString kEntendido = QStringLiteral("Entendido");
// The payment hash is in hand but the secure store refused it.
inline const QString kHashSinGuardar =
    QStringLiteral("⚠️ No pudimos guardar este Hash en el almacén seguro. Cópialo ahora; "
                   "volveremos a intentarlo.");

} // namespace cascalux::nido::texts
