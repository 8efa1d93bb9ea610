#include "app/screens/nido/rpc_settings_panel.h"

#include "app/screens/nido/agregar_rpc_dialog.h"
#include "app/screens/nido/nido_boxes.h"
#include "app/screens/nido/nido_screen_state.h"
#include "app/screens/nido/nido_texts.h"
#include "app/ui/theme.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace cascalux::nido {

namespace {

constexpr int kUrlWidth = 420;

// A URL on one line, cut with an ellipsis when it is longer than the column allows.
QLabel* elidedUrl(const QString& url) {
    QLabel* label = ui::theme::text(QString());
    label->setWordWrap(false);
    label->setText(label->fontMetrics().elidedText(url, Qt::ElideMiddle, kUrlWidth));
    label->setToolTip(url);
    return label;
}

} // namespace

RpcSettingsPanel::RpcSettingsPanel(NidoScreenState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state) {
    setObjectName(QStringLiteral("rpcSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(boxes::fixedHeading(QStringLiteral("Cambiar RPC")));
    layout->addWidget(boxes::fixedText(texts::kAvisoRpc));
    layout->addWidget(chooser());

    QPushButton* add = ui::theme::outlinedButton(QStringLiteral("Agregar RPC"));
    add->setObjectName(QStringLiteral("agregarRpcButton"));
    connect(add, &QPushButton::clicked, this,
            [this] { (new AgregarRpcDialog(this, state_))->present(); });
    layout->addWidget(add);

    if (state_.rpcList().size() > 9) {
        layout->addWidget(boxes::fixedHeading(QStringLiteral("RPCs agregados:")));
        layout->addWidget(addedEndpoints());
    }
    layout->addWidget(boxes::fixedHeading(QStringLiteral("RPC actual")));
    layout->addWidget(currentEndpoint());
}

QWidget* RpcSettingsPanel::chooser() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(boxes::fixedText(QStringLiteral("Elegir RPC"), ui::theme::kYellow));
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("elegirRpc"));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(10);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    combo->view()->setTextElideMode(Qt::ElideMiddle);
    // The wheel scrolls the page; only a deliberate choice switches the endpoint.
    combo->installEventFilter(this);
    for (const RpcEntry& entry : state_.rpcList()) {
        combo->addItem(entry.url, entry.url);
    }
    const auto& selected = state_.selectedRpc();
    combo->setCurrentIndex(selected ? combo->findData(selected->url) : -1);
    QPointer<NidoScreenState> guard(&state_);
    connect(combo, &QComboBox::activated, this, [guard, combo](int index) {
        const QString url = combo->itemData(index).toString();
        if (!guard) {
            return;
        }
        for (const RpcEntry& entry : guard->rpcList()) {
            if (entry.url == url) {
                guard->updateRpc(entry.url, entry.chainId);
                return;
            }
        }
    });
    layout->addWidget(combo, 1);
    return row;
}

bool RpcSettingsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && qobject_cast<QComboBox*>(watched)) {
        // Kept from the chooser and ignored, so the event goes on to the scrolling page.
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* RpcSettingsPanel::addedEndpoints() {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("rpcsAgregados"));
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<NidoScreenState> guard(&state_);
    for (int index = 9; index < state_.rpcList().size(); ++index) {
        auto* row = new QHBoxLayout;
        row->addWidget(elidedUrl(state_.rpcList().at(index).url), 1);
        QPushButton* remove =
            boxes::iconButton(QStringLiteral("✕"), QStringLiteral("Eliminar RPC"),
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
        QLabel* none = boxes::fixedText(QStringLiteral("Ningún RPC seleccionado"));
        none->setObjectName(QStringLiteral("rpcActual"));
        return none;
    }
    QFrame* box = boxes::frame(QStringLiteral("rpcActual"));
    auto* layout = new QVBoxLayout(box);
    QLabel* url = boxes::fixedText(QStringLiteral("URL: ") + selected->url);
    url->setObjectName(QStringLiteral("rpcActualUrl"));
    layout->addWidget(url);
    QLabel* chainId = boxes::fixedText(QStringLiteral("ChainID: ") + selected->chainId);
    chainId->setObjectName(QStringLiteral("rpcActualChainId"));
    layout->addWidget(chainId);
    return box;
}

} // namespace cascalux::nido
