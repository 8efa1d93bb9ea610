/*
 * Runs real transactions on the devnet for the basket tests: it funds a fresh wallet, pays a
 * nest's entry, spends that payment on a basket, or empties a wallet down to a chosen balance. The
 * payment hash that payEntry returns is what enterBasket and enterAnyBasket take, so paying comes
 * first. Each transaction passes through sendFrom, which throws unless the receipt reports
 * success. The functions share no state and read prices, nonces and player counts from the chain
 * on each call.
 */
#include "devnet_entry.h"

#include "app/game/game_contract.h"
#include "devnet_tools.h"
#include "platform/chain/http_transport.h"
#include "platform/chain/transaction_signer.h"
#include "platform/chain/wait_for_receipt.h"
#include "platform/crypto/hex.h"

#include <stdexcept>

namespace cascalux::canastas::testing {

namespace {

// Where the BNB a test has no use for goes.
const QString kElsewhere = QStringLiteral("0x000000000000000000000000000000000000dead");

// Signs and sends the transaction from the wallet and waits for its receipt.
QCoro::Task<chain::Receipt> sendFrom(chain::ChainClient& client, const EntryWallet& wallet,
                                     chain::LegacyTransaction transaction) {
    const chain::TransactionSigner signer(crypto::PrivateKey::fromHex(wallet.privateKey), 56);
    const QString hash = co_await signer.sendTransaction(client, std::move(transaction));
    const chain::Receipt receipt = co_await chain::waitForReceipt(client, hash, 50ms, 30s);
    // A transaction can be mined and still have reverted. Throwing here lets callers use the
    // receipt's logs without checking the status again.
    if (receipt.status != true) {
        throw std::runtime_error("a devnet transaction failed");
    }
    co_return receipt;
}

} // namespace

std::shared_ptr<chain::Transport> devnetTransport() {
    chain::HttpTransportOptions options;
    options.extraCaFile = build_settings::extraCaFile();
    // Only the first built-in endpoint is used, and first() needs the list to hold at least one.
    return std::make_shared<chain::HttpTransport>(
        QUrl(build_settings::builtInRpcEndpoints().first()), options);
}

EntryWallet fundedWallet(const QString& bnb) {
    const EntryWallet wallet = EntryWallet::random();
    if (!game::testing::fundOnDevnet(wallet.address, bnb)) {
        throw std::runtime_error("cannot fund a wallet on the devnet");
    }
    return wallet;
}

QCoro::Task<QString> payEntry(chain::ChainClient& client, EntryWallet wallet, int nido) {
    const game::GameContract contract(app::readAppAsset(QStringLiteral("assets/contract_abi.json")),
                                      build_settings::contractAddress());
    chain::LegacyTransaction transaction;
    transaction.to = contract.address();
    const Wei price = co_await contract.precioNido(client, nido);
    transaction.value = price;
    // This nonce comes from the contract and goes into the call data. It is not the account's
    // transaction nonce, which is not set here.
    const BigInt nonce = co_await contract.obtenerNonce(client, wallet.address);
    transaction.data = contract.encodePagarEntrada(nido, crypto::secureRandomBytes(32), nonce);
    const Wei gasPrice = co_await client.gasPrice();
    transaction.gasPrice = gasPrice;
    // The estimate depends on the recipient, value and data, so all three must be set before it.
    const BigInt estimate = co_await client.estimateGas(wallet.address, transaction.to,
                                                        transaction.value, transaction.data);
    // Doubling leaves headroom if the contract's state changes before mining: an estimate of
    // 100000 gives a limit of 200000. Unused gas is not charged, but the balance must cover the
    // whole limit.
    transaction.gasLimit = estimate * 2;
    const chain::Receipt receipt = co_await sendFrom(client, wallet, transaction);
    const QList<game::HashGenerado> events = contract.hashGenerados(receipt.logs);
    if (events.isEmpty()) {
        throw std::runtime_error("the payment made no payment hash");
    }
    co_return events.first().hashPago;
}

QCoro::Task<int> enterAnyBasket(chain::ChainClient& client, EntryWallet wallet, int nido,
                                QString paymentHash) {
    const game::GameContract contract(app::readAppAsset(QStringLiteral("assets/contract_abi.json")),
                                      build_settings::contractAddress());
    int canasta = 1;
    // Takes the first basket with fewer than 9 players, so one holding 9 is passed over: counts of
    // 9, 10 and 4 give basket 3. If none qualifies the loop ends at 11, which the check below
    // turns into an error. Nothing reserves the place between this count and the entry.
    for (; canasta <= 10; ++canasta) {
        const BigInt players = co_await contract.jugadoresEnCanasta(client, nido, canasta);
        if (players < 9) {
            break;
        }
    }
    if (canasta > 10) {
        throw std::runtime_error("every basket of the nest is (nearly) full");
    }
    co_await enterBasket(client, std::move(wallet), nido, canasta, std::move(paymentHash));
    co_return canasta;
}

QCoro::Task<chain::Receipt> enterBasket(chain::ChainClient& client, EntryWallet wallet, int nido,
                                        int canasta, QString paymentHash) {
    const game::GameContract contract(app::readAppAsset(QStringLiteral("assets/contract_abi.json")),
                                      build_settings::contractAddress());
    chain::LegacyTransaction transaction;
    transaction.to = contract.address();
    transaction.data =
        contract.encodeEntrarCanasta(wallet.userId, crypto::hexToBytes(wallet.userIdSignature),
                                     crypto::hexToBytes(paymentHash), nido, canasta);
    const Wei gasPrice = co_await client.gasPrice();
    transaction.gasPrice = gasPrice;
    // The value is 0 because payEntry has already paid; this call only spends the payment hash.
    const BigInt estimate =
        co_await client.estimateGas(wallet.address, transaction.to, 0, transaction.data);
    transaction.gasLimit = estimate * 2;
    co_return co_await sendFrom(client, wallet, transaction);
}

QCoro::Task<> leaveOnly(chain::ChainClient& client, EntryWallet wallet, Wei left) {
    const Wei balance = co_await client.getBalance(wallet.address);
    chain::LegacyTransaction transaction;
    transaction.to = kElsewhere;
    transaction.gasLimit = 21000;
    const Wei gasPrice = co_await client.gasPrice();
    transaction.gasPrice = gasPrice;
    // A plain transfer uses exactly 21000 gas, so the fee is known beforehand. With a balance of
    // 10^18 wei, a gas price of 10^9 and `left` at 1000, the fee is 21000000000000 and the value
    // 999978999999999000. The balance must cover the fee plus `left`.
    transaction.value = balance - transaction.gasLimit * transaction.gasPrice - left;
    co_await sendFrom(client, wallet, transaction);
}

} // namespace cascalux::canastas::testing
