// The draws in progress as the preferences hand them back: the input is the stored list, its
// texts separated by zero bytes. Every draw read is valid with both addresses in their stored
// form, and the draws read come back the same when saved anew.

#include "app/game/draw_record.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "platform/store/memory_preferences.h"

#include <QRegularExpression>

using namespace cascalux;
using namespace cascalux::game;

namespace {

const QString kContract = QStringLiteral("0xe7f1725e7734ce288f8367e1bb143e90bb3f0512");

bool isStoredAddress(const QString& text) {
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-f]{40}")));
    return form.match(text).hasMatch();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto preferences = std::make_shared<store::MemoryPreferences>();
    preferences->setStringList(DrawRecord::kKey, fuzz::textsOf(data, size));
    const QList<DrawInProgress> draws = DrawRecord(preferences).draws(kContract);
    for (const DrawInProgress& draw : draws) {
        FUZZ_CHECK(draw.isValid());
        FUZZ_CHECK(draw.contract == kContract);
        FUZZ_CHECK(isStoredAddress(draw.playerAddress));
    }

    DrawRecord rewritten(std::make_shared<store::MemoryPreferences>());
    for (const DrawInProgress& draw : draws) {
        rewritten.save(draw);
    }
    // A later record of the same nest and basket replaces an earlier one.
    QList<DrawInProgress> expected;
    for (const DrawInProgress& draw : draws) {
        expected.removeIf([&draw](const DrawInProgress& other) {
            return other.nido == draw.nido && other.canasta == draw.canasta;
        });
        expected.append(draw);
    }
    FUZZ_CHECK(rewritten.draws(kContract) == expected);
    return 0;
}
