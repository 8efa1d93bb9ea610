#include "app/screens/canastas/canastas_screen.h"

#include "app/ui/app_bar.h"
#include "app/ui/boxes.h"
#include "app/ui/content_column.h"
#include "app/ui/scroll_page.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace cascalux::canastas {

namespace {

constexpr int kAbiHeight = 120;

// The ABI text is long: a small read-only box that scrolls shows it whole.
QWidget* abiView(const QString& abiJson) {
    auto* view = new QPlainTextEdit(abiJson);
    view->setReadOnly(true);
    view->setFixedHeight(kAbiHeight);
    return view;
}

} // namespace

CanastasScreen::CanastasScreen(CanastasArgs args, QWidget* parent)
    : QWidget(parent)
    , args_(std::move(args)) {
    setObjectName(QStringLiteral("canastasScreen"));
    auto* page = new ui::ScrollPage;
    const auto addValue = [page](const QString& name, QWidget* value) {
        page->column()->add(ui::fixedText(name + QStringLiteral(":"), ui::theme::kYellow));
        value->setObjectName(name);
        page->column()->add(value);
    };
    addValue(QStringLiteral("rpcUrl"), ui::valueText(args_.rpcUrl));
    addValue(QStringLiteral("contractAddress"), ui::valueText(args_.contractAddress));
    addValue(QStringLiteral("abiJson"), abiView(args_.abiJson));
    addValue(QStringLiteral("publicAddress"), ui::valueText(args_.publicAddress));
    addValue(QStringLiteral("nidoId"), ui::valueText(QString::number(args_.nidoId)));
    addValue(QStringLiteral("userId"), ui::valueText(args_.userId));
    addValue(QStringLiteral("userIdSignature"), ui::valueText(args_.userIdSignature));
    addValue(QStringLiteral("paymentHash"), ui::valueText(args_.paymentHash));
    addValue(QStringLiteral("chainId"), ui::valueText(QString::number(args_.chainId)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ui::AppBar(QStringLiteral("Lista de Canastas")));
    layout->addWidget(page, 1);
}

} // namespace cascalux::canastas
