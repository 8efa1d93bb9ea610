#pragma once

#include "platform/chain/abi_value.h"

#include <QString>
#include <QStringList>

namespace cascalux::chain {

// An event's values in declaration order, with their names.
struct DecodedLog {
    QStringList names;
    AbiValue::List values;

    // The value of that name. Throws ChainError (Abi) when the event has none.
    const AbiValue& value(const QString& name) const;
};

} // namespace cascalux::chain
