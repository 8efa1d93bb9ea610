// fill NEST BASKET COUNT: simulated players pay and enter until the basket holds COUNT players.
const { openDevnet, runCommand, parseIntInRange } = require("../lib/devnet");
const { newFundedPlayer, payAndEnter } = require("../lib/players");

// A basket showing ten players is either waiting for its draw or drawn (and cleared by the
// next entry).
async function drawDelivered(oracle, game, nido, canasta) {
  const id = await oracle.ultimaSolicitud(await game.getAddress(), nido, canasta);
  return id !== 0n && (await oracle.solicitudes(id)).entregada;
}

runCommand(async () => {
  const [nestText, basketText, countText] = process.argv.slice(2);
  const nido = parseIntInRange(nestText, "NEST", 1, 3);
  const canasta = parseIntInRange(basketText, "BASKET", 1, 10);
  const count = parseIntInRange(countText, "COUNT", 1, 10);
  const { funder, game, oracle } = await openDevnet();

  let players = Number(await game.jugadoresEnCanasta(nido, canasta));
  if (players === 10) {
    if (!(await drawDelivered(oracle, game, nido, canasta))) {
      throw new Error(`nest ${nido} basket ${canasta} is full and waiting for its draw (scripts/devnet draw ${nido} ${canasta})`);
    }
    players = 0; // the next entry clears the drawn basket
  }
  if (players >= count) {
    console.log(`nest ${nido} basket ${canasta} already holds ${players} players`);
    return;
  }
  while (players < count) {
    const player = await newFundedPlayer(funder, "0.1");
    await payAndEnter(game, player, nido, canasta);
    players += 1;
    const numero = await game.numeroDeJugador(player.wallet.address, nido, canasta);
    console.log(`player ${player.wallet.address} entered nest ${nido} basket ${canasta} with number ${numero} (${players}/10)`);
  }
  if (players === 10) {
    console.log(`the basket is full: its draw is pending (scripts/devnet draw ${nido} ${canasta}, or up --auto-draw)`);
  }
});
