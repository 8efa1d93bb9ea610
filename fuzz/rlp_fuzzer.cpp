// RLP as the client writes it (it reads none): the input shapes a tree of byte strings,
// integers and lists; its encoding must read back, with a strict reader of canonical RLP, to
// exactly that tree and nothing after it.

#include "fuzz/fuzz_check.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/rlp.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <vector>

using namespace cascalux::chain;

namespace {

// One decoded item: a byte string, or a list of items.
struct Item {
    QByteArray bytes;
    std::optional<std::vector<Item>> list;

    bool operator==(const Item&) const = default;
};

constexpr int kDeepest = 4;

// Builds an item from the input and returns it with its encoding.
std::pair<Item, QByteArray> encodedItem(FuzzedDataProvider& input, int depth) {
    switch (depth < kDeepest ? input.ConsumeIntegralInRange(0, 2) : 0) {
    case 0: {
        const std::vector<char> bytes = input.ConsumeBytes<char>(input.ConsumeIntegral<uint8_t>());
        const QByteArray array(bytes.data(), static_cast<qsizetype>(bytes.size()));
        return {Item{array, std::nullopt}, Rlp::encodeBytes(array)};
    }
    case 1: {
        // An integer: its big-endian bytes without leading zeros.
        const std::vector<uint8_t> bytes =
            input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange(1, 40));
        BigInt value;
        // Boost reads past an empty range: no bytes is zero.
        if (!bytes.empty()) {
            import_bits(value, bytes.begin(), bytes.end(), 8);
        }
        QByteArray minimal;
        if (value > 0) {
            export_bits(value, std::back_inserter(minimal), 8);
        }
        return {Item{minimal, std::nullopt}, Rlp::encodeInteger(value)};
    }
    default: {
        std::vector<Item> items;
        QList<QByteArray> encodedItems;
        const int count = input.ConsumeIntegralInRange(0, 8);
        for (int i = 0; i < count && input.remaining_bytes() > 0; ++i) {
            auto [item, encoded] = encodedItem(input, depth + 1);
            items.push_back(std::move(item));
            encodedItems.append(std::move(encoded));
        }
        return {Item{{}, std::move(items)}, Rlp::encodeList(encodedItems)};
    }
    }
}

// A strict reader of canonical RLP: no single byte below 0x80 in a prefix, no long form for a
// short payload, no leading zero in a length. Fails the run on anything else.
class StrictReader {
public:
    explicit StrictReader(QByteArrayView data)
        : data_(data) {}

    Item item() {
        const uint8_t first = byte();
        if (first < 0x80) {
            return Item{QByteArray(1, static_cast<char>(first)), std::nullopt};
        }
        const bool isList = first >= 0xc0;
        const qsizetype length = payloadLength(first - (isList ? 0xc0 : 0x80));
        FUZZ_CHECK(length <= data_.size() - at_);
        const QByteArrayView payload = data_.sliced(at_, length);
        at_ += length;
        if (!isList) {
            FUZZ_CHECK(length != 1 || static_cast<uint8_t>(payload[0]) >= 0x80);
            return Item{payload.toByteArray(), std::nullopt};
        }
        StrictReader inner(payload);
        std::vector<Item> items;
        while (!inner.atEnd()) {
            items.push_back(inner.item());
        }
        return Item{{}, std::move(items)};
    }

    bool atEnd() const { return at_ == data_.size(); }

private:
    uint8_t byte() {
        FUZZ_CHECK(at_ < data_.size());
        return static_cast<uint8_t>(data_[at_++]);
    }

    qsizetype payloadLength(int code) {
        if (code <= 55) {
            return code;
        }
        const int lengthBytes = code - 55;
        FUZZ_CHECK(lengthBytes <= 8);
        qsizetype length = 0;
        for (int i = 0; i < lengthBytes; ++i) {
            const uint8_t next = byte();
            FUZZ_CHECK(i > 0 || next != 0);
            length = length * 256 + next;
        }
        FUZZ_CHECK(length > 55);
        return length;
    }

    QByteArrayView data_;
    qsizetype at_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const auto [item, encoded] = encodedItem(input, 0);
    StrictReader reader(encoded);
    FUZZ_CHECK(reader.item() == item);
    FUZZ_CHECK(reader.atEnd());
    // Negative integers are refused with the client's one error type.
    try {
        Rlp::encodeInteger(-BigInt(input.ConsumeIntegralInRange<int64_t>(1, INT64_MAX)));
        FUZZ_CHECK(!"a negative integer is refused");
    } catch (const ChainError& error) {
        FUZZ_CHECK(error.kind() == ChainError::Kind::InvalidArgument);
    }
    return 0;
}
