/*
 * Draws the main screen of the game and carries traffic between its widgets and NidoScreenState. A
 * click calls a method of the state, the state changes and emits changed, and render reads the
 * whole state again into the widgets; no widget is the source of a value. In the other direction
 * the state asks and notifies through the NidoView overrides, which are mostly passed on to
 * dialogs_. Parts that vary in shape live in Sections, each rebuilt when a list of strings
 * describing it differs from the last one. The body has to be built before the first render,
 * because render uses the buttons and section layouts without checking them.
 */
#include "app/screens/nido/nido_screen.h"

#include "app/game/balance_text.h"
#include "app/game/explorer_urls.h"
#include "app/game/short_text.h"
#include "app/resources/reglas_juego/reglas_juego_dialog.h"
#include "app/screens/nido/nido_screen_state.h"
#include "app/screens/nido/nido_sections.h"
#include "app/screens/nido/nido_texts.h"
#include "app/screens/nido/rpc_settings_panel.h"
#include "app/screens/nido/rpc_sugerido_aviso.h"
#include "app/screens/nido/sorteo_en_curso_card.h"
#include "app/ui/app_bar.h"
#include "app/ui/boxes.h"
#include "app/ui/clipboard.h"
#include "app/ui/content_column.h"
#include "app/ui/dialog.h"
#include "app/ui/dialogs.h"
#include "app/ui/explorer_link.h"
#include "app/ui/footer/footer.h"
#include "app/ui/keyboard_focus.h"
#include "app/ui/notices.h"
#include "app/ui/scroll_page.h"
#include "app/ui/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace cascalux::nido {

namespace {

// Hands the same label back, so that it can be aligned inside the addWidget call that places it.
QLabel* centred(QLabel* label) {
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QPushButton* named(QPushButton* button, const QString& objectName) {
    button->setObjectName(objectName);
    return button;
}

// A yellow button in the app's own style, which greys it while disabled.
QPushButton* filled(const QString& text, const QString& objectName) {
    // Created without a parent; the layout it is added to gives it one, and with it an owner.
    auto* button = named(new QPushButton(text), objectName);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// Fixed notation with three decimals: "Nido Cripto 2" and 0.05 give "Nido Cripto 2 (0.050 BNB)". A
// price below 0.0005 reads as 0.000. The second arg works on the result of the first, so a name
// must not itself contain a marker such as %2.
QString nidoButtonText(const QString& name, double priceBnb) {
    return QStringLiteral("%1 (%2 BNB)").arg(name).arg(priceBnb, 0, 'f', 3);
}

NidoScreen::NidoScreen(QWidget* parent)
    : NidoScreen(NidoDependencies::forApp(), parent) {
}

// Members are initialised in the order the class declares them, whatever the order written here.
// dialogs_ comes before state_, so canastasScreen is read before the dependencies are moved away.
// The state receives this object as its view while the widgets do not exist yet, which is why its
// work begins with start, further down, and not with its construction.
NidoScreen::NidoScreen(NidoDependencies dependencies, QWidget* parent)
    : QWidget(parent)
    , dialogs_(this, dependencies.canastasScreen)
    , state_(std::make_unique<NidoScreenState>(*this, std::move(dependencies)))
    , appBar_(new ui::AppBar(texts::kTitle, this))
    , appBarBlock_(new QWidget)
    , balanceLabel_(ui::theme::text(QString()))
    , contractLabel_(ui::theme::text(QString()))
    , page_(new ui::ScrollPage(this)) {
    setObjectName(QStringLiteral("nidoScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar_);
    // Above the page, so that it is seen wherever the page is scrolled.
    sugerenciaSection_.layout = new QVBoxLayout;
    // The section is only an empty layout here; renderSection puts the notice or a hidden
    // placeholder in it.
    sugerenciaSection_.layout->setContentsMargins(16, 8, 16, 0);
    layout->addLayout(sugerenciaSection_.layout);
    layout->addWidget(page_, 1);

    // The app bar's lower block: the balance row and the contract row.
    auto* block = new QVBoxLayout(appBarBlock_);
    // Called without an address, so the read falls back to the wallet's own. The task is dropped:
    // a QCoro task starts when it is called and runs on with nobody awaiting it.
    block->addLayout(ui::balanceRow(balanceLabel_, [this] { state_->fetchBalance(); }));
    auto* contractRow = new QHBoxLayout;
    contractRow->addStretch();
    contractLabel_->setObjectName(QStringLiteral("contractLabel"));
    contractLabel_->setWordWrap(false);
    contractRow->addWidget(contractLabel_);
    QPushButton* copy = ui::iconButton(QStringLiteral("📋"), QStringLiteral("Copiar contrato"),
                                       QStringLiteral("copiarContratoButton"));
    // The full address is read from the state at the click; the label beside the button shows only
    // a shortened one.
    connect(copy, &QPushButton::clicked, this, [this] {
        ui::copyWithNotice(this, state_->contractAddress(),
                           QStringLiteral("Contrato copiado al portapapeles"));
    });
    contractRow->addWidget(copy);
    ui::addExplorerLink(contractRow,
                        game::ExplorerUrls::ofBuild().address(state_->contractAddress()),
                        ui::ExplorerLink::Form::Compact);
    contractRow->addStretch();
    block->addLayout(contractRow);
    appBar_->setBottom(appBarBlock_);

    // buildBody assigns the buttons, the checkbox and three of the section layouts. render
    // dereferences them all, so this has to stay ahead of it.
    page_->column()->add(buildBody());
    // What start sets at once shows in the one render below, and what comes later through
    // changed.
    state_->start();
    connect(state_.get(), &NidoScreenState::changed, this, &NidoScreen::render);
    render();
}

NidoScreen::~NidoScreen() {
    // The state ends while the view is still whole, and nothing it signals on its way out
    // reaches the view. A progress dialog lives on the window: it goes with the screen.
    disconnect(state_.get(), nullptr, this, nullptr);
    // Reset in the body and not left to member destruction: here the overrides of NidoView and the
    // members declared after state_ still exist. From this line on state_ is null, so nothing
    // below may use it.
    state_.reset();
    dialogs_.closeProgress();
}

void NidoScreen::showNotice(const QString& text, std::chrono::milliseconds duration) {
    ui::showNotice(this, text, duration);
}

// Only an explicit Yes gives true; any other answer keeps the endpoint. The url is taken by value
// because this is a coroutine: its own copy lives in the frame while the dialog is open, where a
// reference could dangle.
QCoro::Task<bool> NidoScreen::confirmarEliminacionRpc(QString url) {
    ui::Confirmation question;
    question.title = QStringLiteral("Confirmar eliminación");
    question.text = QStringLiteral("¿Seguro que deseas eliminar este RPC?\n\n") + url;
    question.noLabel = QStringLiteral("Cancelar");
    question.noColour = ui::theme::kGrey;
    question.yesLabel = QStringLiteral("Eliminar");
    question.yesColour = ui::theme::kRed;
    question.objectName = QStringLiteral("confirmarEliminacionDialog");
    co_return co_await ui::askConfirmation(this, question) == ui::DialogAnswer::Yes;
}

void NidoScreen::showProgress(NidoProgress progress) {
    dialogs_.showProgress(progress);
}

void NidoScreen::closeProgress() {
    dialogs_.closeProgress();
}

// This and the similar methods below are not coroutines themselves. They return the task of
// dialogs_ as it is, so an exception or a result reaches the state's co_await directly, and string
// arguments are moved along instead of copied.
QCoro::Task<OpcionNido> NidoScreen::mostrarOpcionesNido(QString nombre, bool hayHash) {
    return dialogs_.mostrarOpcionesNido(std::move(nombre), hayHash);
}

QCoro::Task<bool> NidoScreen::confirmarPago(QString nombre, double precioBnb) {
    return dialogs_.confirmarPago(std::move(nombre), precioBnb);
}

QCoro::Task<std::optional<QString>> NidoScreen::ingresarHash(QString inicial) {
    return dialogs_.ingresarHash(std::move(inicial));
}

QCoro::Task<bool> NidoScreen::mostrarPagoConfirmado(QString paymentHash, bool saved,
                                                    QString transactionHash) {
    return dialogs_.mostrarPagoConfirmado(std::move(paymentHash), saved,
                                          std::move(transactionHash));
}

QCoro::Task<> NidoScreen::mostrarPagoPendiente(QString transactionHash) {
    return dialogs_.mostrarPagoPendiente(std::move(transactionHash));
}

void NidoScreen::copyToClipboard(const QString& text) {
    dialogs_.copyToClipboard(text);
}

void NidoScreen::abrirCanastas(const canastas::CanastasArgs& args) {
    dialogs_.abrirCanastas(args);
}

void NidoScreen::abrirIncubadora(const incubadora::IncubadoraArgs& args) {
    dialogs_.abrirIncubadora(args);
}

void NidoScreen::abrirHistorial(const historial::HistorialArgs& args,
                                const historial::HistorialDependencies& dependencies) {
    dialogs_.abrirHistorial(args, dependencies);
}

// The search is passed by reference through the whole wait, so the caller has to keep it alive
// until the returned task ends.
QCoro::Task<> NidoScreen::seguirBusquedaHashes(HashRecovery& recovery) {
    return dialogs_.seguirBusquedaHashes(recovery);
}

QCoro::Task<std::optional<QString>> NidoScreen::pedirFraseRecuperacion() {
    return dialogs_.pedirFraseRecuperacion();
}

QCoro::Task<bool> NidoScreen::ofrecerBusquedaTrasRestaurar() {
    return dialogs_.ofrecerBusquedaTrasRestaurar();
}

QCoro::Task<std::optional<RetiroPedido>> NidoScreen::pedirRetiro(RetiroFormulario formulario) {
    return dialogs_.pedirRetiro(std::move(formulario));
}

QCoro::Task<bool> NidoScreen::confirmarRetiro(WithdrawalOrder order) {
    return dialogs_.confirmarRetiro(std::move(order));
}

QCoro::Task<> NidoScreen::mostrarRetiro(WithdrawalResult result) {
    return dialogs_.mostrarRetiro(std::move(result));
}

// Runs in full on each change of the state. Labels and buttons are simply set again, while the
// costly parts go through renderSection, which returns early when nothing they show is different.
// A new value in the state therefore needs no signal of its own, only a line here or an entry in a
// section's list.
void NidoScreen::render() {
    renderAppBar();
    renderSorteosEnCurso();
    // Generating needs a finished load as well as no wallet. While the stored record is being read
    // hasWallet may still be false, and a click then would ask for a new wallet before the old one
    // had been found.
    generateButton_->setEnabled(!state_->hasWallet() && !state_->isLoading());
    restaurarButton_->setVisible(state_->ofreceRestaurar());
    for (int nido = 1; nido <= 3; ++nido) {
        // Nests count from 1 and the array from 0, so nest 3 is at index 2. A price not read yet
        // falls back to 0.0 and the label shows 0.000 BNB until it arrives.
        QPushButton* button = nidoButtons_.at(nido - 1);
        button->setText(nidoButtonText(QStringLiteral("Nido Cripto %1").arg(nido),
                                       state_->preciosVisuales().value(nido, 0.0)));
        button->setEnabled(state_->hasWallet());
    }
    // Also off while a search is running, so that a second one cannot be started from this button.
    buscarHashesButton_->setEnabled(state_->hasWallet() && !state_->buscandoHashes());
    historialButton_->setEnabled(state_->hasWallet());
    {
        // setChecked emits toggled when the value differs, and toggled is connected to the setter,
        // which writes the preference and emits changed, leading back into render. The blocker
        // cuts that loop and lasts only to the end of these braces, so real clicks still get
        // through.
        const QSignalBlocker blocker(notificacionesCheck_);
        notificacionesCheck_->setChecked(state_->notificacionesEscritorio());
    }
    // The wallet block lies below the first screenful: it is built on the next turn of the event
    // loop, so that opening the screen does not wait for it.
    if (!walletPending_) {
        // Several changes in one turn of the event loop share a single build: the first sets the
        // flag and the rest find it set. The build reads the state when it runs, so it shows the
        // latest of them.
        walletPending_ = true;
        // The screen is the timer's context object, so the call is dropped if the screen is
        // destroyed first.
        QTimer::singleShot(0, this, &NidoScreen::renderWallet);
    }
    renderRpcPanel();
    renderRpcSugerido();
}

// The wallet block and the RPC panel are rebuilt only when what they show has changed.
void NidoScreen::renderWallet() {
    // Cleared before the build, so that a change raised from here on schedules another one.
    walletPending_ = false;
    // Without a wallet the list is one empty string; with one it is "wallet", five texts and two
    // flags, eight entries in all. The two cases can never compare equal, so gaining or losing a
    // wallet always rebuilds the block.
    QStringList wallet{state_->hasWallet() ? QStringLiteral("wallet") : QString()};
    if (state_->hasWallet()) {
        for (const auto* field :
             {&state_->mnemonic(), &state_->privateKey(), &state_->publicAddress(),
              &state_->userId(), &state_->userIdSignature()}) {
            // An absent field is compared by the text shown in its place, the same one
            // buildWalletBlock draws.
            wallet.append(field->value_or(sections::kMissing));
        }
        // The flags enter as "0" or "1", so revealing or hiding a secret changes the list and the
        // block is built again in the new form.
        wallet << QString::number(state_->showMnemonic())
               << QString::number(state_->showPrivateKey());
    }
    // The wallet is tested again inside the callback because a null result is how a section says
    // it has nothing to show.
    renderSection(walletSection_, wallet,
                  [this] { return state_->hasWallet() ? buildWalletBlock() : nullptr; });
}

void NidoScreen::renderRpcPanel() {
    QStringList endpoints;
    // Each endpoint adds its url and chain here and its mark in the next loop, and two more
    // strings follow: two endpoints make 4 + 2 + 2 = 8. A list of another length can therefore
    // never pass for this one, and a reordering of different endpoints is noticed too.
    for (const RpcEntry& entry : state_->rpcList()) {
        endpoints << entry.url << entry.chainId;
    }
    for (const RpcEntry& entry : state_->rpcList()) {
        endpoints << state_->rpcMarca(entry.url);
    }
    const auto& selected = state_->selectedRpc();
    // A selected endpoint always contains the line break, so it cannot be mistaken for the empty
    // string that means none is selected.
    endpoints << (selected ? selected->url + QLatin1Char('\n') + selected->chainId : QString())
              << QString::number(state_->probandoRpcs());
    // The panel is given the state itself, not the strings compared above. If it comes to show
    // another value, that value has to join the list, or its change alone will not lead to a
    // rebuild from here.
    renderSection(rpcSection_, endpoints, [this] { return new RpcSettingsPanel(*state_); });
}

void NidoScreen::renderRpcSugerido() {
    const std::optional<RpcEntry>& sugerido = state_->rpcSugerido();
    const QString marca = sugerido ? state_->rpcMarca(sugerido->url) : QString();
    // No suggestion gives an empty list, which is also what a new Section holds. The check for
    // content in renderSection is what still gets the first, empty version built.
    const QStringList shown =
        sugerido ? QStringList{sugerido->url, sugerido->chainId, marca} : QStringList();
    // The return type is written out because the two returns, nullptr and a pointer to the notice,
    // would not deduce to one type. The suggestion and its mark are captured by value, so what is
    // drawn matches what was compared.
    renderSection(sugerenciaSection_, shown, [this, sugerido, marca]() -> QWidget* {
        if (!sugerido) {
            return nullptr;
        }
        return new RpcSugeridoAviso(
            sugerido->url, marca, [this] { state_->cambiarARpcSugerido(); },
            [this] { state_->descartarRpcSugerido(); });
    });
}

void NidoScreen::renderSorteosEnCurso() {
    QStringList shown;
    for (const game::DrawInProgress& sorteo : state_->sorteosEnCurso()) {
        // Four strings for each draw, in list order: adding, removing or reordering different
        // draws changes the list and replaces all the cards together.
        shown << QString::number(sorteo.nido) << QString::number(sorteo.canasta)
              << QString::number(sorteo.numeroJugador) << QString::number(sorteo.bloqueEntrada);
    }
    renderSection(sorteosSection_, shown, [this]() -> QWidget* {
        if (state_->sorteosEnCurso().isEmpty()) {
            return nullptr;
        }
        auto* cards = new QWidget;
        auto* layout = new QVBoxLayout(cards);
        layout->setContentsMargins(0, 0, 0, 0);
        for (const game::DrawInProgress& sorteo : state_->sorteosEnCurso()) {
            // Each card's two callbacks hold their own copy of the draw. The state's list may have
            // changed by the time of the click, and a reference into it could be stale.
            layout->addWidget(new SorteoEnCursoCard(
                sorteo, [this, sorteo] { state_->verSorteo(sorteo); },
                [this, sorteo] { state_->descartarSorteo(sorteo); }));
        }
        return cards;
    });
}

// Compares the description with the last one and, if it differs, swaps the old content for what
// build returns. The section's layout must already be set. build has to return a new widget or
// null; the layout takes it over. The description is all that is compared, so whatever the content
// shows has to be represented in it.
void NidoScreen::renderSection(Section& section, const QStringList& shown,
                               const std::function<QWidget*()>& build) {
    // content is null only until the first call. Afterwards there is always a widget, a
    // placeholder if need be, so an unchanged empty section also stops here.
    if (section.content && section.shown == shown) {
        return;
    }
    section.shown = shown;
    // The old content may hold the button whose click led here: delete it later.
    if (QWidget* old = std::exchange(section.content, nullptr)) {
        // Focus inside the old content would jump to the next control and scroll the page
        // there: keep it on the page instead.
        if (old->isAncestorOf(QApplication::focusWidget())) {
            // This has to come before the hiding, since hiding a widget that holds the focus is
            // what makes Qt move it on.
            page_->setFocus();
        }
        old->hide();
        // Losing its parent takes the old content out of the layout at once, so old and new never
        // share the section, although the object itself lives until control is back in the event
        // loop.
        old->setParent(nullptr);
        old->deleteLater();
    }
    section.content = build();
    if (!section.content) {
        // A hidden placeholder, so that the section counts as built and takes no room.
        section.content = new QWidget;
        section.layout->addWidget(section.content);
        section.content->hide();
        return;
    }
    section.layout->addWidget(section.content);
    section.content->show();
    // The new content joined the end of the Tab order: back to its place on the page.
    ui::orderFocusByLayout(this);
}

void NidoScreen::renderAppBar() {
    // The balance and contract rows depend on the public address and not on hasWallet, which
    // follows the recovery phrase.
    appBarBlock_->setVisible(state_->publicAddress().has_value());
    balanceLabel_->setText(game::balanceText(state_->balanceBnb()));
    contractLabel_->setText(QStringLiteral("Contrato: ") +
                            game::shortText(state_->contractAddress()));
}

// Builds once what stays for the life of the screen, from top to bottom. The empty layouts added
// between the fixed widgets reserve the places of the variable sections, so their order here is
// their order on the page. Texts and enabled states that depend on the wallet are left to render.
QWidget* NidoScreen::buildBody() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    // First in the column, so that draws in progress appear above the welcome text. With none, the
    // placeholder is hidden.
    sorteosSection_.layout = new QVBoxLayout;
    sorteosSection_.layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(sorteosSection_.layout);
    layout->addWidget(centred(ui::fixedHeading(texts::kBienvenida)));
    layout->addWidget(ui::fixedText(texts::kPasos));
    layout->addWidget(ui::fixedText(texts::kAdvertenciaPalabras, ui::theme::kYellow));
    layout->addWidget(ui::fixedText(texts::kAdvertenciaPersonal, ui::theme::kYellow));

    generateButton_ = filled(texts::kGenerar, QStringLiteral("generarBilleteraButton"));
    // As with the other buttons here, the click does not wait for the work: the task runs on by
    // itself and its progress comes back through changed.
    connect(generateButton_, &QPushButton::clicked, this, [this] { state_->generateWallet(); });
    layout->addWidget(generateButton_);
    restaurarButton_ = named(ui::theme::outlinedButton(texts::kRestaurar),
                             QStringLiteral("restaurarBilleteraButton"));
    connect(restaurarButton_, &QPushButton::clicked, this,
            [this] { state_->restaurarBilletera(); });
    layout->addWidget(restaurarButton_);

    walletSection_.layout = new QVBoxLayout;
    walletSection_.layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(walletSection_.layout);

    QPushButton* rules = named(ui::theme::outlinedButton(QStringLiteral("Ver reglas del juego")),
                               QStringLiteral("reglasButton"));
    connect(rules, &QPushButton::clicked, this,
            [this] { (new app::ReglasJuegoDialog(this))->present(); });
    layout->addWidget(rules);
    notificacionesCheck_ = sections::notificacionesOption();
    // Reached by the user's clicks only, as render blocks the signal when it sets the box.
    connect(notificacionesCheck_, &QCheckBox::toggled, this,
            [this](bool activas) { state_->setNotificacionesEscritorio(activas); });
    layout->addWidget(notificacionesCheck_);

    rpcSection_.layout = new QVBoxLayout;
    rpcSection_.layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(rpcSection_.layout);
    layout->addWidget(centred(ui::fixedHeading(QStringLiteral("Selecciona tu Nido:"))));

    QPushButton* information =
        named(ui::theme::outlinedButton(QStringLiteral("ℹ️ Mostrar información importante")),
              QStringLiteral("informacionButton"));
    connect(information, &QPushButton::clicked, this, &NidoScreen::mostrarInformacion);
    layout->addWidget(information);

    for (int nido = 1; nido <= 3; ++nido) {
        // Created without a text, because the label includes the price; the first render writes
        // it.
        QPushButton* button = filled(QString(), QStringLiteral("nidoButton%1").arg(nido));
        const QString name = QStringLiteral("Nido Cripto %1").arg(nido);
        // The number and the name are copied into the callback, since both loop variables are gone
        // by the time of a click.
        connect(button, &QPushButton::clicked, this,
                [this, name, nido] { state_->mostrarOpcionesNido(nido, name); });
        nidoButtons_.at(nido - 1) = button;
        layout->addWidget(button);
    }
    buscarHashesButton_ = named(ui::theme::outlinedButton(texts::kBuscarHashes),
                                QStringLiteral("buscarHashesButton"));
    connect(buscarHashesButton_, &QPushButton::clicked, this,
            [this] { state_->buscarMisHashes(); });
    layout->addWidget(buscarHashesButton_);
    historialButton_ =
        named(ui::theme::outlinedButton(texts::kMiHistorial), QStringLiteral("historialButton"));
    connect(historialButton_, &QPushButton::clicked, this, [this] { state_->verHistorial(); });
    layout->addWidget(historialButton_);
    layout->addWidget(new ui::Footer);
    return body;
}

// A snapshot of the wallet: the boxes receive texts and flags as they are now and are not updated
// later. Pressing a reveal button flips a flag in the state, which emits changed; renderWallet
// then sees "0" become "1" and builds a whole new block. Call it only while there is a wallet, as
// renderWallet does.
QWidget* NidoScreen::buildWalletBlock() {
    const auto textOf = [](const std::optional<QString>& field) {
        return field.value_or(sections::kMissing);
    };
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("walletBlock"));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(ui::protectedBox(
        QStringLiteral("12 Palabras de Recuperación:"), textOf(state_->mnemonic()),
        state_->showMnemonic(), [this] { state_->toggleShowMnemonic(); },
        QStringLiteral("mnemonicBox")));
    layout->addWidget(ui::protectedBox(
        QStringLiteral("Clave Privada:"), textOf(state_->privateKey()), state_->showPrivateKey(),
        [this] { state_->toggleShowPrivateKey(); }, QStringLiteral("privateKeyBox")));
    layout->addWidget(ui::infoBox(QStringLiteral("Dirección Pública:"),
                                  textOf(state_->publicAddress()),
                                  QStringLiteral("publicAddressBox")));
    layout->addWidget(ui::infoBox(QStringLiteral("ID de Usuario:"), textOf(state_->userId()),
                                  QStringLiteral("userIdBox")));
    layout->addWidget(ui::infoBox(QStringLiteral("Firma del ID:"),
                                  textOf(state_->userIdSignature()),
                                  QStringLiteral("userIdSignatureBox")));
    // Takes the same text as the address box above, so without an address it gets the text for a
    // missing field.
    layout->addWidget(sections::depositSection(textOf(state_->publicAddress())));
    QPushButton* retirar = filled(QStringLiteral("💸 Retirar BNB"), QStringLiteral("retirarButton"));
    connect(retirar, &QPushButton::clicked, this, [this] { state_->retirarBnb(); });
    layout->addWidget(retirar);
    layout->addWidget(sections::withdrawalSection());
    return block;
}

void NidoScreen::mostrarInformacion() {
    ui::showMessage(this, texts::kInformacionTitulo, texts::kInformacion, QStringLiteral("Cerrar"),
                    QStringLiteral("informacionDialog"));
}

// Also runs when the screen is first shown; the state ignores the call unless its reads were
// paused before.
void NidoScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    state_->reanudarLecturas();
}

// The counterpart of showEvent. Only periodic work is paused, so a read already under way still
// ends and updates the hidden widgets.
void NidoScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    state_->pausarLecturas();
}

} // namespace cascalux::nido
