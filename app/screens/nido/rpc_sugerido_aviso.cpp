/*
 * Lays out a notice with a warning, a close button, the suggested endpoint and a button to switch
 * to it. It neither hides itself nor changes the endpoint: both clicks only run the functions
 * handed in by the caller, which decides what follows.
 */
#include "app/screens/nido/rpc_sugerido_aviso.h"

#include "app/ui/boxes.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cascalux::nido {

namespace {

// Wide enough for the page's column at the window's smallest width.
constexpr int kUrlWidth = 360;

} // namespace

RpcSugeridoAviso::RpcSugeridoAviso(const QString& url, const QString& marca,
                                   std::function<void()> cambiar, std::function<void()> cerrar,
                                   QWidget* parent)
    : ui::Box(QStringLiteral("rpcSugeridoAviso"), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QHBoxLayout;
    QLabel* text = ui::fixedText(
        QStringLiteral("⚠️ Tu RPC no responde bien. Este otro respondió mejor en la prueba:"),
        ui::theme::kYellow);
    text->setObjectName(QStringLiteral("rpcSugeridoTexto"));
    heading->addWidget(text, 1);
    QPushButton* close =
        ui::iconButton(QStringLiteral("✕"), QStringLiteral("Cerrar aviso"),
                       QStringLiteral("cerrarRpcSugeridoButton"), ui::theme::kGrey);
    // The notice is the connection's context object, so the function is dropped with the notice
    // and can't run after it is gone.
    connect(close, &QPushButton::clicked, this, std::move(cerrar));
    // The warning wraps on a narrow page; aligning to the top keeps the cross beside its first
    // line.
    heading->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(heading);

    // Mark and URL are shortened as one text, in the middle, so the mark at the front stays
    // visible. The tooltip holds the uncut text.
    QLabel* endpoint = ui::elidedText(marca + QStringLiteral("  ·  ") + url, kUrlWidth);
    endpoint->setObjectName(QStringLiteral("rpcSugeridoUrl"));
    layout->addWidget(endpoint);
    QPushButton* change = ui::theme::filledButton(QStringLiteral("🔀 Cambiar a este RPC"));
    change->setObjectName(QStringLiteral("cambiarRpcSugeridoButton"));
    connect(change, &QPushButton::clicked, this, std::move(cambiar));
    layout->addWidget(change);
}

} // namespace cascalux::nido
