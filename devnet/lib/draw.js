// Delivers an oracle request's random word and describes the draw it settled.
const { randomBytes, hexlify, formatEther } = require("ethers");

async function deliverRandomWord(oracle, game, solicitudId) {
  const palabra = BigInt(hexlify(randomBytes(32)));
  const receipt = await (await oracle.entregarAleatoriedad(solicitudId, palabra)).wait();
  const lines = [];
  for (const log of receipt.logs) {
    const event = game.interface.parseLog(log);
    if (!event) {
      continue;
    }
    const a = event.args;
    if (event.name === "GanadorDeclarado") {
      lines.push(`nest ${a.nido} basket ${a.canasta}: winner ${a.ganador} with number ${a.numero}`);
    } else if (event.name === "Reembolsado") {
      lines.push(`  refunded ${formatEther(a.monto)} BNB to ${a.jugador}`);
    } else if (event.name === "PagoFallido") {
      lines.push(`  payment of ${formatEther(a.monto)} BNB to ${a.destinatario} failed`);
    }
  }
  return { receipt, lines };
}

module.exports = { deliverRandomWord };
