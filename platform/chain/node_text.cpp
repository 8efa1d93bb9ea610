#include "platform/chain/node_text.h"

namespace cascalux::chain {

namespace {

bool isLineBreakOrTab(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\r';
}

// C0, DEL and C1.
bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The marks that change the order or direction in which text is shown.
bool isBidiControl(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString cleanNodeText(const QString& text) {
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (isLineBreakOrTab(unit)) {
            cleaned += u' ';
        } else if (!isControl(unit) && !isBidiControl(unit)) {
            cleaned += c;
        }
    }
    return cleaned;
}

} // namespace cascalux::chain
