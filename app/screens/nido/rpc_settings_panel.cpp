/*
 * Builds the endpoint settings block once, in its constructor, from the state's current fields:
 * chooser, check button, add button, added endpoints and the endpoint in use. Nothing here listens
 * for changes, so what it shows is a snapshot that stays right only while the screen replaces the
 * panel after a change. Clicks go the other way, as calls into the state. Those that call it
 * directly hold it through a QPointer, because the slot runs long after construction and the state
 * may be gone by then.
 */
#include "app/screens/nido/rpc_settings_panel.h"

#include "app/screens/nido/agregar_rpc_dialog.h"
#include "app/screens/nido/nido_screen_state.h"
#include "app/screens/nido/nido_texts.h"
#include "app/ui/accessibility.h"
#include "app/ui/box.h"
#include "app/ui/boxes.h"
#include "app/ui/choice_box.h"
#include "app/ui/theme.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace cascalux::nido {

namespace {

// URLs longer than the column allows are cut with an ellipsis.
constexpr int kUrlWidth = 420;

} // namespace

QString chooserItemText(const QString& url, const QString& marca) {
    return marca.isEmpty() ? url : marca + QStringLiteral("  ·  ") + url;
}

RpcSettingsPanel::RpcSettingsPanel(NidoScreenState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state) {
    setObjectName(QStringLiteral("rpcSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui::fixedHeading(QStringLiteral("Cambiar RPC")));
    layout->addWidget(ui::fixedText(texts::kAvisoRpc));
    layout->addWidget(chooser());
    layout->addWidget(probarButton());

    QPushButton* add = ui::theme::outlinedButton(QStringLiteral("Agregar RPC"));
    add->setObjectName(QStringLiteral("agregarRpcButton"));
    connect(add, &QPushButton::clicked, this,
            [this] { (new AgregarRpcDialog(this, state_))->present(); });
    layout->addWidget(add);

    // Positions 0 to 8 get no delete button. A list of 9 shows no section at all; a list of 10
    // shows the heading and one row. The limit must match the first index used in
    // addedEndpoints().
    if (state_.rpcList().size() > 9) {
        layout->addWidget(ui::fixedHeading(QStringLiteral("RPCs agregados:")));
        layout->addWidget(addedEndpoints());
    }
    layout->addWidget(ui::fixedHeading(QStringLiteral("RPC actual")));
    layout->addWidget(currentEndpoint());
}

QWidget* RpcSettingsPanel::chooser() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui::fixedText(QStringLiteral("Elegir RPC"), ui::theme::kYellow));
    auto* combo = new ui::ChoiceBox;
    combo->setObjectName(QStringLiteral("elegirRpc"));
    ui::setAccessibleText(combo, QStringLiteral("Elegir RPC"));
    // Sizes the box by the ten-character minimum instead of its longest item, so a long URL can't
    // widen the panel; the expanding policy then lets it take the space that is left.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(10);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Cutting in the middle keeps both the mark at the front and the end of the URL, where similar
    // endpoints often differ.
    combo->view()->setTextElideMode(Qt::ElideMiddle);
    for (const RpcEntry& entry : state_.rpcList()) {
        // The bare URL travels as item data, since the visible text may start with a mark. Both
        // the preselection and the click handler below compare this data.
        combo->addItem(chooserItemText(entry.url, state_.rpcMarca(entry.url)), entry.url);
    }
    const auto& selected = state_.selectedRpc();
    // Without a selected entry, or when its URL is not in the list, the index is -1 and the box
    // shows no current item rather than the first one.
    combo->setCurrentIndex(selected ? combo->findData(selected->url) : -1);
    // Connected once the current item is set: only the player's choice switches the endpoint.
    QPointer<NidoScreenState> guard(&state_);
    connect(combo, &QComboBox::activated, this, [guard, combo](int index) {
        const QString url = combo->itemData(index).toString();
        if (!guard) {
            return;
        }
        // The entry is searched for again in the state's present list, which supplies the chain ID
        // that belongs to the URL. If the URL is no longer listed, nothing happens.
        for (const RpcEntry& entry : guard->rpcList()) {
            if (entry.url == url) {
                guard->updateRpc(entry.url, entry.chainId);
                // Leaves at once because the call above may change the list this loop is walking.
                return;
            }
        }
    });
    layout->addWidget(combo, 1);
    return row;
}

QPushButton* RpcSettingsPanel::probarButton() {
    // Read once for both the label and the enabled state, so the two agree. While a check runs the
    // button is disabled and can't start a second one.
    const bool probando = state_.probandoRpcs();
    QPushButton* probar = ui::theme::outlinedButton(
        probando ? QStringLiteral("🩺 Probando RPCs…") : QStringLiteral("🩺 Probar RPCs"));
    probar->setObjectName(QStringLiteral("probarRpcsButton"));
    probar->setToolTip(QStringLiteral("Prueba cada RPC de la lista: red, último bloque, "
                                      "eth_getLogs, filtros y latencia"));
    probar->setEnabled(!probando);
    QPointer<NidoScreenState> guard(&state_);
    connect(probar, &QPushButton::clicked, this, [guard] {
        if (guard) {
            guard->probarRpcs();
        }
    });
    return probar;
}

QWidget* RpcSettingsPanel::addedEndpoints() {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("rpcsAgregados"));
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<NidoScreenState> guard(&state_);
    // The index counts from the start of the whole list, not from the first row: with 12 entries
    // the rows carry 9, 10 and 11. Each button captures its number, so the rows must be rebuilt
    // after the list changes or a click would name another entry.
    for (int index = 9; index < state_.rpcList().size(); ++index) {
        auto* row = new QHBoxLayout;
        row->addWidget(ui::elidedText(state_.rpcList().at(index).url, kUrlWidth), 1);
        QPushButton* remove = ui::iconButton(QStringLiteral("✕"), QStringLiteral("Eliminar RPC"),
                                             QStringLiteral("eliminarRpcButton"), ui::theme::kRed);
        connect(remove, &QPushButton::clicked, this, [guard, index] {
            if (guard) {
                guard->eliminarRpc(index);
            }
        });
        row->addWidget(remove);
        layout->addLayout(row);
    }
    return list;
}

QWidget* RpcSettingsPanel::currentEndpoint() {
    const auto& selected = state_.selectedRpc();
    if (!selected) {
        QLabel* none = ui::fixedText(QStringLiteral("Ningún RPC seleccionado"));
        // Same object name as the box below, so a lookup of "rpcActual" finds a widget whether or
        // not an endpoint is selected.
        none->setObjectName(QStringLiteral("rpcActual"));
        return none;
    }
    auto* box = new ui::Box(QStringLiteral("rpcActual"));
    auto* layout = new QVBoxLayout(box);
    QLabel* url = ui::fixedText(QStringLiteral("URL: ") + selected->url);
    url->setObjectName(QStringLiteral("rpcActualUrl"));
    layout->addWidget(url);
    QLabel* chainId = ui::fixedText(QStringLiteral("ChainID: ") + selected->chainId);
    chainId->setObjectName(QStringLiteral("rpcActualChainId"));
    layout->addWidget(chainId);
    return box;
}

} // namespace cascalux::nido
