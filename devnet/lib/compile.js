// Compiles devnet/contracts with solc and returns { ContractName: { abi, bytecode } }.
const fs = require("node:fs");
const path = require("node:path");
const solc = require("solc");
const { contractsDir } = require("./config");

function compileContracts() {
  const sources = {};
  for (const file of fs.readdirSync(contractsDir).filter((f) => f.endsWith(".sol")).sort()) {
    sources[file] = { content: fs.readFileSync(path.join(contractsDir, file), "utf8") };
  }
  const input = {
    language: "Solidity",
    sources,
    settings: {
      optimizer: { enabled: true, runs: 200 },
      outputSelection: { "*": { "*": ["abi", "evm.bytecode.object"] } },
    },
  };
  const output = JSON.parse(solc.compile(JSON.stringify(input)));
  // Warnings fail the build too, as they do for our C++.
  const problems = (output.errors || []).filter((e) => e.severity !== "info");
  if (problems.length) {
    throw new Error("solc failed:\n" + problems.map((e) => e.formattedMessage).join("\n"));
  }
  const contracts = {};
  for (const file of Object.keys(output.contracts)) {
    for (const [name, c] of Object.entries(output.contracts[file])) {
      if (c.evm.bytecode.object) {
        contracts[name] = { abi: c.abi, bytecode: "0x" + c.evm.bytecode.object };
      }
    }
  }
  return contracts;
}

// The asset text the app ships: the game contract's ABI, pretty-printed.
function abiAssetText(contracts) {
  return JSON.stringify(contracts.JuegoCascalux.abi, null, 2) + "\n";
}

module.exports = { compileContracts, abiAssetText };
