// The secure store's entries as the platform's secret store hands them back: the input is the
// texts of the key's entry and of its parts of generations 1 and 2 (separated by zero bytes),
// then a value to write. A read gives a value or fails with StoreError, nothing else; whatever
// was stored, a write then reads back as written and leaves no part of the value it replaced,
// and a remove leaves nothing of it.

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "platform/chain/task_runner.h"
#include "platform/store/chunked_secure_store.h"
#include "platform/store/store_error.h"
#include "platform/store/windows_rules_backend.h"

#include <algorithm>

using namespace cascalux;
using namespace cascalux::store;
using chain::testing::runTask;

namespace {

const QString kSpace = QStringLiteral("cascalux");
const QString kKey = QStringLiteral("paymentHashes");
const QString kEntry = kSpace + QStringLiteral("/") + kKey;

// The part entries the input can fill: two generations of up to four parts.
QStringList partNames() {
    QStringList names;
    for (const QString& generation : {QStringLiteral("1"), QStringLiteral("2")}) {
        for (int index = 0; index < 4; ++index) {
            names.append(kEntry + QStringLiteral("#") + generation + QStringLiteral(".") +
                         QString::number(index));
        }
    }
    return names;
}

// The parts an entry's manifest names; none for an entry that holds its value itself.
QStringList partsNamedBy(const QString& entry) {
    QStringList names;
    if (entry.startsWith(u'*')) {
        const QString generation = entry.mid(1).section(u':', 0, 0);
        const int count = entry.section(u':', 1, 1).toInt();
        for (int index = 0; index < count; ++index) {
            names.append(kEntry + QStringLiteral("#") + generation + QStringLiteral(".") +
                         QString::number(index));
        }
    }
    return names;
}

// The entries of the key: its own and its parts.
QStringList entriesOfKey(const testing::WindowsRulesBackend& backend) {
    QStringList names;
    for (const QString& name : backend.entries().keys()) {
        if (name == kEntry || name.startsWith(kEntry + QStringLiteral("#"))) {
            names.append(name);
        }
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList fields = fuzz::textsOf(data, size);
    auto backend = std::make_shared<testing::WindowsRulesBackend>();
    backend->put(kEntry, fields[0]);
    const QStringList parts = partNames();
    for (qsizetype i = 0; i < parts.size() && i + 1 < fields.size() - 1; ++i) {
        backend->put(parts[i], fields[i + 1]);
    }
    // Long values come from repeating the last field, so that they take several parts.
    const QString value = fields.size() > 1
                              ? fields.last().repeated(std::min<qsizetype>(fields.size(), 8))
                              : QString();
    ChunkedSecureStore store(backend, kSpace);
    QStringList replaced;
    try {
        runTask(store.read(kKey));
        replaced = partsNamedBy(fields[0]);
    } catch (const StoreError&) {
    }
    const QStringList planted = entriesOfKey(*backend);

    runTask(store.write(kKey, value));
    FUZZ_CHECK(runTask(store.read(kKey)) == value);
    const QStringList written = partsNamedBy(backend->entries().value(kEntry));
    for (const QString& name : entriesOfKey(*backend)) {
        FUZZ_CHECK(name == kEntry || written.contains(name) ||
                   (planted.contains(name) && !replaced.contains(name)));
    }

    runTask(store.remove(kKey));
    FUZZ_CHECK(!runTask(store.read(kKey)).has_value());
    for (const QString& name : entriesOfKey(*backend)) {
        FUZZ_CHECK(name != kEntry && !written.contains(name) && planted.contains(name));
    }
    return 0;
}
