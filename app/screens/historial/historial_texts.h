#pragma once

#include "app/screens/historial/historial_load.h"
#include "app/screens/historial/historial_row.h"

#include <QString>

// The history screen's fixed texts and the texts of its rows, totals and reading.
namespace cascalux::historial::texts {

inline const QString kTitle = QStringLiteral("📜 Mi historial");
inline const QString kCancelar = QStringLiteral("Cancelar");
inline const QString kNoSePudoLeer =
    QStringLiteral("⚠️ No pudimos leer tu historial. Vuelve a abrirlo en un momento.");
inline const QString kVacio = QStringLiteral("Aún no hay movimientos en tu historial. 🐣");

// An amount in BNB, exact and without trailing zeros: "0.02 BNB".
QString bnb(const Wei& wei);

// A row: what happened ("💳 Pago de entrada"), where ("Nido Cripto 1 · Canasta 7 · Número 3"),
// the amount with its sign (empty when none moved), and the block with its date in local time
// ("📦 Bloque 123 · 16/12/2026 05:30").
QString rowTitle(const HistorialRow& row);
QString rowPlace(const HistorialRow& row);
QString rowAmount(const HistorialRow& row);
QString rowBlock(const HistorialRow& row);

// The four totals, one a line.
QString totalsText(const HistorialTotals& totals);

// The reading: the blocks read so far, and how it ended (empty while it reads or when it read
// everything).
QString blocksText(const HistorialLoadStatus& status);
QString endText(const HistorialLoadStatus& status);

} // namespace cascalux::historial::texts
