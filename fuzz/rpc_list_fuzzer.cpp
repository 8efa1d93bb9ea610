// The endpoint list as the preferences hand it back (rpcList, its texts separated by zero
// bytes) and the endpoint URL check. Every entry read has a URL that the check accepts, in its
// normalised form, once, and a chain ID; the list read comes back the same when saved anew.

#include "app/screens/nido/rpc_registry.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "platform/store/memory_preferences.h"

#include <QSet>

using namespace cascalux;
using namespace cascalux::nido;

namespace {

const QString kRpcListKey = QStringLiteral("rpcList");

void checkUrlText(const QString& url) {
    const QString normalised = RpcRegistry::normalizarRpcUrl(url);
    if (RpcRegistry::isAcceptedRpcUrl(normalised)) {
        FUZZ_CHECK(RpcRegistry::normalizarRpcUrl(normalised) == normalised);
    }
    RpcRegistry::readChainId(url);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList texts = fuzz::textsOf(data, size);
    checkUrlText(texts[0]);

    auto preferences = std::make_shared<store::MemoryPreferences>();
    preferences->setStringList(kRpcListKey, texts);
    RpcRegistry registry(preferences, {});
    const std::optional<QList<RpcEntry>> stored = registry.storedList();
    FUZZ_CHECK(stored.has_value());
    QSet<QString> urls;
    for (const RpcEntry& entry : *stored) {
        FUZZ_CHECK(RpcRegistry::isAcceptedRpcUrl(entry.url));
        FUZZ_CHECK(RpcRegistry::normalizarRpcUrl(entry.url) == entry.url);
        FUZZ_CHECK(!entry.chainId.isEmpty() && entry.chainId.trimmed() == entry.chainId);
        FUZZ_CHECK(!urls.contains(entry.url));
        urls.insert(entry.url);
    }

    registry.setRpcList(*stored);
    registry.saveRpcList();
    FUZZ_CHECK(registry.storedList() == stored);
    return 0;
}
