// A private anvil node for one test file, and a freshly deployed game for each test.
const net = require("node:net");
const { Wallet, parseEther } = require("ethers");
const { startAnvil } = require("../lib/anvil");
const { loadArtifacts } = require("../lib/artifacts");
const { deployGame } = require("../lib/deploy");
const { newFundedPlayer } = require("../lib/players");
const { connect } = require("../lib/provider");
const config = require("../lib/config");

// A port nobody listens on right now, so parallel test runs don't collide.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

class ChainFixture {
  async start() {
    this.artifacts = loadArtifacts();
    const { child, url } = await startAnvil({ port: await freePort() });
    this.anvil = child;
    this.url = url;
    this.provider = connect(url);
    this.deployer = new Wallet(config.deployerKey, this.provider);
    this.funder = new Wallet(config.funderKey, this.provider);
  }

  stop() {
    this.provider?.destroy();
    this.anvil?.kill();
  }

  // A new oracle and game, with a fresh fee address whose balance starts at zero.
  async freshGame() {
    this.feeAddress = Wallet.createRandom().address;
    const { oracle, game } = await deployGame(this.deployer, this.artifacts, this.feeAddress);
    this.oracle = oracle;
    this.game = game;
    return game;
  }

  newPlayer() {
    return newFundedPlayer(this.funder, "1");
  }

  async newPlayers(count) {
    const players = [];
    for (let i = 0; i < count; i++) {
      players.push(await this.newPlayer());
    }
    return players;
  }

  // Makes the address refuse every payment from now on.
  async reject(address) {
    await this.provider.send("anvil_setCode", [address, "0x60006000fd"]);
  }

  async deliverDraw(nido, canasta, palabra) {
    const game = await this.game.getAddress();
    const solicitud = await this.oracle.ultimaSolicitud(game, nido, canasta);
    return (await this.oracle.entregarAleatoriedad(solicitud, palabra)).wait();
  }

  balance(address) {
    return this.provider.getBalance(address);
  }
}

const oneBnb = parseEther("1");

module.exports = { ChainFixture, oneBnb };
