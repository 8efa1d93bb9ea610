// The devnet commands (scripts/devnet fund, fill, draw, reject and the auto-draw mode) on a
// private anvil node with the game deployed at its fixed address.
const { describe, it, before, after } = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { execFile, spawn } = require("node:child_process");
const { Contract, Wallet, parseEther } = require("ethers");
const { ChainFixture } = require("./chain_fixture");
const config = require("../lib/config");

const devnetScript = path.resolve(__dirname, "..", "..", "scripts", "devnet");
const chain = new ChainFixture();
let env;
let game;

// Runs a program; resolves to { code, stdout, stderr } whatever the exit code.
function run(program, args) {
  return new Promise((resolve) => {
    execFile(program, args, { env }, (error, stdout, stderr) => {
      resolve({ code: error ? error.code : 0, stdout, stderr });
    });
  });
}

function devnet(...args) {
  return run(devnetScript, args);
}

// `scripts/devnet up` deploys this way once its chain runs.
async function deploy() {
  const result = await run("node", [path.join(__dirname, "..", "scripts", "deploy.js")]);
  assert.equal(result.code, 0, result.stderr);
  return result.stdout;
}

async function succeeds(...args) {
  const result = await devnet(...args);
  assert.equal(result.code, 0, `${args.join(" ")}: ${result.stderr}`);
  return result.stdout;
}

async function fails(args, message) {
  const result = await devnet(...args);
  assert.notEqual(result.code, 0, `${args.join(" ")} succeeded: ${result.stdout}`);
  assert.match(result.stderr, message);
}

async function waitFor(condition, what) {
  for (let i = 0; i < 200; i++) {
    if (await condition()) {
      return;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.fail(`gave up waiting for ${what}`);
}

describe("devnet commands", () => {
  before(async () => {
    await chain.start();
    env = { ...process.env, CASCALUX_DEVNET_RPC_URL: chain.url };
    const deployed = await deploy();
    assert.match(deployed, new RegExp(`game contract at ${config.gameAddress}`));
    game = new Contract(config.gameAddress, chain.artifacts.JuegoCascalux.abi, chain.provider);
  });
  after(() => chain.stop());

  it("deploys only once, at the address compiled into the client", async () => {
    assert.match(await deploy(), /already deployed/);
    assert.equal(await game.precioNido(1), parseEther("0.01"));
  });

  it("funds an address, 1 BNB unless told", async () => {
    const address = Wallet.createRandom().address;
    await succeeds("fund", address.toLowerCase());
    assert.equal(await chain.balance(address), parseEther("1"));
    await succeeds("fund", address, "0.25");
    assert.equal(await chain.balance(address), parseEther("1.25"));
  });

  const misuses = [
    { args: ["fund", "0x1234"], message: /ADDRESS/ },
    { args: ["fund", Wallet.createRandom().address, "much"], message: /BNB must be an amount/ },
    { args: ["fund", Wallet.createRandom().address, "0"], message: /above 0/ },
    { args: ["fill", "4", "1", "3"], message: /NEST must be a whole number from 1 to 3/ },
    { args: ["fill", "1", "11", "3"], message: /BASKET must be a whole number from 1 to 10/ },
    { args: ["fill", "1", "1", "11"], message: /COUNT must be a whole number from 1 to 10/ },
    { args: ["draw", "1", "0"], message: /BASKET/ },
    { args: ["reject", "nobody"], message: /ADDRESS/ },
    { args: ["fill", "1", "1"], message: /usage|scripts\/devnet/ },
    { args: ["explode"], message: /scripts\/devnet up/ },
  ];
  for (const { args, message } of misuses) {
    it(`refuses "${args.join(" ")}" with a clear message`, () => fails(args, message));
  }

  it("fills a basket, draws it, and the next fill starts a new round", async () => {
    await succeeds("fill", "2", "5", "9");
    assert.equal(await game.jugadoresEnCanasta(2, 5), 9n);
    await fails(["draw", "2", "5"], /no pending draw: it holds 9 players/);

    const full = await succeeds("fill", "2", "5", "10");
    assert.match(full, /draw is pending/);
    await fails(["fill", "2", "5", "10"], /waiting for its draw/);

    const drawn = await succeeds("draw", "2", "5");
    const winner = drawn.match(/winner (0x[0-9a-fA-F]{40}) with number (\d+)/);
    assert.ok(winner, drawn);
    assert.ok((await game.obtenerJugadores(2, 5)).includes(winner[1]));
    assert.equal(await game.numeroDeJugador(winner[1], 2, 5), BigInt(winner[2]));
    await fails(["draw", "2", "5"], /already drawn/);

    await succeeds("fill", "2", "5", "2");
    assert.equal(await game.jugadoresEnCanasta(2, 5), 2n);
  });

  it("makes an address refuse payments", async () => {
    const address = Wallet.createRandom().address;
    await succeeds("reject", address);
    await assert.rejects(
      chain.funder.sendTransaction({ to: address, value: 1n }).then((tx) => tx.wait())
    );
  });

  it("auto-draw delivers a full basket's draw by itself", async () => {
    const autoDraw = spawn("node", [path.join(__dirname, "..", "scripts", "auto_draw.js"), "0"], {
      env,
      stdio: "ignore",
    });
    try {
      await succeeds("fill", "3", "1", "10");
      const declared = game.filters.GanadorDeclarado(3, 1);
      await waitFor(async () => (await game.queryFilter(declared)).length === 1, "the draw");
    } finally {
      autoDraw.kill();
    }
  });
});
