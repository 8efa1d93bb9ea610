// Simulated players: fresh wallets that sign their user ID, pay a nest's entry and enter a basket
// the way the client does.
const { Wallet, getBytes, keccak256, toUtf8Bytes, parseEther, randomBytes, hexlify } =
  require("ethers");

// The client signs the 32-byte Keccak-256 digest of the user ID as an EIP-191 personal message.
function signUserId(wallet, userId) {
  return wallet.signMessage(getBytes(keccak256(toUtf8Bytes(userId))));
}

async function newFundedPlayer(funder, bnb = "1") {
  const wallet = Wallet.createRandom().connect(funder.provider);
  const tx = await funder.sendTransaction({ to: wallet.address, value: parseEther(bnb) });
  await tx.wait();
  const userId = crypto.randomUUID();
  return { wallet, userId, firma: await signUserId(wallet, userId) };
}

// Pays the nest's entry and returns the payment hash from the HashGenerado event.
async function payEntry(game, wallet, nido) {
  const player = game.connect(wallet);
  const precio = await player.precioNido(nido);
  const nonce = await player.obtenerNonce(wallet.address);
  const receipt = await (
    await player.pagarEntrada(nido, hexlify(randomBytes(32)), nonce, { value: precio })
  ).wait();
  const event = receipt.logs
    .map((log) => game.interface.parseLog(log))
    .find((parsed) => parsed && parsed.name === "HashGenerado");
  return event.args.hashPago;
}

async function enterBasket(game, player, hashPago, nido, canasta) {
  const tx = await game
    .connect(player.wallet)
    .entrarCanasta(player.userId, player.firma, hashPago, nido, canasta);
  return tx.wait();
}

async function payAndEnter(game, player, nido, canasta) {
  const hashPago = await payEntry(game, player.wallet, nido);
  return enterBasket(game, player, hashPago, nido, canasta);
}

module.exports = { signUserId, newFundedPlayer, payEntry, enterBasket, payAndEnter };
