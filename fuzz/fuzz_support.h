#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace cascalux::fuzz {

// The application object that Qt's event loops and timers need, made once per process. Qt's
// own messages are dropped: a fuzzer prints only its findings.
void startQt();

// The input as the UTF-8 text a store or a node would hand over.
QString textOf(const uint8_t* data, size_t size);

// The input as UTF-8 texts separated by zero bytes: the fields of one stored record.
QStringList textsOf(const uint8_t* data, size_t size);

} // namespace cascalux::fuzz
