#pragma once

#include <QString>
#include <QStringView>
#include <boost/multiprecision/cpp_int.hpp>

namespace cascalux::chain {

// Unbounded integers for every on-chain quantity: wei, gas, nonces, uint256 values.
using BigInt = boost::multiprecision::cpp_int;
using Wei = BigInt;

// 2^256 - 1, the largest value a quantity or a uint256 can hold.
const BigInt& maxUint256();

// Reads a JSON-RPC quantity: "0x" followed by 1 to 64 hexadecimal digits. Throws ChainError
// (BadResponse) for anything else: no prefix, no digits, a sign, other characters, more than
// 256 bits.
BigInt parseQuantity(QStringView text);

// The JSON-RPC quantity form: "0x" and lower-case hexadecimal digits without leading zeros
// ("0x0" for zero). Throws ChainError (InvalidArgument) for a negative value.
QString toQuantity(const BigInt& value);

// Reads a quantity that must fit in 64 bits (block numbers, log indexes).
quint64 parseSmallQuantity(QStringView text);

// An amount in a unit of 10^decimals of its smallest part, written exactly in decimal with a
// point and without trailing zeros: formatUnits(50000000000, 9) is "50" (gwei),
// formatUnits(10^16, 18) is "0.01" (BNB). Throws ChainError (InvalidArgument) for a negative
// amount.
QString formatUnits(const BigInt& amount, int decimals);

// Wei to BNB for display only: whole part (wei / 10^18, truncated) plus remainder / 10^18.
// Never use the result to build a transaction.
double weiToBnb(const Wei& wei);

} // namespace cascalux::chain
