/*
 * Turns a history snapshot into one compact JSON text in the preferences and back. Writing drops
 * the rows that come from the payment book and stores the rest with the wallet, contract and block
 * range they belong to. Reading trusts none of it: the header has to match this object's own
 * wallet, contract and deployment block, and each row has to pass its own checks. One failure
 * discards the whole snapshot, so a caller gets either complete coverage up to lastBlock or
 * nothing.
 */
#include "app/screens/historial/historial_cache.h"

#include "app/game/diagnostic.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace cascalux::historial {

namespace {

using Kind = HistorialRow::Kind;

// Raise this when the stored layout changes: texts with another number then read as nothing. It
// must not be 0, which is what toInt() gives for a missing field.
constexpr int kFormat = 1;
// These names are part of the stored text; renaming one makes what is already stored unreadable.
const QString kFormatField = QStringLiteral("formato");
const QString kWallet = QStringLiteral("billetera");
const QString kContract = QStringLiteral("contrato");
const QString kFirstBlock = QStringLiteral("primerBloque");
const QString kLastBlock = QStringLiteral("ultimoBloque");
const QString kRows = QStringLiteral("filas");
const QString kKind = QStringLiteral("tipo");
const QString kNido = QStringLiteral("nido");
const QString kCanasta = QStringLiteral("canasta");
const QString kMonto = QStringLiteral("monto");
const QString kNumero = QStringLiteral("numero");
const QString kBloque = QStringLiteral("bloque");
const QString kFecha = QStringLiteral("fecha");
const QString kTransaction = QStringLiteral("tx");
const QString kLogIndex = QStringLiteral("log");

// The kinds read from the chain, by their stored names; entries come from the payment book.
const QList<std::pair<Kind, QString>> kKinds{{Kind::Pago, QStringLiteral("pago")},
                                             {Kind::Premio, QStringLiteral("premio")},
                                             {Kind::Reembolso, QStringLiteral("reembolso")},
                                             {Kind::PagoFallido, QStringLiteral("pagoFallido")}};

// Numbers are stored as decimal texts: JSON numbers lose digits past 2^53.
std::optional<quint64> decimal(const QJsonObject& object, const QString& name) {
    // At most 19 digits, so the largest accepted value, 9999999999999999999, still fits in 64
    // bits. The pattern also refuses signs and leading zeros such as "007", and a missing field,
    // which arrives as an empty text.
    static const QRegularExpression digits(QStringLiteral("^(0|[1-9][0-9]{0,18})$"));
    const QString text = object.value(name).toString();
    bool ok = false;
    const quint64 value = text.toULongLong(&ok);
    if (!digits.match(text).hasMatch() || !ok) {
        return std::nullopt;
    }
    return value;
}

std::optional<Wei> amount(const QJsonObject& object) {
    // The largest uint256 has 78 digits, so the pattern bounds the length before parsing; a
    // 78-digit text can still exceed that maximum, hence the comparison below.
    static const QRegularExpression digits(QStringLiteral("^(0|[1-9][0-9]{0,77})$"));
    const QString text = object.value(kMonto).toString();
    if (!digits.match(text).hasMatch()) {
        return std::nullopt;
    }
    const Wei value(text.toStdString());
    return value <= chain::maxUint256() ? std::optional(value) : std::nullopt;
}

QString text(quint64 value) {
    return QString::number(value);
}

// A kind outside kKinds would be stored with an empty name, which kindOf() refuses on reading, and
// the whole snapshot with it. That is why write() filters out Entrada first.
QJsonObject toJson(const HistorialRow& row) {
    QString kind;
    for (const auto& [known, name] : kKinds) {
        if (known == row.kind) {
            kind = name;
        }
    }
    // A negative number would wrap in the cast: -1 becomes 18446744073709551615, whose 20 digits
    // decimal() refuses on reading.
    return QJsonObject{{kKind, kind},
                       {kNido, text(quint64(row.nido))},
                       {kCanasta, text(quint64(row.canasta))},
                       {kMonto, QString::fromStdString(row.monto.str())},
                       {kNumero, text(quint64(row.numero))},
                       {kBloque, text(row.bloque)},
                       {kFecha, text(row.fechaSegundos)},
                       {kTransaction, row.transactionHash},
                       {kLogIndex, text(row.logIndex)}};
}

std::optional<Kind> kindOf(const QString& name) {
    for (const auto& [kind, known] : kKinds) {
        if (known == name) {
            return kind;
        }
    }
    return std::nullopt;
}

// A row read back whole and within the blocks the snapshot covers.
std::optional<HistorialRow> rowFrom(const QJsonObject& object, quint64 firstBlock,
                                    quint64 lastBlock) {
    static const QRegularExpression hash(QStringLiteral("^0x[0-9a-f]{64}$"));
    const auto kind = kindOf(object.value(kKind).toString());
    const auto nido = decimal(object, kNido);
    const auto canasta = decimal(object, kCanasta);
    const auto monto = amount(object);
    const auto numero = decimal(object, kNumero);
    const auto bloque = decimal(object, kBloque);
    const auto fecha = decimal(object, kFecha);
    const auto logIndex = decimal(object, kLogIndex);
    const QString transaction = object.value(kTransaction).toString();
    // Each optional is tested here before the checks below dereference it.
    if (!kind || !nido || !canasta || !monto || !numero || !bloque || !fecha || !logIndex ||
        !hash.match(transaction).hasMatch()) {
        return std::nullopt;
    }
    const bool ofANest = *nido >= 1 && *nido <= 3;
    // A nest payment belongs to no basket and carries 0; the other kinds name a basket from 1 to
    // 10. So a "pago" with canasta 3 is refused, and so is a "premio" with canasta 0.
    const bool basketFits = *kind == Kind::Pago ? *canasta == 0 : *canasta >= 1 && *canasta <= 10;
    // Only a prize carries a number, from 1 up; elsewhere it has to be 0.
    const bool numeroFits = *kind == Kind::Premio ? *numero >= 1 : *numero == 0;
    const bool inRange = *bloque >= firstBlock && *bloque <= lastBlock;
    // decimal() accepts up to 9999999999999999999, more than the 9223372036854775807 a qint64
    // holds, so the cast below needs this limit.
    const bool numeroIsSmall = *numero <= quint64(std::numeric_limits<qint64>::max());
    if (!ofANest || !basketFits || !numeroFits || !inRange || !numeroIsSmall) {
        return std::nullopt;
    }
    return HistorialRow{*kind,   int(*nido), int(*canasta), *monto,   qint64(*numero),
                        *bloque, *fecha,     transaction,   *logIndex};
}

} // namespace

HistorialCache::HistorialCache(std::shared_ptr<store::Preferences> preferences, QString wallet,
                               QString contract, quint64 deploymentBlock)
    : preferences_(std::move(preferences))
    , wallet_(wallet.toLower())
    , contract_(contract.toLower())
    , deploymentBlock_(deploymentBlock) {
}

QString HistorialCache::key() const {
    return QStringLiteral("historial-%1-%2").arg(contract_, wallet_);
}

// A store that throws is logged and then treated like an empty one, so a failed read costs a
// longer load and not the screen.
std::optional<HistorialSnapshot> HistorialCache::read() const {
    std::optional<QStringList> stored;
    try {
        stored = preferences_->stringList(key());
    } catch (const std::exception& e) {
        game::diagnostic(QStringLiteral("No se pudo leer el historial guardado: ") +
                         QString::fromUtf8(e.what()));
    }
    if (!stored || stored->size() != 1) {
        return std::nullopt;
    }
    // A text that is not JSON gives an empty object here, which then fails the checks below like
    // any foreign text.
    const QJsonObject object = QJsonDocument::fromJson(stored->first().toUtf8()).object();
    const auto firstBlock = decimal(object, kFirstBlock);
    const auto lastBlock = decimal(object, kLastBlock);
    const bool ours = object.value(kFormatField).toInt() == kFormat &&
                      object.value(kWallet).toString() == wallet_ &&
                      object.value(kContract).toString() == contract_ &&
                      firstBlock == deploymentBlock_ && lastBlock &&
                      *lastBlock >= deploymentBlock_ && object.value(kRows).isArray();
    if (!ours) {
        return std::nullopt;
    }
    HistorialSnapshot snapshot{*lastBlock, {}};
    for (const QJsonValue& value : object.value(kRows).toArray()) {
        const auto row = rowFrom(value.toObject(), deploymentBlock_, *lastBlock);
        if (!row) {
            // Skipping just the bad row would leave a gap inside blocks that lastBlock declares as
            // read, and a later opening reads only the blocks after it.
            return std::nullopt;
        }
        snapshot.rows.append(*row);
    }
    return snapshot;
}

void HistorialCache::write(const HistorialSnapshot& snapshot) {
    QJsonArray rows;
    for (const HistorialRow& row : snapshot.rows) {
        if (row.kind != Kind::Entrada) {
            rows.append(toJson(row));
        }
    }
    const QJsonObject object{{kFormatField, kFormat},
                             {kWallet, wallet_},
                             {kContract, contract_},
                             {kFirstBlock, text(deploymentBlock_)},
                             {kLastBlock, text(snapshot.lastBlock)},
                             {kRows, rows}};
    // The list has exactly one element, the form read() insists on. The text replaces the earlier
    // one under this key, so the snapshot has to hold all rows and not only the new ones.
    preferences_->setStringList(
        key(), {QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact))});
}

} // namespace cascalux::historial
