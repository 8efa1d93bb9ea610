// Handles on the running devnet (the chain `scripts/devnet up` started), for the commands.
const { Contract, Wallet } = require("ethers");
const config = require("./config");
const { connect } = require("./provider");
const { loadArtifacts } = require("./artifacts");
const { rpcAnswers } = require("./anvil");

async function openDevnet() {
  if (!(await rpcAnswers(config.rpcUrl))) {
    throw new Error(`no chain at ${config.rpcUrl}: run scripts/devnet up first`);
  }
  const provider = connect(config.rpcUrl);
  if ((await provider.getCode(config.gameAddress)) === "0x") {
    throw new Error(`no game contract at ${config.gameAddress}: run scripts/devnet up first`);
  }
  const artifacts = loadArtifacts();
  const deployer = new Wallet(config.deployerKey, provider);
  return {
    provider,
    deployer,
    funder: new Wallet(config.funderKey, provider),
    game: new Contract(config.gameAddress, artifacts.JuegoCascalux.abi, provider),
    oracle: new Contract(config.oracleAddress, artifacts.OraculoDevnet.abi, deployer),
  };
}

// Runs a command's main function: prints the failure and exits non-zero, then releases the
// provider so the process ends.
function runCommand(main) {
  main()
    .then(() => process.exit(0))
    .catch((error) => {
      console.error(`error: ${error.shortMessage ?? error.message}`);
      process.exit(1);
    });
}

function parseIntInRange(text, name, min, max) {
  const value = Number(text);
  if (!Number.isInteger(value) || value < min || value > max) {
    throw new Error(`${name} must be a whole number from ${min} to ${max}, got "${text ?? ""}"`);
  }
  return value;
}

module.exports = { openDevnet, runCommand, parseIntInRange };
