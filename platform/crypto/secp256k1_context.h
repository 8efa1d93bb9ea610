#pragma once

struct secp256k1_context_struct;

namespace cascalux::crypto {

// The one libsecp256k1 context of the process, made on first use and randomised from the
// secure random source as a side-channel countermeasure. Only read after that, so every
// thread may use it.
const secp256k1_context_struct* secp256k1Context();

} // namespace cascalux::crypto
