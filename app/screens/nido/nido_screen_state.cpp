#include "app/screens/nido/nido_screen_state.h"

#include "platform/crypto/secure_random.h"
#include "platform/crypto/user_id_signature.h"
#include "platform/crypto/wallet_keys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <array>
#include <iostream>
#include <stdexcept>
#include <utility>

namespace cascalux::nido {

using namespace std::chrono_literals;

namespace {

const QString kMnemonicKey = QStringLiteral("mnemonic");
const QString kPaymentHashesKey = QStringLiteral("paymentHashes");
const QString kSelectedRpcUrlKey = QStringLiteral("selectedRpcUrl");
const QString kSelectedRpcChainIdKey = QStringLiteral("selectedRpcChainId");
const QString kRpcListKey = QStringLiteral("rpcList");
const QString kDefaultChainId = QStringLiteral("56");

// Diagnostic lines go to standard output; they never carry a wallet secret.
void diagnostic(const QString& line) {
    std::cout << line.toStdString() << std::endl;
}

QString causeOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("error desconocido");
    }
}

// The stored payment-hash map: a JSON object whose member names are nest numbers in decimal
// and whose values are arrays of texts. nullopt when the text has another form.
std::optional<NidoScreenState::PaymentHashes> parsePaymentHashes(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) {
        return std::nullopt;
    }
    NidoScreenState::PaymentHashes hashes;
    const QJsonObject object = document.object();
    for (auto member = object.begin(); member != object.end(); ++member) {
        bool isNumber = false;
        const int nido = member.key().toInt(&isNumber);
        if (!decimal.match(member.key()).hasMatch() || !isNumber || !member.value().isArray()) {
            return std::nullopt;
        }
        QStringList list;
        for (const QJsonValue& element : member.value().toArray()) {
            if (!element.isString()) {
                return std::nullopt;
            }
            list.append(element.toString());
        }
        hashes.insert(nido, list);
    }
    return hashes;
}

// A JSON member as text: a number becomes its decimal text.
QString jsonText(const QJsonValue& value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        const auto integral = static_cast<qint64>(number);
        return static_cast<double>(integral) == number ? QString::number(integral)
                                                       : QString::number(number);
    }
    return value.toVariant().toString();
}

std::optional<RpcEntry> decodeRpcEntry(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    return RpcEntry{jsonText(object.value(QStringLiteral("url"))),
                    jsonText(object.value(QStringLiteral("chainId")))};
}

QString jsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// {"url":...,"chainId":...} with its members in this order, which QJsonObject would sort.
QString encodeRpcEntry(const RpcEntry& entry) {
    return QStringLiteral("{\"url\":") + jsonString(entry.url) + QStringLiteral(",\"chainId\":") +
           jsonString(entry.chainId) + QStringLiteral("}");
}

bool isAcceptedRpcUrl(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && !parsed.host().isEmpty() &&
           parsed.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
}

} // namespace

const std::array<std::pair<QString, NidoScreenState::WalletField>, 5>&
NidoScreenState::walletFields() {
    static const std::array<std::pair<QString, WalletField>, 5> fields{{
        {kMnemonicKey, &NidoScreenState::mnemonic_},
        {QStringLiteral("privateKey"), &NidoScreenState::privateKey_},
        {QStringLiteral("publicAddress"), &NidoScreenState::publicAddress_},
        {QStringLiteral("userId"), &NidoScreenState::userId_},
        {QStringLiteral("userIdSignature"), &NidoScreenState::userIdSignature_},
    }};
    return fields;
}

NidoScreenState::NidoScreenState(NidoView& view, NidoDependencies dependencies, QObject* parent)
    : QObject(parent)
    , view_(view)
    , dependencies_(std::move(dependencies)) {
    for (const QString& url : dependencies_.builtInRpcEndpoints) {
        rpcList_.append(RpcEntry{url, kDefaultChainId});
    }
    selectedRpcUrl_ = dependencies_.builtInRpcEndpoints.value(0);
}

NidoScreenState::~NidoScreenState() {
    delete balanceTimer_;
    if (chainClient_) {
        chainClient_->close();
    }
}

void NidoScreenState::start() {
    loadWalletData();
    initializeRpcAndClient();
    startBalanceAutoRefresh();
    loadRpcList();
}

void NidoScreenState::toggleShowMnemonic() {
    showMnemonic_ = !showMnemonic_;
    emit changed();
}

void NidoScreenState::toggleShowPrivateKey() {
    showPrivateKey_ = !showPrivateKey_;
    emit changed();
}

// ---- Wallet ----

QCoro::Task<> NidoScreenState::generateWallet() {
    if (isGenerating_) {
        co_return;
    }
    isGenerating_ = true;
    QPointer<NidoScreenState> self(this);
    auto store = dependencies_.secureStore;
    try {
        // A stored recovery phrase is never replaced, even when it could not be shown.
        const auto stored = co_await store->read(kMnemonicKey);
        if (!self) {
            co_return;
        }
        if (stored) {
            isGenerating_ = false;
            view_.showNotice(
                QStringLiteral("Ya hay una billetera guardada en este equipo; no se "
                               "generó otra. Vuelve a abrir esta pantalla para verla."),
                4s);
            co_return;
        }
        const crypto::WalletKeys keys =
            crypto::walletKeysFromEntropy(crypto::secureRandomBytes(16));
        const QString newUserId = generateUserId();
        const QString signature = signUserId(newUserId, keys.privateKey);
        mnemonic_ = keys.mnemonic;
        privateKey_ = keys.privateKey;
        publicAddress_ = keys.publicAddress;
        userId_ = newUserId;
        userIdSignature_ = signature;
        co_await saveWalletData();
        if (!self) {
            co_return;
        }
        isGenerating_ = false;
        hasWallet_ = true;
        emit changed();
        co_await fetchBalance(publicAddress_);
    } catch (...) {
        const QString cause = causeOf(std::current_exception());
        if (self) {
            isGenerating_ = false;
            clearWalletFields();
            hasWallet_ = false;
            emit changed();
            view_.showNotice(QStringLiteral("Error al generar billetera: ") + cause, 4s);
        }
    }
}

QCoro::Task<> NidoScreenState::saveWalletData() {
    QPointer<NidoScreenState> self(this);
    auto store = dependencies_.secureStore;
    for (const auto& [key, field] : walletFields()) {
        const QString value = (this->*field).value_or(QString());
        co_await store->write(key, value);
        if (!self) {
            co_return;
        }
    }
}

QCoro::Task<> NidoScreenState::loadWalletData() {
    QPointer<NidoScreenState> self(this);
    auto store = dependencies_.secureStore;
    isLoading_ = true;
    emit changed();
    try {
        for (const auto& [key, field] : walletFields()) {
            auto value = co_await store->read(key);
            if (!self) {
                co_return;
            }
            this->*field = std::move(value);
        }
        co_await readPaymentHashes();
        if (!self) {
            co_return;
        }
        abiJson_ = dependencies_.abiSource();
        hasWallet_ = mnemonic_.has_value();
        if (publicAddress_) {
            co_await fetchBalance(publicAddress_);
            if (!self) {
                co_return;
            }
        }
        emit changed();
    } catch (...) {
        if (!self) {
            co_return;
        }
        // The stored record is left as it is: a read that failed today may work tomorrow, and
        // generateWallet refuses to replace a stored recovery phrase.
        diagnostic(QStringLiteral("No se pudo cargar la billetera: ") +
                   causeOf(std::current_exception()));
        hasWallet_ = false;
        paymentHashes_.clear();
    }
    isLoading_ = false;
    emit changed();
}

QCoro::Task<> NidoScreenState::readPaymentHashes() {
    QPointer<NidoScreenState> self(this);
    auto store = dependencies_.secureStore;
    const auto text = co_await store->read(kPaymentHashesKey);
    if (!self || !text) {
        co_return;
    }
    if (auto hashes = parsePaymentHashes(*text)) {
        paymentHashes_ = std::move(*hashes);
        co_return;
    }
    // An unreadable list must not hide the wallet: start with no hashes and keep the text.
    paymentHashes_.clear();
    co_await keepUnreadableHashes(*text);
}

QCoro::Task<> NidoScreenState::keepUnreadableHashes(QString text) {
    auto store = dependencies_.secureStore;
    try {
        const auto kept = co_await store->read(kUnreadableHashesKey);
        if (kept && kept->contains(text)) {
            co_return;
        }
        // Earlier unreadable texts stay too, one per line.
        QString aside = text;
        if (kept) {
            aside.prepend(*kept + QLatin1Char('\n'));
        }
        co_await store->write(kUnreadableHashesKey, aside);
    } catch (...) {
        // The unreadable text is still under its own key; nothing is lost.
        diagnostic(QStringLiteral("No se pudo apartar la lista de hashes ilegible: ") +
                   causeOf(std::current_exception()));
    }
}

QCoro::Task<> NidoScreenState::clearCorruptedData() {
    QPointer<NidoScreenState> self(this);
    auto store = dependencies_.secureStore;
    QStringList keys;
    for (const auto& [key, field] : walletFields()) {
        keys.append(key);
    }
    keys << kPaymentHashesKey << kUnreadableHashesKey;
    for (const QString& key : keys) {
        co_await store->remove(key);
        if (!self) {
            co_return;
        }
    }
    hasWallet_ = false;
    paymentHashes_.clear();
    emit changed();
}

void NidoScreenState::clearWalletFields() {
    for (const auto& [key, field] : walletFields()) {
        (this->*field).reset();
    }
}

QString NidoScreenState::generateUserId() const {
    const QString uuid = crypto::randomUuidV4().remove(QLatin1Char('-')).left(12);
    return uuid + QString::number(dependencies_.clockMs(), 36).right(8);
}

QString NidoScreenState::signUserId(const QString& userId, const QString& privateKeyHex) {
    try {
        return crypto::signUserId(userId, privateKeyHex);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Error al firmar el ID de usuario: ") + e.what());
    }
}

// ---- Endpoint registry ----

QString NidoScreenState::normalizarRpcUrl(const QString& url) {
    static const QRegularExpression trailingSlashes(QStringLiteral("/+$"));
    return url.trimmed().remove(trailingSlashes);
}

QList<RpcEntry> NidoScreenState::eliminarRpcDuplicados(const QList<RpcEntry>& entries) {
    QList<RpcEntry> kept;
    QSet<QString> seen;
    for (const RpcEntry& entry : entries) {
        const QString url = normalizarRpcUrl(entry.url);
        const QString chainId = entry.chainId.trimmed();
        if (url.isEmpty() || chainId.isEmpty() || seen.contains(url)) {
            continue;
        }
        seen.insert(url);
        kept.append(RpcEntry{url, chainId});
    }
    return kept;
}

std::optional<qint64> NidoScreenState::readChainId(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^([+-]?)(?:0[xX]([0-9a-fA-F]+)|([0-9]+))$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 magnitude = match.hasCaptured(2) ? match.captured(2).toLongLong(&ok, 16)
                                                  : match.captured(3).toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return match.captured(1) == QLatin1String("-") ? -magnitude : magnitude;
}

QCoro::Task<> NidoScreenState::loadRpcList() {
    const auto stored = dependencies_.preferences->stringList(kRpcListKey);
    if (!stored) {
        co_return;
    }
    QList<RpcEntry> decoded;
    for (const QString& text : *stored) {
        if (auto entry = decodeRpcEntry(text)) {
            decoded.append(*entry);
        }
    }
    rpcList_ = eliminarRpcDuplicados(decoded);
    emit changed();
    saveRpcList();
}

void NidoScreenState::saveRpcList() {
    QStringList texts;
    for (const RpcEntry& entry : rpcList_) {
        texts.append(encodeRpcEntry(entry));
    }
    dependencies_.preferences->setStringList(kRpcListKey, texts);
}

QCoro::Task<> NidoScreenState::initializeRpcAndClient() {
    QPointer<NidoScreenState> self(this);
    auto store = dependencies_.secureStore;
    std::optional<QString> storedUrl;
    std::optional<QString> storedChainId;
    try {
        storedUrl = co_await store->read(kSelectedRpcUrlKey);
        if (!self) {
            co_return;
        }
        storedChainId = co_await store->read(kSelectedRpcChainIdKey);
    } catch (...) {
        // Without the remembered choice the default endpoint serves.
        diagnostic(QStringLiteral("No se pudo leer el RPC elegido: ") +
                   causeOf(std::current_exception()));
    }
    if (!self) {
        co_return;
    }
    const RpcEntry wanted{storedUrl.value_or(selectedRpcUrl_),
                          storedChainId.value_or(kDefaultChainId)};
    auto found = std::find(rpcList_.cbegin(), rpcList_.cend(), wanted);
    if (found == rpcList_.cend()) {
        found = std::find_if(rpcList_.cbegin(), rpcList_.cend(), [this](const RpcEntry& entry) {
            return entry.url == selectedRpcUrl_;
        });
    }
    if (found == rpcList_.cend()) {
        found = rpcList_.cbegin();
    }
    if (found == rpcList_.cend()) {
        diagnostic(QStringLiteral("La lista de RPC está vacía; no hay cliente."));
        co_return;
    }
    const RpcEntry chosen = *found;
    try {
        setChainClient(dependencies_.chainFactory(chosen.url));
    } catch (...) {
        diagnostic(QStringLiteral("No se pudo crear el cliente RPC: ") +
                   causeOf(std::current_exception()));
        co_return;
    }
    selectedRpcUrl_ = chosen.url;
    selectedRpc_ = chosen;
    emit changed();
    fetchPreciosVisuales();
}

void NidoScreenState::setChainClient(std::shared_ptr<NidoChain> client) {
    // The previous client is not closed: an operation still holding it runs on to its end.
    chainClient_ = std::move(client);
}

QCoro::Task<> NidoScreenState::updateRpc(QString url, QString chainId) {
    QPointer<NidoScreenState> self(this);
    auto store = dependencies_.secureStore;
    if (!isAcceptedRpcUrl(url)) {
        view_.showNotice(QStringLiteral("❌ Datos incorrectos, no te funcionarán. Asegúrate de "
                                        "incluir \"https://\" y un ChainId válidos."),
                         5s);
        co_return;
    }
    try {
        auto client = dependencies_.chainFactory(url);
        selectedRpcUrl_ = url;
        chainId_ = readChainId(chainId).value_or(56);
        selectedRpc_ = RpcEntry{url, chainId};
        setChainClient(std::move(client));
        emit changed();
        co_await store->write(kSelectedRpcUrlKey, url);
        if (!self) {
            co_return;
        }
        co_await store->write(kSelectedRpcChainIdKey, chainId);
        if (!self) {
            co_return;
        }
        view_.showNotice(QStringLiteral("✅ RPC actualizado a: ") + url, 2s);
    } catch (...) {
        diagnostic(QStringLiteral("No se pudo cambiar de RPC: ") +
                   causeOf(std::current_exception()));
        if (self) {
            view_.showNotice(QStringLiteral("❌ Error al conectar con el nodo RPC."), 5s);
        }
    }
}

bool NidoScreenState::guardarNuevoRpc() {
    const QString url = rpcUrlText_.trimmed();
    const QString chainId = rpcChainIdText_.trimmed();
    if (readChainId(chainId) != 56) {
        view_.showNotice(
            QStringLiteral("❌ Solo se permiten RPC de BNB Chain Mainnet (Chain ID 56)."), 3s);
        return false;
    }
    if (url.isEmpty() || chainId.isEmpty()) {
        view_.showNotice(QStringLiteral("❌ Debes completar ambos campos."), 2s);
        return false;
    }
    if (!url.startsWith(QLatin1String("https://"))) {
        view_.showNotice(QStringLiteral("❌ La URL del RPC debe comenzar con \"https://\"."), 3s);
        return false;
    }
    if (const QUrl parsed(url, QUrl::StrictMode); !parsed.isValid() || parsed.host().isEmpty()) {
        view_.showNotice(
            QStringLiteral("❌ URL inválida. Debe incluir un dominio o dirección válida."), 3s);
        return false;
    }
    const QString normalized = normalizarRpcUrl(url);
    const bool known = std::any_of(rpcList_.cbegin(), rpcList_.cend(), [&](const RpcEntry& e) {
        return normalizarRpcUrl(e.url) == normalized;
    });
    if (known) {
        view_.showNotice(QStringLiteral("⚠️ Este RPC ya está agregado."), 3s);
        return false;
    }
    rpcList_.append(RpcEntry{normalized, chainId});
    emit changed();
    saveRpcList();
    updateRpc(normalized, chainId);
    cancelarNuevoRpc();
    view_.showNotice(QStringLiteral("✅ RPC agregado correctamente: ") + normalized, 2s);
    return true;
}

void NidoScreenState::cancelarNuevoRpc() {
    rpcUrlText_.clear();
    rpcChainIdText_.clear();
}

QCoro::Task<> NidoScreenState::eliminarRpc(int index) {
    QPointer<NidoScreenState> self(this);
    if (index < 0 || index >= rpcList_.size()) {
        co_return;
    }
    const RpcEntry entry = rpcList_.at(index);
    const bool confirmed = co_await view_.confirmarEliminacionRpc(entry.url);
    if (!self || !confirmed) {
        co_return;
    }
    if (selectedRpc_ && selectedRpc_->url == entry.url) {
        selectedRpc_.reset();
    }
    // The list may have been reloaded while the question was open: remove the entry itself.
    rpcList_.removeOne(entry);
    if (entry.url == selectedRpcUrl_ && !rpcList_.isEmpty()) {
        updateRpc(rpcList_.first().url, rpcList_.first().chainId);
    }
    emit changed();
    saveRpcList();
    view_.showNotice(QStringLiteral("RPC eliminado correctamente"), 2s);
}

// ---- Balance and prices ----

void NidoScreenState::startBalanceAutoRefresh() {
    delete balanceTimer_;
    balanceTimer_ = new QTimer(this);
    balanceTimer_->setInterval(dependencies_.balanceRefreshPeriod);
    connect(balanceTimer_, &QTimer::timeout, this, [this] {
        if (!publicAddress_) {
            // No wallet at a tick: the refresh ends for good; the button still reads it.
            balanceTimer_->deleteLater();
            balanceTimer_ = nullptr;
            emit changed();
            return;
        }
        fetchBalance(publicAddress_);
    });
    balanceTimer_->start();
}

QCoro::Task<> NidoScreenState::fetchBalance(std::optional<QString> address) {
    static const QRegularExpression addressForm(QStringLiteral("^0x[0-9a-fA-F]{40}$"));
    QPointer<NidoScreenState> self(this);
    const std::optional<QString> target = address ? address : publicAddress_;
    auto client = chainClient_;
    if (!target || !client || !addressForm.match(*target).hasMatch()) {
        co_return;
    }
    try {
        const Wei wei = co_await client->getBalance(*target);
        if (!self) {
            co_return;
        }
        balanceBnb_ = chain::weiToBnb(wei);
        emit changed();
    } catch (...) {
        // A failed read keeps the last balance; the next tick or the button tries again.
    }
}

QCoro::Task<> NidoScreenState::fetchPreciosVisuales() {
    QPointer<NidoScreenState> self(this);
    auto client = chainClient_;
    if (!client) {
        co_return;
    }
    try {
        const QString abi = dependencies_.abiSource();
        for (int nido = 1; nido <= 3; ++nido) {
            const Wei price = co_await client->precioNido(abi, nido);
            if (!self) {
                co_return;
            }
            preciosVisuales_.insert(nido, chain::weiToBnb(price));
            emit changed();
        }
    } catch (...) {
        diagnostic(QStringLiteral("Error al sincronizar precios: ") +
                   causeOf(std::current_exception()));
    }
}

QCoro::Task<Wei> NidoScreenState::getPrecioNido(int nido) {
    auto client = chainClient_;
    if (!client) {
        throw std::runtime_error("No hay un nodo RPC seleccionado.");
    }
    const QString abi = dependencies_.abiSource();
    co_return co_await client->precioNido(abi, nido);
}

QString NidoScreenState::shortText(const QString& text) {
    if (text.size() <= 10) {
        return text;
    }
    return text.left(6) + QStringLiteral("...") + text.right(4);
}

} // namespace cascalux::nido
