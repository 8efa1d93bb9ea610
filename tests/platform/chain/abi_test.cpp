/*
 * Checks the translation between typed values and the ABI's 32-byte words in both directions,
 * first on the bare codec and then through a contract's JSON description. Tables of types, values
 * and hex words drive the codec tests: good rows are encoded, compared and decoded again, while
 * bad rows must end in a ChainError. The later tests look up functions and events by name, build
 * calls, and read outputs, logs and revert data. Small helpers build the expected words, so that
 * the tables can be compared with the layout by eye.
 */
#include "platform/chain/abi_codec.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/contract_abi.h"

#include <QFile>
#include <QTest>

using namespace cascalux::chain;

// Lets Qt Test keep these types in its data tables and fetch them again; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(AbiValue::List)
Q_DECLARE_METATYPE(ChainError::Kind)

namespace {

QList<AbiType> typesOf(const QStringList& names) {
    QList<AbiType> types;
    for (const QString& name : names) {
        types.append(AbiType::parse(name));
    }
    return types;
}

// Each entry is one full word of 64 hex digits, so the result has 32 bytes per entry.
QByteArray words(const QStringList& hexWords) {
    return QByteArray::fromHex(hexWords.join("").toLatin1());
}

// Pads on the left, as numbers and addresses are stored: word("45") is 62 zeros and then 45. Byte
// strings are padded on the right, so the rows add those zeros by hand. Takes at most 64 digits.
QString word(const QString& hexDigits) {
    return QString(64 - hexDigits.size(), '0') + hexDigits;
}

// Gives a braced list a definite type, which the stream operators of the data rows need; nested
// calls make arrays.
AbiValue::List list(std::initializer_list<AbiValue> values) {
    return AbiValue::List(values);
}

// One more than the largest int256; its negative is the smallest.
const BigInt twoTo255 = BigInt(1) << 255;

// The ERC-20 members whose selectors and topics every tool agrees on.
const QString erc20Abi = R"([
  {"type":"function","name":"balanceOf","stateMutability":"view",
   "inputs":[{"name":"owner","type":"address"}],"outputs":[{"name":"","type":"uint256"}]},
  {"type":"function","name":"transfer","stateMutability":"nonpayable",
   "inputs":[{"name":"to","type":"address"},{"name":"amount","type":"uint256"}],
   "outputs":[{"name":"","type":"bool"}]},
  {"type":"event","name":"Transfer","anonymous":false,
   "inputs":[{"name":"from","type":"address","indexed":true},
             {"name":"to","type":"address","indexed":true},
             {"name":"value","type":"uint256","indexed":false}]}
])";

} // namespace

// Qt Test calls each function ending in _data first, to fill a table, and then runs the function
// of the same name once per row.
class AbiTest : public QObject {
    Q_OBJECT

private slots:
    // The examples of the Solidity ABI documentation, plus signed integers at their limits.
    void encodesAndDecodesPublishedExamples_data() {
        // The names and types here must match the QFETCH lines of the test function.
        QTest::addColumn<QString>("signature");
        QTest::addColumn<AbiValue::List>("values");
        QTest::addColumn<QByteArray>("selector");
        QTest::addColumn<QByteArray>("encoded");

        // Both types have a fixed size, so the values stand in place without offsets; 69 is 0x45.
        QTest::newRow("baz(uint32,bool)")
            << "baz(uint32,bool)" << list({69, true}) << QByteArray::fromHex("cdcd77c0")
            << words({word("45"), word("1")});
        // A fixed array of a fixed-size type has neither offset nor count. Each bytes3 fills the
        // first 6 digits of its word.
        QTest::newRow("bar(bytes3[2])")
            << "bar(bytes3[2])" << list({list({QByteArray("abc"), QByteArray("def")})})
            << QByteArray::fromHex("fce353f6")
            << words({"616263" + QString(58, '0'), "646566" + QString(58, '0')});
        // The head has three words, so the bytes start at 0x60. Their length and one padded word
        // take 0x40, which puts the array at 0xa0, where its count 3 comes first.
        QTest::newRow("sam(bytes,bool,uint256[])")
            << "sam(bytes,bool,uint256[])" << list({QByteArray("dave"), true, list({1, 2, 3})})
            << QByteArray::fromHex("a5643bf2")
            << words({word("60"), word("1"), word("a0"), word("4"), "64617665" + QString(56, '0'),
                      word("3"), word("1"), word("2"), word("3")});
        // The four-word head ends at 0x80, where the array starts. Its count and two items take
        // 0x60, so the last bytes start at 0xe0 with their length 0xd, 13. The bytes10 stays in
        // the head.
        QTest::newRow("f(uint256,uint32[],bytes10,bytes)")
            << "f(uint256,uint32[],bytes10,bytes)"
            << list({0x123, list({0x456, 0x789}), QByteArray("1234567890"),
                     QByteArray("Hello, world!")})
            << QByteArray::fromHex("8be65246")
            << words({word("123"), word("80"), "31323334353637383930" + QString(44, '0'),
                      word("e0"), word("2"), word("456"), word("789"), word("d"),
                      "48656c6c6f2c20776f726c6421" + QString(38, '0')});
        // The first array takes eight words after the two-word head: 0x40 + 0x100 = 0x140 for the
        // second. Inner offsets count from the word after the array's count: [1, 2] starts at
        // 0x40, behind two offsets, and takes three words, so [3] starts at 0xa0. The three
        // strings start at 0x60, 0xa0 and 0xe0, two words apart.
        QTest::newRow("g(uint256[][],string[])")
            << "g(uint256[][],string[])"
            << list({list({list({1, 2}), list({3})}), list({"one", "two", "three"})})
            << QByteArray::fromHex("2289b18c")
            << words({word("40"), word("140"),
                      word("2"),  word("40"),
                      word("a0"), word("2"),
                      word("1"),  word("2"),
                      word("1"),  word("3"),
                      word("3"),  word("60"),
                      word("a0"), word("e0"),
                      word("3"),  "6f6e65" + QString(58, '0'),
                      word("3"),  "74776f" + QString(58, '0'),
                      word("5"),  "7468726565" + QString(54, '0')});
        // -1 is sign-extended to 64 f digits, the same word as the largest uint256, so only the
        // type tells them apart. The empty selector makes the test skip that comparison.
        QTest::newRow("limits(int8,int256,uint256,address)")
            << "limits(int8,int256,uint256,address)"
            << list({-1, BigInt(-twoTo255), maxUint256(),
                     "0xF39Fd6e51aad88F6F4ce6aB8827279cffFb92266"})
            << QByteArray()
            << words({QString(64, 'f'), "8" + QString(63, '0'), QString(64, 'f'),
                      word("f39fd6e51aad88f6f4ce6ab8827279cfffb92266")});
    }
    void encodesAndDecodesPublishedExamples() {
        QFETCH(QString, signature);
        QFETCH(AbiValue::List, values);
        QFETCH(QByteArray, selector);
        QFETCH(QByteArray, encoded);

        const qsizetype open = signature.indexOf('(');
        // Splits at each comma, so the signatures in the table cannot hold tuples, whose own
        // commas would be split as well.
        const QStringList typeNames = signature.mid(open + 1).chopped(1).split(',');
        const QList<AbiType> types = typesOf(typeNames);
        // Compared as hex so that a failure shows readable words.
        QCOMPARE(AbiCodec::encode(types, values).toHex(), encoded.toHex());

        // Built by hand from the name and the parsed types, so that signature() has to put the
        // original text together again.
        AbiFunction function{signature.left(open), {}, {}};
        for (const AbiType& type : types) {
            function.inputs.append({QString(), type, false});
        }
        QCOMPARE(function.signature(), signature);
        if (!selector.isEmpty()) {
            QCOMPARE(function.selector().toHex(), selector.toHex());
        }

        // Addresses come back in lower case; everything else as it went in.
        const AbiValue::List decoded = AbiCodec::decode(types, encoded);
        // Encoding the decoded values again also covers the address row, where the text itself
        // differs in letter case from what went in.
        QCOMPARE(AbiCodec::encode(types, decoded).toHex(), encoded.toHex());
        if (!typeNames.contains("address")) {
            QVERIFY2(decoded == values, qPrintable(AbiValue(decoded).describe()));
        }
    }

    // Each row is wrong in one way, many of them by the smallest step: int8 ends at -128 and 127,
    // so -129 and 128 are refused.
    void refusesValuesThatDoNotFit_data() {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<AbiValue::List>("values");

        QTest::newRow("uint8 256") << QStringList{"uint8"} << list({256});
        QTest::newRow("uint256 negative") << QStringList{"uint256"} << list({-1});
        // One above the largest value; cut to 256 bits it would turn into 0.
        QTest::newRow("uint256 2^256")
            << QStringList{"uint256"} << list({BigInt(maxUint256() + 1)});
        QTest::newRow("int8 128") << QStringList{"int8"} << list({128});
        QTest::newRow("int8 -129") << QStringList{"int8"} << list({-129});
        QTest::newRow("short address") << QStringList{"address"} << list({"0x1234"});
        QTest::newRow("address without 0x")
            << QStringList{"address"} << list({"f39fd6e51aad88f6f4ce6ab8827279cfffb92266"});
        // A short value is refused, not padded: the missing byte could belong at either end.
        QTest::newRow("bytes32 of 31 bytes")
            << QStringList{"bytes32"} << list({QByteArray(31, 'x')});
        // Kinds are not converted into each other: 1 is no bool, and bytes are no string.
        QTest::newRow("bool given a number") << QStringList{"bool"} << list({1});
        QTest::newRow("string given bytes") << QStringList{"string"} << list({QByteArray("x")});
        QTest::newRow("bytes3[2] of 1")
            << QStringList{"bytes3[2]"} << list({list({QByteArray("abc")})});
        QTest::newRow("address[] given a text") << QStringList{"address[]"} << list({"0x"});
        QTest::newRow("two values for one type") << QStringList{"uint256"} << list({1, 2});
    }
    void refusesValuesThatDoNotFit() {
        QFETCH(QStringList, types);
        QFETCH(AbiValue::List, values);
        // Caught by hand instead of with the Qt macro because the kind of the error is checked
        // too. QFAIL returns from the function and throws nothing, so the handler cannot swallow
        // it.
        try {
            AbiCodec::encode(typesOf(types), values);
            QFAIL("encoded a value that does not fit");
        } catch (const ChainError& error) {
            QCOMPARE(error.kind(), ChainError::Kind::Abi);
        }
    }

    // Replies come from any node: short, lying or hostile data must give an error, not a crash.
    void refusesMalformedData_data() {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QByteArray>("data");

        QTest::newRow("empty for uint256") << QStringList{"uint256"} << QByteArray();
        QTest::newRow("31 bytes for uint256") << QStringList{"uint256"} << QByteArray(31, '\0');
        QTest::newRow("bool 2") << QStringList{"bool"} << words({word("2")});
        // 0x100 is 256, one more than eight bits hold; the surplus bit must be refused, not
        // dropped.
        QTest::newRow("uint8 256") << QStringList{"uint8"} << words({word("100")});
        // 0x80 alone is 128. The int8 value -128 would need f digits in front of the 80.
        QTest::newRow("int8 not sign-extended") << QStringList{"int8"} << words({word("80")});
        // An address fills the last 20 bytes of its word, and here the first of the 12 bytes
        // before it is not zero.
        QTest::newRow("address with high bits")
            << QStringList{"address"} << words({"01" + QString(62, '0')});
        // The offset points to byte 64, but the data has only 32.
        QTest::newRow("offset beyond data") << QStringList{"bytes"} << words({word("40")});
        // 2^256 - 1 fits no native integer, so the offset must be checked before it is narrowed or
        // added to.
        QTest::newRow("huge offset") << QStringList{"string"} << words({QString(64, 'f')});
        // The length says 0x21, 33 bytes, and only 32 follow.
        QTest::newRow("length beyond data")
            << QStringList{"bytes"} << words({word("20"), word("21"), QString(64, '0')});
        // The count claims 16,777,216 addresses, which would take 512 MiB, and no data follows. It
        // has to be checked against the bytes present before memory is set aside for it.
        QTest::newRow("array count beyond data")
            << QStringList{"address[]"} << words({word("20"), word("1000000")});
        QTest::newRow("array element missing")
            << QStringList{"address[]"} << words({word("20"), word("2"), word("1")});
        // The outer offset and the count are right; only the offset of the one string leads
        // outside the data.
        QTest::newRow("nested offset beyond data")
            << QStringList{"string[]"} << words({word("20"), word("1"), word("ffff")});
    }
    void refusesMalformedData() {
        QFETCH(QStringList, types);
        QFETCH(QByteArray, data);
        try {
            AbiCodec::decode(typesOf(types), data);
            QFAIL("decoded malformed data");
        } catch (const ChainError& error) {
            QCOMPARE(error.kind(), ChainError::Kind::Abi);
        }
    }

    void refusesUnsupportedTypes_data() {
        QTest::addColumn<QString>("name");
        // Widths must be multiples of 8 up to 256, and bytes sizes run from 1 to 32, written
        // without a leading zero. The other names are broken arrays, an empty name, or forms that
        // this parser does not take, such as tuples and fixed128x18.
        for (const char* name :
             {"uint7", "uint264", "int0", "bytes0", "bytes33", "uint08", "address[", "[]", "tuple",
              "(uint256,bool)", "string[0]", "fixed128x18", ""}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }
    void refusesUnsupportedTypes() {
        QFETCH(QString, name);
        QVERIFY_THROWS_EXCEPTION(ChainError, AbiType::parse(name));
    }

    void contractAbiFindsMembersByName() {
        const ContractAbi abi = ContractAbi::fromJson(erc20Abi);
        QCOMPARE(abi.function("transfer").selector().toHex(), QByteArray("a9059cbb"));
        QCOMPARE(abi.function("balanceOf").selector().toHex(), QByteArray("70a08231"));
        QCOMPARE(abi.event("Transfer").topic(),
                 "0xddf252ad1be2c89b69c2b068fc378daa952ba7f163c4a11628f55a4df523b3ef");
        // A call is the 4-byte selector followed by the encoded arguments, here one address padded
        // to a word.
        QCOMPARE(
            abi.encodeCall("balanceOf", {"0x00000000000000000000000000000000000000aa"}).toHex(),
            "70a08231" + word("aa").toLatin1());
        // Output data carries no selector, so it is decoded from its first byte.
        QCOMPARE(abi.decodeOutput("transfer", words({word("1")})), list({true}));

        // The error must also name the function that was asked for, so its text is checked as
        // well.
        try {
            abi.function("approve");
            QFAIL("found a missing function");
        } catch (const ChainError& error) {
            QCOMPARE(error.kind(), ChainError::Kind::Abi);
            QVERIFY(error.text().contains("approve"));
        }
        QVERIFY_THROWS_EXCEPTION(ChainError, abi.event("Approval"));
        // The description must be a JSON array: a single object is refused even though it is valid
        // JSON.
        QVERIFY_THROWS_EXCEPTION(ChainError, ContractAbi::fromJson("{\"type\":\"function\"}"));
        QVERIFY_THROWS_EXCEPTION(ChainError, ContractAbi::fromJson("not json"));
    }

    void decodesLogsFromTopicsAndData() {
        const ContractAbi abi = ContractAbi::fromJson(erc20Abi);
        Log log;
        log.address = "0x55d398326f99059ff775485246999027b3197955";
        // The first topic identifies the event. The indexed parameters follow in their declared
        // order, each address padded to a full word.
        log.topics = {abi.event("Transfer").topic(),
                      "0x" + word("f39fd6e51aad88f6f4ce6ab8827279cfffb92266"),
                      "0x" + word("70997970c51812dc3a010c7d01b50e0d17dc79c8")};
        // Only the parameter that is not indexed travels in the data: 0xde0b6b3a7640000 is 10^18.
        log.data = "0x" + word("de0b6b3a7640000");

        const DecodedLog decoded = abi.decodeLog("Transfer", log);
        QCOMPARE(decoded.names, QStringList({"from", "to", "value"}));
        QCOMPARE(decoded.value("from").toText(), "0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266");
        QCOMPARE(decoded.value("to").toText(), "0x70997970c51812dc3a010c7d01b50e0d17dc79c8");
        QCOMPARE(decoded.value("value").toInt(), BigInt("1000000000000000000"));
        QVERIFY_THROWS_EXCEPTION(ChainError, decoded.value("amount"));

        // Each bad log is a copy with a single change, so the failure can come only from that
        // change.
        Log missingTopic = log;
        missingTopic.topics.removeLast();
        QVERIFY_THROWS_EXCEPTION(ChainError, abi.decodeLog("Transfer", missingTopic));
        Log shortData = log;
        // One byte, where the uint256 needs 32.
        shortData.data = "0x00";
        QVERIFY_THROWS_EXCEPTION(ChainError, abi.decodeLog("Transfer", shortData));
        Log otherEvent = log;
        otherEvent.topics[0] = "0x" + word("1");
        QVERIFY_THROWS_EXCEPTION(ChainError, abi.decodeLog("Transfer", otherEvent));
    }

    // The game contract's own ABI, as shipped with the app, reads and encodes its calls.
    void readsTheGameContractAbi() {
        // The variable must hold the root of the source tree; otherwise the file is not found and
        // the check below stops the test.
        QFile file(qEnvironmentVariable("CASCALUX_SOURCE_DIR") + "/app/assets/contract_abi.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ContractAbi abi = ContractAbi::fromJson(QString::fromUtf8(file.readAll()));
        QCOMPARE(abi.function("entrarCanasta").signature(),
                 "entrarCanasta(string,bytes,bytes32,uint256,uint256)");
        QCOMPARE(abi.event("GanadorDeclarado").signature(),
                 "GanadorDeclarado(uint256,uint256,address,uint256)");
        const QByteArray call = abi.encodeCall(
            "entrarCanasta", {"id", QByteArray(65, '\x01'), QByteArray(32, '\x02'), 1, 10});
        // After the selector come five head words. The string "id" takes two words, its length and
        // its text; the 65 bytes take four, a length and three words of data. Together that is 4 +
        // 11 x 32 = 356 bytes.
        QCOMPARE(call.size(), 4 + 5 * 32 + 2 * 32 + 4 * 32);
        // The outer list holds the function's outputs; the inner one is the single output, an
        // array with one address.
        QCOMPARE(abi.decodeOutput("obtenerJugadores", words({word("20"), word("1"), word("ab")})),
                 list({list({"0x00000000000000000000000000000000000000ab"})}));
    }

    // Error(string) as the Solidity documentation shows it, and Panic(uint256) for 0x11.
    void decodesRevertReasons() {
        // The selector, the offset 0x20, the length 0x1a for 26 characters, and the text filled up
        // with six zero bytes.
        const QByteArray notEnoughEther =
            QByteArray::fromHex("08c379a0" + word("20").toLatin1() + word("1a").toLatin1() +
                                "4e6f7420656e6f7567682045746865722070726f76696465642e000000000000");
        QCOMPARE(decodeRevertReason(notEnoughEther), QString("Not enough Ether provided."));
        QCOMPARE(decodeRevertReason(QByteArray::fromHex("4e487b71" + word("11").toLatin1())),
                 QString("panic 0x11"));
        // 40 bytes end inside the length word. Damaged data and unknown selectors give no reason
        // instead of an exception, so a failed call can still be reported without one.
        QCOMPARE(decodeRevertReason(notEnoughEther.left(40)), std::nullopt);
        QCOMPARE(decodeRevertReason(QByteArray::fromHex("deadbeef")), std::nullopt);

        // Revert data decides the kind, and the decoded reason is added after the node's own
        // message.
        const ChainError error = ChainError::rpc(3, "execution reverted", notEnoughEther);
        QCOMPARE(error.kind(), ChainError::Kind::Revert);
        QCOMPARE(error.text(), "RPC error 3: execution reverted: Not enough Ether provided.");
        // The raw bytes stay available next to the readable text.
        QCOMPARE(error.revertData(), notEnoughEther);
        // A node that already names the reason is not repeated.
        QCOMPARE(
            ChainError::rpc(3, "execution reverted: Not enough Ether provided.", notEnoughEther)
                .text(),
            "RPC error 3: execution reverted: Not enough Ether provided.");
    }
};

// Runs the tests without a GUI. The moc file below is needed because the Q_OBJECT class is defined
// in this source file, not in a header.
QTEST_GUILESS_MAIN(AbiTest)
#include "abi_test.moc"
