/*
 * Answers chain reads in tests from values set beforehand. Both reads note their argument before
 * they can fail, so a refused call still counts as asked, and the exception reaches the caller
 * when it awaits the task.
 */
#pragma once

#include "app/screens/nido/nido_chain.h"

#include <QMap>
#include <stdexcept>

namespace cascalux::nido::testing {

// A chain that answers from its fields and fails where told, counting what it was asked.
class FakeNidoChain : public NidoChain {
public:
    QCoro::Task<Wei> getBalance(QString address) override {
        balanceReads.append(address);
        if (failBalance) {
            throw std::runtime_error("SocketException: Connection refused");
        }
        co_return balance;
    }
    QCoro::Task<Wei> precioNido(QString abiJson, int nido) override {
        priceReads.append(nido);
        if (abiJson.isEmpty() || nido == failingNido) {
            throw std::runtime_error("RPC error -32000: execution reverted");
        }
        // A nest without a price yields a default-constructed Wei, not an error.
        co_return prices.value(nido);
    }
    void close() override { ++closes; }

    Wei balance = 0;
    bool failBalance = false;
    QMap<int, Wei> prices;
    int failingNido = 0;

    QStringList balanceReads;
    QList<int> priceReads;
    int closes = 0;
};

} // namespace cascalux::nido::testing
