/*
 * Looks up an event's value by name: names and values run in parallel, so the name's first index
 * picks the value.
 */
#include "platform/chain/decoded_log.h"

#include "platform/chain/chain_error.h"

namespace cascalux::chain {

const AbiValue& DecodedLog::value(const QString& name) const {
    const qsizetype index = names.indexOf(name);
    if (index < 0) {
        throw ChainError::abi(QStringLiteral("the event has no value \"%1\"").arg(name));
    }
    return values.at(index);
}

} // namespace cascalux::chain
