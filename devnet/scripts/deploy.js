// Deploys the oracle stand-in and the game contract on a fresh devnet chain, at the fixed
// addresses the devnet build of the client knows. Does nothing when they are already there.
const { Wallet } = require("ethers");
const config = require("../lib/config");
const { connect } = require("../lib/provider");
const { loadArtifacts } = require("../lib/artifacts");
const { deployGame } = require("../lib/deploy");
const { runCommand } = require("../lib/devnet");

runCommand(async () => {
  const provider = connect(config.rpcUrl);
  if ((await provider.getCode(config.gameAddress)) !== "0x") {
    console.log(`game contract already deployed at ${config.gameAddress}`);
    return;
  }
  const deployer = new Wallet(config.deployerKey, provider);
  const nonce = await provider.getTransactionCount(deployer.address);
  if (nonce !== 0) {
    throw new Error(
      `account ${deployer.address} has sent ${nonce} transactions on this chain but the game ` +
        "contract is missing; restart the chain (scripts/devnet down && scripts/devnet up)"
    );
  }
  const { oracle, game } = await deployGame(deployer, loadArtifacts(), config.feeAddress);
  const addresses = [await oracle.getAddress(), await game.getAddress()];
  if (addresses[0] !== config.oracleAddress || addresses[1] !== config.gameAddress) {
    throw new Error(`deployed at unexpected addresses ${addresses.join(", ")}`);
  }
  console.log(`deployed the oracle stand-in at ${config.oracleAddress}`);
  console.log(`deployed the game contract at ${config.gameAddress} (fee address ${config.feeAddress})`);
});
