#pragma once

#include "app/screens/nido/bnb_withdrawal.h"

#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace cascalux::nido {

// The confirmation's text: the amount, the whole address in checksum case, fee and total, and
// the game contract's warning when it is the destination.
QString textoConfirmacionRetiro(const WithdrawalOrder& order);

// "💸 Confirmar retiro": true only for "Enviar".
QCoro::Task<bool> confirmarRetiro(QWidget* screen, WithdrawalOrder order);

} // namespace cascalux::nido
