/*
 * Keeps draws as a list of JSON texts under one preferences key. Each change reads the whole list,
 * edits it in memory and writes it back; nothing is cached between calls. The same validity test
 * guards both directions: save refuses a bad draw and decode drops one. Stored addresses are in
 * lower case, so lookups lower the caller's contract before comparing.
 */
#include "app/game/draw_record.h"

#include "app/game/diagnostic.h"
#include "app/game/game_constants.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <stdexcept>

namespace cascalux::game {

namespace {

// Field names of the stored JSON, shared by encode and decode; renaming one cuts off the values
// already saved under it.
const QString kNido = QStringLiteral("nido");
const QString kCanasta = QStringLiteral("canasta");
const QString kNumero = QStringLiteral("numeroJugador");
const QString kBloque = QStringLiteral("bloqueEntrada");
const QString kContrato = QStringLiteral("contrato");
const QString kJugador = QStringLiteral("jugador");

// Accepts lower case only, so mixed-case addresses must be lowered before they are tested.
bool isAddress(const QString& text) {
    // Anchored at the very end: "$" would let a line end through.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-f]{40}")));
    return pattern.match(text).hasMatch();
}

// Only the caller's side is lowered: the draw comes from decode, where isValid has already
// demanded lower case.
bool sameContract(const DrawInProgress& draw, const QString& contract) {
    return draw.contract == contract.toLower();
}

// Numbers are stored as decimal texts: a JSON number loses digits beyond 2^53.
QString encode(const DrawInProgress& draw) {
    const QJsonObject object{{kNido, draw.nido},
                             {kCanasta, draw.canasta},
                             {kNumero, QString::number(draw.numeroJugador)},
                             {kBloque, QString::number(draw.bloqueEntrada)},
                             {kContrato, draw.contract},
                             {kJugador, draw.playerAddress}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<DrawInProgress> decode(const QString& text) {
    // Malformed text gives a null document, which the object test below turns away as well.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    bool numeroRead = false;
    bool bloqueRead = false;
    DrawInProgress draw;
    // A missing or non-integer value reads as 0 and is left for isValid to judge.
    draw.nido = object.value(kNido).toInt(0);
    draw.canasta = object.value(kCanasta).toInt(0);
    // A JSON number here, instead of a text, yields an empty string; the conversion then fails and
    // the record is dropped.
    draw.numeroJugador = object.value(kNumero).toString().toLongLong(&numeroRead);
    draw.bloqueEntrada = object.value(kBloque).toString().toULongLong(&bloqueRead);
    draw.contract = object.value(kContrato).toString();
    draw.playerAddress = object.value(kJugador).toString();
    if (!numeroRead || !bloqueRead || !draw.isValid()) {
        return std::nullopt;
    }
    return draw;
}

} // namespace

// The entry block is not part of the test, so a draw with block 0 can pass.
bool DrawInProgress::isValid() const {
    return isNido(nido) && isCanasta(canasta) && numeroJugador >= 1 && isAddress(contract) &&
           isAddress(playerAddress);
}

DrawRecord::DrawRecord(std::shared_ptr<store::Preferences> preferences)
    : preferences_(std::move(preferences)) {
}

QList<DrawInProgress> DrawRecord::draws(const QString& contract) const {
    QList<DrawInProgress> found = readAll();
    found.removeIf(
        [&contract](const DrawInProgress& draw) { return !sameContract(draw, contract); });
    return found;
}

void DrawRecord::save(const DrawInProgress& draw) {
    // The copy is lowered before the check, since isValid would refuse a mixed-case address.
    DrawInProgress stored = draw;
    stored.contract = stored.contract.toLower();
    stored.playerAddress = stored.playerAddress.toLower();
    if (!stored.isValid()) {
        throw std::invalid_argument("not a draw that can be followed");
    }
    QList<DrawInProgress> all = readAll();
    // Removing the old record and then appending moves a replaced draw to the end, which keeps the
    // list newest last. With baskets 1 and 2 of one nest stored, saving basket 1 again leaves the
    // order 2, 1. The player's address takes no part in the match.
    all.removeIf([&stored](const DrawInProgress& other) {
        return sameContract(other, stored.contract) && other.nido == stored.nido &&
               other.canasta == stored.canasta;
    });
    all.append(stored);
    writeAll(all);
}

void DrawRecord::remove(const QString& contract, int nido, int canasta) {
    QList<DrawInProgress> all = readAll();
    const qsizetype removed = all.removeIf([&](const DrawInProgress& draw) {
        return sameContract(draw, contract) && draw.nido == nido && draw.canasta == canasta;
    });
    // When nothing matched there is no write, so removing an absent draw cannot raise a write
    // failure.
    if (removed > 0) {
        writeAll(all);
    }
}

QList<DrawInProgress> DrawRecord::readAll() const {
    // Stays empty when the read throws, so the loop below then sees no records.
    std::optional<QStringList> texts;
    try {
        texts = preferences_->stringList(kKey);
    } catch (...) {
        diagnostic(QStringLiteral("No se pudieron leer los sorteos en curso: ") +
                   failureText(std::current_exception()));
    }
    QList<DrawInProgress> all;
    for (const QString& text : texts.value_or(QStringList())) {
        if (const std::optional<DrawInProgress> draw = decode(text)) {
            all.append(*draw);
        } else {
            diagnostic(QStringLiteral("Sorteo en curso ilegible, ignorado"));
        }
    }
    return all;
}

// Replaces the whole stored list, so callers must pass every record that is to survive, including
// those of other contracts.
void DrawRecord::writeAll(const QList<DrawInProgress>& draws) {
    QStringList texts;
    for (const DrawInProgress& draw : draws) {
        texts.append(encode(draw));
    }
    preferences_->setStringList(kKey, texts);
}

} // namespace cascalux::game
