// Compiles tests/platform/chain/eco.sol and writes tests/platform/chain/eco_contract.h, the
// bytecode and ABI the chain client's anvil test deploys. Run it after changing eco.sol:
//   node devnet/crosscheck/chain_compile_eco.js
const fs = require("node:fs");
const path = require("node:path");
const solc = require("solc");

const testDir = path.resolve(__dirname, "../../tests/platform/chain");
const input = {
  language: "Solidity",
  sources: { "eco.sol": { content: fs.readFileSync(path.join(testDir, "eco.sol"), "utf8") } },
  settings: {
    optimizer: { enabled: true, runs: 200 },
    evmVersion: "paris",
    outputSelection: { "*": { Eco: ["abi", "evm.bytecode.object"] } },
  },
};
const output = JSON.parse(solc.compile(JSON.stringify(input)));
const problems = (output.errors || []).filter((e) => e.severity !== "info");
if (problems.length) {
  throw new Error("solc failed:\n" + problems.map((e) => e.formattedMessage).join("\n"));
}
const eco = output.contracts["eco.sol"].Eco;
const chunks = eco.evm.bytecode.object.match(/.{1,96}/g).map((c) => `    "${c}"`);
const header = `#pragma once

// Written by devnet/crosscheck/chain_compile_eco.js from eco.sol; do not edit.

#include <QString>

namespace cascalux::chain::testing {

inline const QString ecoBytecode = QStringLiteral(
${chunks.join("\n")});

inline const QString ecoAbi = QStringLiteral(R"(${JSON.stringify(eco.abi)})");

} // namespace cascalux::chain::testing
`;
fs.writeFileSync(path.join(testDir, "eco_contract.h"), header);
