/*
 * Holds the Spanish wording of the basket screen as ready-made QString constants, with no logic.
 * The constants are inline, so each source file that includes the header shares one object per
 * text instead of getting its own copy. Adjacent literals join into one string, so line breaks in
 * the source mean nothing and only the written \n\n separates paragraphs.
 */
#pragma once

#include <QString>

// The basket screen's fixed texts.
namespace cascalux::canastas::texts {

inline const QString kTitulo = QStringLiteral("🎮🥚 Cascalux 🥚🎮");
inline const QString kSubtitulo = QStringLiteral("Lista de Canastas");

// The quoted "Finalizado" is the word a red basket shows, and kInstrucciones quotes it too, so a
// change of that label has to reach both texts.
inline const QString kNota = QStringLiteral(
    "⚠️ IMPORTANTE: si la canasta se muestra en rojo y dice \"Finalizado\", puedes entrar, ya "
    "que, las canastas se limpian al entrar por diseño del contrato. No hay servidores para "
    "actualizar en tiempo real.\n\n");

// The rules told to the player here are also figures in code: ten participants and 90 % for the
// winner are kPlayersPerBasket and kPrizePercent in historial_load.cpp, which work out the prize
// shown in the history. Change them together. The text also names the cell colours green, orange
// and red, so it depends on what the screen paints.
inline const QString kInstrucciones = QStringLiteral(
    "🎮Instrucciones Rápidas:\n\n"
    "✅ Las canastas disponibles están en color verde.\n\n"
    "✅ Toca una canasta para actualizar su estado y ver los participantes (las consultas son "
    "gratis).\n\n"
    "✅ Si al tocar se pone de color naranja, es porque el sorteo está en progreso y puedes "
    "entrar.\n\n"
    "✅ Si al tocar se pone de color rojo y dice \"Finalizado\", puede entrar de primero quien "
    "no haya participado en el sorteo anterior.\n\n"
    "✅ Entra en una canasta disponible con tu Hash.\n\n"
    "⚠️ Importante:\n\n"
    "✅ Recuerda tener suficiente BNB para pagar el gas de la red antes de entrar.\n\n"
    "✅ No basta con haber pagado en el Nido, necesitas el número asignado para poder "
    "participar. Si tras varios intentos para recibirlo sin poder entrar, en uno de ellos te "
    "dice que \"participaste en el sorteo anterior o que el Hash ya fue utilizado\", es porque "
    "se logró recibir en la blockchain aunque la app no te dejara entrar en la canasta. Revisa "
    "tu participación en la sección de Eventos del contrato.\n\n"
    "✅ En esta parte hay reembolso para todos si el ganador usó una billetera externa que no "
    "acepta pagos.\n\n"
    "⏱️ Dinámica del sorteo:\n\n"
    "✅ Cada participante recibe una posición representada con un número aleatorio al entrar a "
    "la canasta.\n\n"
    "✅ El ganador no depende del orden de entrada; este se elige de forma aleatoria, segura e "
    "inmutable dentro del contrato inteligente con el Sistema VRF de un Oráculo.\n\n"
    "✅ Inicio automático del sorteo cuando la canasta se llena (si hay 10 participantes).\n\n"
    "🏆 Premio:\n\n"
    "✅ 90% del bote para el ganador.\n\n"
    "✅ 10% para gas de la blockchain y fee del Desarrollador.\n\n"
    "✅ Si ganas el pago llegará a tu billetera en 1-60 minutos (tiempo estimado de la red "
    "EVM).\n\n"
    "🔒 Seguridad:\n\n"
    "✅ El sorteo y la elección del ganador se ejecutan directamente en el contrato "
    "inteligente, con el Sistema VRF de un Oráculo para garantizar seguridad, integridad e "
    "inmutabilidad.\n\n"
    "✅ Tú eres el único dueño y responsable de tu frase, clave y fondos.\n\n");

inline const QString kAvisosTitulo = QStringLiteral("Avisos Importantes");
// The promise that a Hash stays usable while the app and the current wallet are kept is repeated
// in kSalir; the two must agree.
inline const QString kAvisos = QStringLiteral(
    "❗ Si sales puedes usar tu Hash después; siempre que no elimines la app ni cambies la "
    "billetera actual. Si la eliminaste, restaura tu billetera con tus 12 palabras y busca tus "
    "Hashes en la Blockchain desde la pantalla de Nidos.\n\n"
    "⚠️ Sugiero moderación con los clics de consultas a las canastas para que el Nodo no "
    "bloquee tu IP.\n\n"
    "✅ Hay reembolso bajo cierta condición. Lee las instrucciones.\n\n");
// The label of the tick box whose state setNoMostrarMarcado() receives; ticking alone stores
// nothing, as the choice is kept only when entendido() runs.
inline const QString kNoVolverAMostrar = QStringLiteral("No volver a mostrar");
inline const QString kEntendido = QStringLiteral("Entendido");

inline const QString kSalirTitulo = QStringLiteral("¿Quieres salir?");
inline const QString kSalir = QStringLiteral("Recuerda que puedes usar tu Hash más tarde si no "
                                             "eliminas la App ni tu billetera actual.\n\n");

} // namespace cascalux::canastas::texts
