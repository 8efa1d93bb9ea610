// Compiles the contracts into devnet/.state/artifacts and writes the game contract's ABI to the
// app asset app/assets/contract_abi.json.
const fs = require("node:fs");
const { compileContracts, abiAssetText } = require("../lib/compile");
const { writeArtifacts, loadArtifacts, isFresh } = require("../lib/artifacts");
const { abiAsset } = require("../lib/config");

// Artifacts newer than every source are reused, which keeps `scripts/devnet up` quick.
const reused = isFresh();
const contracts = reused ? loadArtifacts() : compileContracts();
writeArtifacts(contracts);
const names = Object.keys(contracts).join(", ");
console.log(reused ? `${names} unchanged since the last compile` : `compiled ${names}`);
const text = abiAssetText(contracts);
if (!fs.existsSync(abiAsset) || fs.readFileSync(abiAsset, "utf8") !== text) {
  fs.writeFileSync(abiAsset, text);
  console.log(`wrote the game contract's ABI to ${abiAsset}`);
}
