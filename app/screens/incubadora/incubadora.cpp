#include "app/screens/incubadora/incubadora.h"

#include "app/screens/incubadora/incubadora_state.h"
#include "app/screens/incubadora/payout_message.h"
#include "app/screens/nido/nido_screen_state.h"
#include "app/ui/content_column.h"
#include "app/ui/navigation_stack.h"
#include "app/ui/scroll_page.h"
#include "app/ui/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace cascalux::incubadora {

namespace {

QString numberText(const BigInt& number) {
    return QString::fromStdString(number.str());
}

QString shortAddress(const QString& address) {
    return nido::NidoScreenState::shortText(address);
}

QStringList mainBlock(const IncubadoraState& state) {
    if (state.faseEnviandoHuevos()) {
        return {QStringLiteral("⏱️ Cargando huevos en la incubadora: ") +
                    formatDurationHMS(state.tiempoRestante()),
                QStringLiteral("Sorteo seguro, íntegro e inmutable con el Sistema VRF de un "
                               "Oráculo. Revisa el contrato en la blockchain.")};
    }
    if (state.faseAbriendoHuevo()) {
        return {QStringLiteral("🕵️ Buscando huevo ganador: ") +
                formatDurationHMS(state.tiempoRestante())};
    }
    if (state.mostrarGanador()) {
        return {QStringLiteral("🙏 ¡Gracias por participar!")};
    }
    if (!state.temporizadoresFinalizados() || state.ganadorRecibido()) {
        QStringList lines{QStringLiteral("Participantes ") + numberText(state.participantes()) +
                          QStringLiteral("/10")};
        if (state.segundosProximaActualizacion() > 0 && state.pollingActivo()) {
            lines.append(QStringLiteral("Próxima actualización en %1s")
                             .arg(state.segundosProximaActualizacion()));
        }
        return lines;
    }
    return {QStringLiteral("⏳ Esperando evento del ganador..."),
            QStringLiteral("La blockchain todavía no ha reflejado el evento en el nodo.")};
}

QStringList statusBlock(const IncubadoraState& state) {
    if (!state.sorteoIniciado() || state.mostrarGanador()) {
        return {};
    }
    if (state.ganadorRecibido() && state.numeroGanador() > 0 &&
        !state.direccionGanador().isEmpty()) {
        return {QStringLiteral("El ganador fue el Nº ") + numberText(state.numeroGanador()),
                shortAddress(state.direccionGanador())};
    }
    return {QStringLiteral("⏳ Esperando evento del ganador...")};
}

QStringList payoutBlock(const IncubadoraState& state) {
    const std::optional<PayoutMessage> message = payoutMessage(state.pagos());
    if (!message) {
        return {};
    }
    return {message->title, message->text};
}

QStringList cardBlock(const IncubadoraState& state) {
    if (!state.mostrarGanador()) {
        return {QStringLiteral("🎯 TU NÚMERO"), QString::number(state.miNumero())};
    }
    return {QStringLiteral("🏆 GANADOR"),
            numberText(state.numeroGanador()),
            shortAddress(state.direccionGanador()),
            QStringLiteral("¡FELICIDADES!"),
            QStringLiteral("🧹 Limpiando incubadora..."),
            QStringLiteral("Saliendo en %1 segundos").arg(state.segundosSalida())};
}

} // namespace

QString formatDurationHMS(std::chrono::seconds duration) {
    const qint64 total = duration.count();
    return QStringLiteral("%1:%2")
        .arg((total / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

QStringList incubadoraLines(const IncubadoraState& state) {
    return mainBlock(state) + statusBlock(state) + payoutBlock(state) + cardBlock(state);
}

Incubadora::Incubadora(IncubadoraArgs args, QWidget* parent)
    : Incubadora(std::move(args), IncubadoraDependencies::forApp(), parent) {
}

Incubadora::Incubadora(IncubadoraArgs args, IncubadoraDependencies dependencies, QWidget* parent)
    : QWidget(parent)
    , nidoScreen_(dependencies.nidoScreen)
    , lines_(ui::theme::text(QString())) {
    setObjectName(QStringLiteral("incubadora"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui::theme::heading(QStringLiteral("🥚 Cascalux 🥚")));
    auto* subtitle = ui::theme::text(
        QStringLiteral("Nido %1 - Canasta %2").arg(args.nidoId).arg(args.canastaId));
    subtitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(subtitle);
    auto* page = new ui::ScrollPage(this);
    lines_->setObjectName(QStringLiteral("incubadoraLines"));
    lines_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    page->column()->add(lines_);
    layout->addWidget(page, 1);

    state_ = std::make_unique<IncubadoraState>(std::move(args), *this, std::move(dependencies));
    connect(state_.get(), &IncubadoraState::changed, this, &Incubadora::render);
    state_->start();
    render();
}

Incubadora::~Incubadora() {
    disconnect(state_.get(), nullptr, this, nullptr);
    state_.reset();
}

void Incubadora::volverAlNido() {
    if (ui::NavigationStack* stack = ui::NavigationStack::of(this)) {
        stack->replaceAll(nidoScreen_());
    }
}

void Incubadora::render() {
    lines_->setText(incubadoraLines(*state_).join(u'\n'));
}

} // namespace cascalux::incubadora
