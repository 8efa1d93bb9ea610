/*
 * Checks the ABI codec and the legacy transaction signer against ethers on random input. One
 * seeded generator produces typed values and signed transactions; initTestCase sends them as JSON
 * to a node script in a single run and keeps the answer. The tests then walk the kept cases and
 * the answer side by side, so both must stay in the same order. Transactions travel only as signed
 * bytes, which makes ethers recover the fields and the sender by itself.
 */
#include "platform/chain/abi_codec.h"
#include "platform/chain/legacy_transaction.h"
#include "platform/chain/transaction_signer.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/keccak.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

using namespace cascalux::chain;

namespace {

constexpr int caseCount = 200;
// Random gas prices and limits go far beyond the build's fee caps: only the encoding is checked.
const SigningGuard noCaps(FeeCaps{maxUint256(), maxUint256()});

// Random ABI types and values, and their JSON form for ethers.
class RandomCases {
public:
    // Every random choice in the cases comes from this one generator, so adding, dropping or
    // reordering a draw changes the cases that follow it for the same seed.
    explicit RandomCases(quint32 seed)
        : random_(seed) {}

    // Builds a type name by recursion. Cases 8 and 9 wrap another type in an array and can only
    // come up below depth 2; from there bounded(8) leaves them out, which ends the recursion at
    // two array levels, as in uint8[][2].
    QString type(int depth = 0) {
        switch (random_.bounded(depth < 2 ? 10 : 8)) {
        case 0:
            // bounded(32) gives 0 to 31, so the widths run from 8 to 256 bits in steps of 8.
            return QStringLiteral("uint%1").arg(8 * (1 + random_.bounded(32)));
        case 1:
            return QStringLiteral("int%1").arg(8 * (1 + random_.bounded(32)));
        case 2:
            return QStringLiteral("address");
        case 3:
            return QStringLiteral("bool");
        case 4:
            return QStringLiteral("bytes%1").arg(1 + random_.bounded(32));
        case 5:
            return QStringLiteral("bytes");
        case 6:
        case 7:
            return QStringLiteral("string");
        case 8:
            return type(depth + 1) + QStringLiteral("[]");
        default:
            return type(depth + 1) + QStringLiteral("[%1]").arg(1 + random_.bounded(3));
        }
    }

    AbiValue value(const AbiType& type) {
        switch (type.kind()) {
        case AbiType::Kind::Uint:
            return integer(type.size());
        case AbiType::Kind::Int: {
            // Shifts the unsigned range down by half: for int8 half is 128, so 0 to 255 becomes
            // -128 to 127, and the edges that integer favours land on the lowest and highest
            // values.
            const BigInt half = BigInt(1) << (type.size() - 1);
            return integer(type.size()) - half;
        }
        case AbiType::Kind::Address:
            return cascalux::crypto::toHex(bytes(20));
        case AbiType::Kind::Bool:
            return random_.bounded(2) == 1;
        case AbiType::Kind::FixedBytes:
            return bytes(type.size());
        case AbiType::Kind::Bytes:
            return bytes(random_.bounded(80));
        case AbiType::Kind::String:
            return text();
        case AbiType::Kind::Array:
            return list(type.element(), random_.bounded(4));
        case AbiType::Kind::FixedArray:
            return list(type.element(), type.size());
        }
        return {};
    }

    QByteArray bytes(int count) {
        QByteArray result(count, '\0');
        for (char& byte : result) {
            byte = static_cast<char>(random_.bounded(256));
        }
        return result;
    }

    // Uniform below 2^bits, with the edges (0 and the top) often.
    BigInt integer(int bits) {
        // Of six outcomes one gives 0 and one gives all bits set, such as 255 for 8 bits; uniform
        // draws of a wide integer would practically never reach either.
        const int edge = random_.bounded(6);
        if (edge == 0) {
            return 0;
        }
        if (edge == 1) {
            return (BigInt(1) << bits) - 1;
        }
        // bits has to be a multiple of 8, or the division drops the rest. The bytes are read with
        // the most significant first: 01 02 becomes 258.
        const QByteArray raw = bytes(bits / 8);
        BigInt value;
        import_bits(value, raw.begin(), raw.end(), 8);
        return value;
    }

    // Joins up to 39 whole pieces, possibly none. They include characters of several UTF-8 bytes,
    // where the encoded length differs from the character count, and the quote and backslash that
    // JSON has to escape.
    QString text() {
        static const QStringList pieces{"a", "Z", "0", " ", "ñ", "é", "🐣", "\"", "\\", "日本"};
        QString result;
        for (int i = random_.bounded(40); i > 0; --i) {
            result += pieces[random_.bounded(pieces.size())];
        }
        return result;
    }

    quint32 bounded(quint32 limit) { return random_.bounded(limit); }

private:
    AbiValue list(const AbiType& element, int count) {
        AbiValue::List values;
        for (int i = 0; i < count; ++i) {
            values.push_back(value(element));
        }
        return values;
    }

    QRandomGenerator random_;
};

// Integers travel as decimal strings because JSON numbers are commonly read as doubles, which are
// exact only up to 2^53, and byte values travel as hex. Arrays recurse and keep the nesting of the
// type.
QJsonValue jsonOf(const AbiType& type, const AbiValue& value) {
    switch (type.kind()) {
    case AbiType::Kind::Uint:
    case AbiType::Kind::Int:
        return QString::fromStdString(value.toInt().str());
    case AbiType::Kind::Bool:
        return value.toBool();
    case AbiType::Kind::FixedBytes:
    case AbiType::Kind::Bytes:
        return cascalux::crypto::toHex(value.toBytes());
    case AbiType::Kind::Address:
    case AbiType::Kind::String:
        return value.toText();
    case AbiType::Kind::Array:
    case AbiType::Kind::FixedArray: {
        QJsonArray items;
        for (const AbiValue& item : value.toList()) {
            items.append(jsonOf(type.element(), item));
        }
        return items;
    }
    }
    return {};
}

struct AbiCase {
    QList<AbiType> types;
    AbiValue::List values;
};

struct TransactionCase {
    LegacyTransaction transaction;
    quint64 chainId;
    QString sender;
    QByteArray raw;
};

TransactionCase randomTransaction(RandomCases& random) {
    TransactionCase result;
    for (;;) {
        try {
            const auto key = cascalux::crypto::PrivateKey::fromBytes(random.bytes(32));
            result.sender = key.address();
            LegacyTransaction& transaction = result.transaction;
            transaction.nonce = random.integer(32);
            transaction.gasPrice = random.integer(64);
            transaction.gasLimit = 21000 + random.bounded(10'000'000);
            // About one in five has no recipient, which is how a legacy transaction creates a
            // contract.
            transaction.to =
                random.bounded(5) == 0 ? QString() : cascalux::crypto::toHex(random.bytes(20));
            transaction.value = random.integer(96);
            transaction.data = random.bytes(random.bounded(100));
            // The last id is 2^32, one more than 32 bits can hold, so cutting the chain id down to
            // 32 bits would show up in the comparison.
            const quint64 chainIds[] = {1, 56, 97, 1337, 4294967296ull};
            result.chainId = chainIds[random.bounded(5)];
            result.raw = TransactionSigner(key, result.chainId, noCaps).sign(transaction).raw;
            return result;
        } catch (const cascalux::crypto::CryptoError&) {
            // 32 random bytes beyond the curve order: draw again.
        }
    }
}

// Runs the ethers side with the cases and returns its answer.
QJsonObject askEthers(const QJsonObject& input) {
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        qFatal("node is not installed (run scripts/setup)");
    }
    QProcess process;
    process.start(node, {qEnvironmentVariable("CASCALUX_SOURCE_DIR") +
                         QStringLiteral("/devnet/crosscheck/chain_ethers_check.js")});
    process.write(QJsonDocument(input).toJson(QJsonDocument::Compact));
    // Ends the script's standard input once the pending JSON is written, so that a reader waiting
    // for the end of input can go on.
    process.closeWriteChannel();
    // False after two minutes and also when the process never started; both end the run with
    // whatever the script wrote to its error output.
    if (!process.waitForFinished(120'000) || process.exitCode() != 0) {
        qFatal("the ethers check failed: %s", process.readAllStandardError().constData());
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

QString decimal(const BigInt& value) {
    return QString::fromStdString(value.str());
}

} // namespace

class EthersCrosscheckTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the test functions, so both find the cases and the answer
    // ready and node starts a single time.
    void initTestCase() {
        const quint32 seed = qEnvironmentVariableIsSet("CASCALUX_TEST_SEED")
                                 ? qEnvironmentVariableIntValue("CASCALUX_TEST_SEED")
                                 : QRandomGenerator::system()->generate();
        qInfo("Random cases from seed %u (set CASCALUX_TEST_SEED to repeat them)", seed);
        RandomCases random(seed);
        QJsonArray abiInput;
        for (int i = 0; i < caseCount; ++i) {
            AbiCase abiCase;
            QJsonArray typeNames;
            QJsonArray values;
            for (int count = random.bounded(5); count > 0; --count) {
                const AbiType type = AbiType::parse(random.type());
                abiCase.types.append(type);
                abiCase.values.push_back(random.value(type));
                typeNames.append(type.name());
                values.append(jsonOf(type, abiCase.values.back()));
            }
            abiCases_.append(abiCase);
            abiInput.append(QJsonObject{{"types", typeNames}, {"values", values}});
        }
        QJsonArray rawTransactions;
        for (int i = 0; i < caseCount / 4; ++i) {
            transactionCases_.append(randomTransaction(random));
            rawTransactions.append(cascalux::crypto::toHex(transactionCases_.back().raw));
        }
        ethers_ = askEthers(QJsonObject{{"abi", abiInput}, {"transactions", rawTransactions}});
    }

    // Our encoding equals ethers'; ethers' encoding decodes to the values we started from.
    void abiEncodingsAgree() {
        const QJsonArray encodings = ethers_["abi"].toArray();
        // Ends the test before anything is indexed when the script gave no usable answer: the
        // sizes are then 0 and 200.
        QCOMPARE(encodings.size(), abiCases_.size());
        for (qsizetype i = 0; i < abiCases_.size(); ++i) {
            const AbiCase& abiCase = abiCases_[i];
            const QByteArray theirs = cascalux::crypto::hexToBytes(encodings[i].toString());
            const QByteArray ours = AbiCodec::encode(abiCase.types, abiCase.values);
            QVERIFY2(
                ours == theirs,
                qPrintable(
                    QStringLiteral("case %1: %2").arg(i).arg(AbiValue(abiCase.values).describe())));
            QVERIFY2(AbiCodec::decode(abiCase.types, theirs) == abiCase.values,
                     qPrintable(QString::number(i)));
        }
    }

    // ethers reads our signed transactions back as the same legacy transaction from the same
    // sender.
    void signedTransactionsAgree() {
        const QJsonArray parsed = ethers_["transactions"].toArray();
        QCOMPARE(parsed.size(), transactionCases_.size());
        for (qsizetype i = 0; i < transactionCases_.size(); ++i) {
            const TransactionCase& expected = transactionCases_[i];
            const LegacyTransaction& transaction = expected.transaction;
            const QJsonObject theirs = parsed[i].toObject();
            // The objects are compared whole, so the script has to return exactly these ten keys,
            // all as strings. The hash is the Keccak-256 of the signed bytes, not of the unsigned
            // fields.
            const QJsonObject ours{
                {"type", "0"},
                {"nonce", decimal(transaction.nonce)},
                {"gasPrice", decimal(transaction.gasPrice)},
                {"gasLimit", decimal(transaction.gasLimit)},
                {"to", transaction.to},
                {"value", decimal(transaction.value)},
                {"data", cascalux::crypto::toHex(transaction.data)},
                {"chainId", QString::number(expected.chainId)},
                {"from", expected.sender},
                {"hash", cascalux::crypto::toHex(cascalux::crypto::keccak256(expected.raw))}};
            QCOMPARE(theirs, ours);
        }
    }

private:
    // abiCases_[i] belongs to entry i of the answer's "abi" array, and transactionCases_[i] to
    // entry i of "transactions".
    QList<AbiCase> abiCases_;
    QList<TransactionCase> transactionCases_;
    QJsonObject ethers_;
};

QTEST_GUILESS_MAIN(EthersCrosscheckTest)
#include "ethers_crosscheck_test.moc"
