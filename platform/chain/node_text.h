#pragma once

#include <QString>

namespace cascalux::chain {

// Text that came from a node (an error message, a revert reason, an HTTP body), made safe to
// write into logs, diagnostics and labels: control characters (C0, DEL, C1) and the invisible
// marks that reorder or hide text (bidirectional overrides, embeddings, isolates and marks) are
// dropped, and line breaks and tabs become spaces, so that a node cannot forge log lines or turn
// a shown text around.
QString cleanNodeText(const QString& text);

} // namespace cascalux::chain
