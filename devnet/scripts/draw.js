// draw NEST BASKET: the oracle stand-in delivers the pending draw of that basket now.
const { openDevnet, runCommand, parseIntInRange } = require("../lib/devnet");
const { deliverRandomWord } = require("../lib/draw");

runCommand(async () => {
  const [nestText, basketText] = process.argv.slice(2);
  const nido = parseIntInRange(nestText, "NEST", 1, 3);
  const canasta = parseIntInRange(basketText, "BASKET", 1, 10);
  const { game, oracle } = await openDevnet();
  const id = await oracle.ultimaSolicitud(await game.getAddress(), nido, canasta);
  const players = await game.jugadoresEnCanasta(nido, canasta);
  if (id !== 0n && players === 10n && (await oracle.solicitudes(id)).entregada) {
    throw new Error(`nest ${nido} basket ${canasta} is already drawn; its next entry clears it`);
  }
  if (players < 10n) {
    throw new Error(`nest ${nido} basket ${canasta} has no pending draw: it holds ${players} players and its draw is asked for when the tenth enters`);
  }
  const { lines } = await deliverRandomWord(oracle, game, id);
  console.log(`delivered the random word of request ${id}`);
  lines.forEach((line) => console.log(line));
});
