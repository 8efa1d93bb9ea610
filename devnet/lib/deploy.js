// Deploys the oracle stand-in and the game contract from one signer, oracle first.
const { ContractFactory } = require("ethers");

async function deployGame(deployer, artifacts, feeAddress) {
  const oracleFactory = new ContractFactory(
    artifacts.OraculoDevnet.abi,
    artifacts.OraculoDevnet.bytecode,
    deployer
  );
  const oracle = await oracleFactory.deploy();
  await oracle.waitForDeployment();
  const gameFactory = new ContractFactory(
    artifacts.JuegoCascalux.abi,
    artifacts.JuegoCascalux.bytecode,
    deployer
  );
  const game = await gameFactory.deploy(await oracle.getAddress(), feeAddress);
  await game.waitForDeployment();
  return { oracle, game };
}

module.exports = { deployGame };
