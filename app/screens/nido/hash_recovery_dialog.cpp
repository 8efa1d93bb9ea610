/*
 * Shows a HashRecovery to the player and turns its status into texts. The constructor builds the
 * widgets and ties changed() to render(), which redraws everything from the search's current
 * status, so the dialog keeps no counts of its own. "Cancelar" just asks the search to stop; the
 * changed() that follows makes render() swap the progress view for the result and "Cerrar".
 * seguir() presents the dialog and resumes on its finished signal.
 */
#include "app/screens/nido/hash_recovery_dialog.h"

#include "app/ui/progress_bar.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace cascalux::nido {

namespace {

using Stage = HashRecoveryStatus::Stage;

// The bar takes whole steps, so the 0 to 1 fraction is scaled: 0.256 becomes step 256.
constexpr int kBarSteps = 1000;

QLabel* named(QLabel* label, const QString& objectName) {
    label->setObjectName(objectName);
    return label;
}

QString hashCount(int count) {
    return count == 1 ? QStringLiteral("1 Hash") : QStringLiteral("%1 Hashes").arg(count);
}

// The map is walked in key order and has entries just for nests that gained a hash. With 2 for
// nest 1 and 1 for nest 3, the text says "3 Hashes", then gives a line for nest 1 and one for nest
// 3.
QString countPerNest(const HashRecoveryStatus& status) {
    if (status.recoveredTotal() == 0) {
        return QStringLiteral("No encontramos Hashes sin usar.");
    }
    QString text =
        QStringLiteral("✅ Recuperamos %1 sin usar:").arg(hashCount(status.recoveredTotal()));
    for (auto it = status.recovered.begin(); it != status.recovered.end(); ++it) {
        text += QStringLiteral("\nNido Cripto %1: %2").arg(it.key()).arg(it.value());
    }
    return text;
}

} // namespace

// The switch has no default, so a compiler can warn when a new stage is not handled; Failed breaks
// out to the final return.
QString hashRecoveryTitle(const HashRecoveryStatus& status) {
    switch (status.stage) {
    case Stage::Searching:
        return QStringLiteral("🔎 Buscando tus Hashes");
    case Stage::Done:
        return QStringLiteral("🔎 Búsqueda terminada");
    case Stage::Cancelled:
        return QStringLiteral("🛑 Búsqueda cancelada");
    case Stage::Failed:
        break;
    }
    return QStringLiteral("⚠️ Búsqueda interrumpida");
}

// The text has three forms: latest block unknown, known but no range finished, and partly or fully
// searched. With blocks 100 to 900 and 600 reached, the last one reads "600 – 900 de 100 – 900",
// as the walk goes downwards.
QString hashRecoveryBlocksText(const HashRecoveryStatus& status) {
    if (!status.lastBlock) {
        return QStringLiteral("📦 Consultando el último bloque...");
    }
    const QString all = QStringLiteral("%1 – %2").arg(status.firstBlock).arg(*status.lastBlock);
    if (!status.reachedBlock) {
        return QStringLiteral("📦 Bloques por revisar: %1").arg(all);
    }
    return QStringLiteral("📦 Bloques revisados: %1 – %2 de %3")
        .arg(*status.reachedBlock)
        .arg(*status.lastBlock)
        .arg(all);
}

// The count comes first even after a failure or a cancel, because hashes already found stay in
// their lists. The warnings are independent of one another, so several can follow it.
QString hashRecoveryResultText(const HashRecoveryStatus& status) {
    QStringList paragraphs{countPerNest(status)};
    if (status.stage == Stage::Failed) {
        paragraphs << (status.logsRefused
                           ? QStringLiteral(
                                 "⚠️ Este RPC no permite buscar Eventos del contrato. "
                                 "Elige otro RPC y vuelve a buscar.")
                           : QStringLiteral("⚠️ El RPC no respondió y la búsqueda se detuvo. "
                                            "Vuelve a buscar en un momento o usa otro RPC."));
    }
    if (status.unchecked > 0) {
        paragraphs << QStringLiteral("⚠️ No pudimos verificar %1 con la Blockchain. "
                                     "Vuelve a buscar en un momento.")
                          .arg(hashCount(status.unchecked));
    }
    if (status.unsaved) {
        paragraphs << QStringLiteral(
            "⚠️ No pudimos guardar algunos Hashes en el almacén seguro; "
            "volveremos a intentarlo.");
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

HashRecoveryDialog::HashRecoveryDialog(const QWidget* anyWidgetInWindow, HashRecovery& recovery)
    : ui::Dialog(anyWidgetInWindow)
    , recovery_(&recovery)
    , bar_(ui::progressBar(QStringLiteral("busquedaProgreso"), kBarSteps))
    , blocks_(named(ui::theme::text(QString()), QStringLiteral("busquedaBloques")))
    , found_(named(ui::theme::text(QString()), QStringLiteral("busquedaEncontrados")))
    , result_(named(ui::theme::text(QString()), QStringLiteral("busquedaResultado")))
    , cancelar_(ui::theme::textButton(QStringLiteral("Cancelar"), ui::theme::kRed))
    , cerrar_(addAction(QStringLiteral("Cerrar"), 0, ui::theme::kWhite)) {
    setObjectName(QStringLiteral("busquedaHashesDialog"));
    setDismissable(false);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(bar_);
    layout->addWidget(blocks_);
    layout->addWidget(found_);
    layout->addWidget(result_);
    setContent(content);
    addButton(cancelar_);
    // The pointer turns null when the search is destroyed, so a late click does nothing. The
    // dialog is not closed here: the player still gets to see the result.
    connect(cancelar_, &QPushButton::clicked, this, [this] {
        if (recovery_) {
            recovery_->cancel();
        }
    });
    // With the dialog as the receiver, these connections vanish with it, and a search that
    // outlives the dialog does not call into it.
    connect(&recovery, &HashRecovery::changed, this, &HashRecoveryDialog::render);
    // The screen that owns the search has gone: nothing is left to follow.
    connect(&recovery, &QObject::destroyed, this, [this] { done(kDismissed); });
    // The first render hides "Cerrar" while the search runs, and shows the result at once if it
    // had already ended.
    render();
}

// The end of the search does not complete this wait; the dialog has to finish, by "Cerrar" or
// because the search was destroyed.
QCoro::Task<> HashRecoveryDialog::seguir() {
    present();
    co_await qCoro(this, &Dialog::finished);
}

void HashRecoveryDialog::render() {
    if (!recovery_) {
        return;
    }
    const HashRecoveryStatus& status = recovery_->status();
    setTitle(hashRecoveryTitle(status));
    // The cast drops the fraction, so 0.9999 gives 999 and the bar is full just when the share
    // reaches 1.
    bar_->setValue(int(status.fraction() * kBarSteps));
    blocks_->setText(hashRecoveryBlocksText(status));
    found_->setText(QStringLiteral("🔑 Hashes encontrados: %1").arg(status.recoveredTotal()));
    // The count and "Cancelar" belong to a running search, the result and "Cerrar" to an ended
    // one; both pairs switch on the same test, so they are not shown together.
    found_->setVisible(!status.ended());
    result_->setText(status.ended() ? hashRecoveryResultText(status) : QString());
    result_->setVisible(status.ended());
    cancelar_->setVisible(!status.ended());
    cerrar_->setVisible(status.ended());
    // This comes last because the texts and visibility set above can change the size the dialog
    // needs.
    place();
}

} // namespace cascalux::nido
