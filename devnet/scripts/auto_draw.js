// The oracle stand-in's auto-deliver mode: answers every randomness request DELAY seconds
// (default 5) after it was made. Runs until killed.
const config = require("../lib/config");
const { openDevnet, runCommand } = require("../lib/devnet");
const { deliverRandomWord } = require("../lib/draw");

const delaySeconds = Number(process.argv[2] ?? 5);
const pollMs = 1000;

function log(line) {
  console.log(`${new Date().toISOString()} ${line}`);
}

runCommand(async () => {
  const { provider, game, oracle } = await openDevnet();
  const requested = oracle.filters.AleatoriedadSolicitada(null, config.gameAddress);
  let nextBlock = 0;
  const due = new Map(); // request id -> time it is answered
  log(`answering randomness requests of ${config.gameAddress} after ${delaySeconds} s`);
  for (;;) {
    const latest = await provider.getBlockNumber();
    if (latest >= nextBlock) {
      for (const event of await oracle.queryFilter(requested, nextBlock, latest)) {
        due.set(event.args.solicitudId, Date.now() + delaySeconds * 1000);
      }
      nextBlock = latest + 1;
    }
    for (const [id, at] of due) {
      if (Date.now() < at) {
        continue;
      }
      due.delete(id);
      try {
        if (!(await oracle.solicitudes(id)).entregada) {
          const { lines } = await deliverRandomWord(oracle, game, id);
          lines.forEach(log);
        }
      } catch (error) {
        log(`request ${id} failed: ${error.shortMessage ?? error.message}`);
      }
    }
    await new Promise((r) => setTimeout(r, pollMs));
  }
});
