// The node's reply to one JSON-RPC call, as the chain client takes it: the input's first byte
// picks the call, its second the HTTP status, the rest is the reply body. Whatever the node
// sends, the call gives a value of the promised form or fails with a ChainError, nothing else.

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "platform/chain/chain_client.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/task_runner.h"

#include <QRegularExpression>
#include <array>
#include <cstdint>

using namespace cascalux::chain;
using cascalux::chain::testing::runTask;

namespace {

const QString kContract = QStringLiteral("0xe7f1725e7734ce288f8367e1bb143e90bb3f0512");
const QString kWallet = QStringLiteral("0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266");
// The transaction whose receipt and value are asked for; the corpus holds its real receipt.
const QString kTransaction =
    QStringLiteral("0x732919d8ba8f7e539e260f57fdf1b38e3a4e0ceb9ffefeffb7e7f5aeb82bc889");
constexpr std::array<int, 8> kStatuses{200, 200, 200, 429, 302, 400, 500, 503};

// Answers every post with the same response, at once.
class OneReplyTransport : public Transport {
public:
    explicit OneReplyTransport(HttpResponse response)
        : response_(std::move(response)) {}

    QCoro::Task<HttpResponse> post(QByteArray, TimeLimit) override { co_return response_; }
    void close() override {}

private:
    HttpResponse response_;
};

bool hasForm(const QString& pattern, const QString& text) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

void checkLog(const Log& log) {
    FUZZ_CHECK(hasForm(QStringLiteral("0x[0-9a-f]{40}"), log.address));
    for (const QString& topic : log.topics) {
        FUZZ_CHECK(hasForm(QStringLiteral("0x[0-9a-f]{64}"), topic));
    }
    FUZZ_CHECK(hasForm(QStringLiteral("0x([0-9a-f]{2})*"), log.data));
    FUZZ_CHECK(log.transactionHash.isEmpty() ||
               hasForm(QStringLiteral("0x[0-9a-f]{64}"), log.transactionHash));
}

void checkQuantity(const BigInt& value) {
    FUZZ_CHECK(value >= 0 && value <= maxUint256());
}

void callOnce(uint8_t call, ChainClient& client) {
    switch (call % 12) {
    case 0:
        runTask(client.chainId());
        return;
    case 1:
        checkQuantity(runTask(client.getBalance(kWallet)));
        return;
    case 2:
        runTask(client.call(kContract, QByteArray::fromHex("c1b0f4ee")));
        return;
    case 3:
        if (const auto receipt = runTask(client.getTransactionReceipt(kTransaction))) {
            FUZZ_CHECK(receipt->transactionHash == kTransaction);
            FUZZ_CHECK(receipt->contractAddress.isEmpty() ||
                       hasForm(QStringLiteral("0x[0-9a-f]{40}"), receipt->contractAddress));
            for (const Log& log : receipt->logs) {
                checkLog(log);
            }
        }
        return;
    case 4:
        for (const Log& log : runTask(client.getLogs(kContract, kTransaction, 0))) {
            checkLog(log);
        }
        return;
    case 5:
        runTask(client.blockNumber());
        return;
    case 6:
        checkQuantity(runTask(client.transactionValue(kTransaction)));
        return;
    case 7:
        runTask(client.blockTimestamp(2));
        return;
    case 8:
        FUZZ_CHECK(hasForm(QStringLiteral("0x[0-9a-f]{64}"),
                           runTask(client.sendRawTransaction(QByteArray(100, 'x')))));
        return;
    case 9:
        runTask(client.knowsTransaction(kTransaction));
        return;
    case 10:
        checkQuantity(runTask(client.gasPrice()));
        return;
    default:
        checkQuantity(runTask(client.getTransactionCount(kWallet)));
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cascalux::fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    HttpResponse response{
        kStatuses[data[1] % kStatuses.size()],
        QByteArray(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2))};
    // A client of its own: the call is request 1, as the corpus's replies say.
    ChainClient client(std::make_shared<OneReplyTransport>(std::move(response)));
    try {
        callOnce(data[0], client);
    } catch (const ChainError& error) {
        // A refusal carries a text for the logs; building it must not fail either.
        FUZZ_CHECK(!error.text().isEmpty());
    }
    return 0;
}
