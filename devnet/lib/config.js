// Fixed facts of the local chain: where things live, which accounts do what.
const path = require("node:path");

const devnetDir = path.resolve(__dirname, "..");
const stateDir = path.join(devnetDir, ".state");

module.exports = {
  contractsDir: path.join(devnetDir, "contracts"),
  artifactsDir: path.join(stateDir, "artifacts"),
  abiAsset: path.resolve(devnetDir, "..", "app", "assets", "contract_abi.json"),
  anvilBin: path.join(devnetDir, "node_modules/@foundry-rs/anvil-linux-amd64/bin/anvil"),
  serverKeyFile: path.join(stateDir, "server-key.pem"),
  serverCertFile: path.join(stateDir, "server.pem"),
  caFile: path.join(stateDir, "ca.pem"),

  chainId: 56,
  // A test run may reach a front of its own on another port (a front started from a checkout
  // whose faults the shared one does not know yet).
  httpsPort: Number(process.env.CASCALUX_DEVNET_FRONT_PORT || 8546),
  // The commands' tests point them at a private node instead.
  rpcUrl: process.env.CASCALUX_DEVNET_RPC_URL || "http://127.0.0.1:8545",

  // anvil's default mnemonic accounts.
  // 0: deploys both contracts (oracle at nonce 0, game at nonce 1) and operates the oracle.
  deployerKey: "0xac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80",
  // 1: pays for `fund` and for the simulated players.
  funderKey: "0x59c6995e998f97a5a0044966f0945389dc9e86dae88c7a8412f4603b6b78690d",
  // 9: receives the 10 % fee of every draw.
  feeAddress: "0xa0Ee7A142d267C1f36714E4a8F75612F20a79720",

  oracleAddress: "0x5FbDB2315678afecb367f032d93F642f64180aa3",
  gameAddress: "0xe7f1725E7734CE288F8367e1Bb143E90bb3F0512",
};
