// The game contract against a private anvil node.
const { describe, it, before, after, beforeEach } = require("node:test");
const assert = require("node:assert/strict");
const { parseEther, hexlify, randomBytes, ZeroHash } = require("ethers");
const { ChainFixture } = require("./chain_fixture");
const { signUserId, payEntry, enterBasket, payAndEnter } = require("../lib/players");

const chain = new ChainFixture();

function reverts(promise, reason) {
  return assert.rejects(promise, (error) => {
    assert.equal(error.reason, reason);
    return true;
  });
}

function eventsOf(receipt, game, name) {
  return receipt.logs
    .map((log) => game.interface.parseLog(log))
    .filter((parsed) => parsed && parsed.name === name)
    .map((parsed) => parsed.args);
}

// The error text of the node's own answer to a gas estimate, which is what the client reads.
async function estimateErrorText(game, wallet, name, args) {
  const call = {
    from: wallet.address,
    to: await game.getAddress(),
    data: game.interface.encodeFunctionData(name, args),
  };
  try {
    await chain.provider.send("eth_estimateGas", [call]);
  } catch (error) {
    return error.error?.message ?? error.message;
  }
  assert.fail(`${name} was accepted`);
}

async function fillBasket(game, nido, canasta, count) {
  const players = await chain.newPlayers(count);
  for (const player of players) {
    await payAndEnter(game, player, nido, canasta);
  }
  return players;
}

describe("game contract", () => {
  before(() => chain.start());
  after(() => chain.stop());

  describe("nest prices", () => {
    beforeEach(() => chain.freshGame());

    for (const [nido, precio] of [[1, "0.01"], [2, "0.02"], [3, "0.03"]]) {
      it(`nest ${nido} costs ${precio} BNB`, async () => {
        assert.equal(await chain.game.precioNido(nido), parseEther(precio));
      });
    }

    for (const nido of [0, 4, 2n ** 255n]) {
      it(`nest ${nido} does not exist`, () =>
        reverts(chain.game.precioNido(nido), "nido invalido"));
    }
  });

  describe("entry payment", () => {
    let game;
    let player;
    beforeEach(async () => {
      game = await chain.freshGame();
      player = await chain.newPlayer();
    });

    it("gives the payer a hash of the nest and counts the nonce up", async () => {
      const payer = game.connect(player.wallet);
      const hashSeguro = hexlify(randomBytes(32));
      const receipt = await (
        await payer.pagarEntrada(2, hashSeguro, 0, { value: parseEther("0.02") })
      ).wait();
      const [event] = eventsOf(receipt, game, "HashGenerado");
      assert.equal(event.jugador, player.wallet.address);
      assert.equal(event.nido, 2n);
      assert.notEqual(event.hashPago, ZeroHash);
      assert.equal(await game.obtenerNonce(player.wallet.address), 1n);
      assert.equal(await game.hashesUsados(event.hashPago), false);
      assert.equal(await chain.balance(await game.getAddress()), parseEther("0.02"));

      // The same client input a second time still makes a different hash.
      const again = await (
        await payer.pagarEntrada(2, hashSeguro, 1, { value: parseEther("0.02") })
      ).wait();
      assert.notEqual(eventsOf(again, game, "HashGenerado")[0].hashPago, event.hashPago);
    });

    const refusals = [
      { name: "too little", nido: 1, nonce: 0, value: "0.009", reason: "monto incorrecto" },
      { name: "too much", nido: 1, nonce: 0, value: "0.02", reason: "monto incorrecto" },
      { name: "a stale nonce", nido: 1, nonce: 1, value: "0.01", reason: "nonce invalido" },
      { name: "an unknown nest", nido: 4, nonce: 0, value: "0.04", reason: "nido invalido" },
    ];
    for (const { name, nido, nonce, value, reason } of refusals) {
      it(`refuses ${name}`, () =>
        reverts(
          game
            .connect(player.wallet)
            .pagarEntrada(nido, ZeroHash, nonce, { value: parseEther(value) }),
          reason
        ));
    }
  });

  describe("basket entry", () => {
    let game;
    let alice;
    let bob;
    let aliceHash; // nest 1
    beforeEach(async () => {
      game = await chain.freshGame();
      [alice, bob] = await chain.newPlayers(2);
      aliceHash = await payEntry(game, alice.wallet, 1);
    });

    it("spends the hash and gives the entrant a number", async () => {
      await enterBasket(game, alice, aliceHash, 1, 4);
      assert.equal(await game.hashesUsados(aliceHash), true);
      assert.deepEqual([...(await game.obtenerJugadores(1, 4))], [alice.wallet.address]);
      assert.equal(await game.jugadoresEnCanasta(1, 4), 1n);
      const numero = await game.numeroDeJugador(alice.wallet.address, 1, 4);
      assert.ok(numero >= 1n && numero <= 99n, `number ${numero}`);
      assert.equal(await game.numeroDeJugador(alice.wallet.address, 1, 5), 0n);
    });

    // Each case returns the arguments of entrarCanasta sent by `sender`.
    const refusals = [
      {
        name: "a user ID signed by another key",
        reason: "firma no validada",
        args: async () => {
          const firma = await signUserId(bob.wallet, alice.userId);
          return [alice.userId, firma, aliceHash, 1, 1];
        },
      },
      {
        name: "a signature of another user ID",
        reason: "firma no validada",
        args: async () => ["otro", alice.firma, aliceHash, 1, 1],
      },
      {
        name: "a signature of the user ID text itself instead of its digest",
        reason: "firma no validada",
        args: async () => {
          const firma = await alice.wallet.signMessage(alice.userId);
          return [alice.userId, firma, aliceHash, 1, 1];
        },
      },
      {
        name: "a short signature",
        reason: "firma no validada",
        args: async () => [alice.userId, alice.firma.slice(0, 130), aliceHash, 1, 1],
      },
      {
        name: "another player's hash",
        reason: "hash no pertenece al remitente",
        sender: () => bob,
        args: async () => [bob.userId, bob.firma, aliceHash, 1, 1],
      },
      {
        name: "a hash nobody paid for",
        reason: "hash no pertenece al remitente",
        args: async () => [alice.userId, alice.firma, hexlify(randomBytes(32)), 1, 1],
      },
      {
        name: "a hash of another nest",
        reason: "hash no corresponde al nido",
        args: async () => [alice.userId, alice.firma, aliceHash, 2, 1],
      },
      {
        name: "nest 0",
        reason: "nido invalido",
        args: async () => [alice.userId, alice.firma, aliceHash, 0, 1],
      },
      {
        name: "nest 4",
        reason: "nido invalido",
        args: async () => [alice.userId, alice.firma, aliceHash, 4, 1],
      },
      {
        name: "basket 0",
        reason: "canasta invalida",
        args: async () => [alice.userId, alice.firma, aliceHash, 1, 0],
      },
      {
        name: "basket 11",
        reason: "canasta invalida",
        args: async () => [alice.userId, alice.firma, aliceHash, 1, 11],
      },
    ];
    for (const { name, reason, sender, args } of refusals) {
      it(`refuses ${name}`, async () => {
        const who = sender ? sender() : alice;
        const callArgs = await args();
        await reverts(game.connect(who.wallet).entrarCanasta(...callArgs), reason);
        const text = await estimateErrorText(game, who.wallet, "entrarCanasta", callArgs);
        assert.ok(text.toLowerCase().includes(reason), text);
        assert.equal(await game.hashesUsados(aliceHash), false);
      });
    }

    it("refuses a spent hash, in any basket", async () => {
      await enterBasket(game, alice, aliceHash, 1, 1);
      await reverts(enterBasket(game, alice, aliceHash, 1, 2), "hash ya utilizado");
    });

    it("refuses a player already in the basket", async () => {
      await enterBasket(game, alice, aliceHash, 1, 1);
      const second = await payEntry(game, alice.wallet, 1);
      await reverts(enterBasket(game, alice, second, 1, 1), "jugador ya en la canasta");
      await enterBasket(game, alice, second, 1, 2);
      assert.equal(await game.hashesUsados(second), true);
    });
  });

  describe("full basket and draw", () => {
    let game;
    let players;
    const nido = 2;
    const canasta = 7;
    const precio = parseEther("0.02");
    beforeEach(async () => {
      game = await chain.freshGame();
      players = await fillBasket(game, nido, canasta, 10);
    });

    it("gives ten different numbers and refuses an eleventh player until the draw", async () => {
      assert.deepEqual(
        [...(await game.obtenerJugadores(nido, canasta))],
        players.map((p) => p.wallet.address)
      );
      const numeros = [];
      for (const p of players) {
        numeros.push(await game.numeroDeJugador(p.wallet.address, nido, canasta));
      }
      assert.equal(new Set(numeros).size, 10);
      assert.ok(numeros.every((n) => n >= 1n && n <= 99n), numeros.join(","));
      // Numbers are drawn, not handed out in order of arrival.
      assert.notDeepEqual(numeros, numeros.map((_, i) => BigInt(i + 1)));

      const late = await chain.newPlayer();
      await reverts(payAndEnter(game, late, nido, canasta), "canasta llena");
    });

    it("pays 90 % of the pot to the winner and 10 % to the fee address", async () => {
      const ganador = players[3].wallet.address;
      const before = await chain.balance(ganador);
      const receipt = await chain.deliverDraw(nido, canasta, 10n ** 30n + 3n);

      const [declared] = eventsOf(receipt, game, "GanadorDeclarado");
      assert.equal(declared.nido, BigInt(nido));
      assert.equal(declared.canasta, BigInt(canasta));
      assert.equal(declared.ganador, ganador);
      assert.equal(declared.numero, await game.numeroDeJugador(ganador, nido, canasta));
      assert.ok(declared.numero > 0n);
      assert.equal(await chain.balance(ganador), before + (precio * 10n * 90n) / 100n);
      assert.equal(await chain.balance(chain.feeAddress), precio);
      assert.equal(await chain.balance(await game.getAddress()), 0n);
      assert.equal(eventsOf(receipt, game, "PagoFallido").length, 0);
      assert.equal(eventsOf(receipt, game, "Reembolsado").length, 0);
      assert.equal(await game.jugadoresEnCanasta(nido, canasta), 10n);
    });

    it("refunds everybody else in the declaration when the winner refuses the prize", async () => {
      const ganador = players[0].wallet.address;
      await chain.reject(ganador);
      const others = players.slice(1).map((p) => p.wallet.address);
      const before = await Promise.all(others.map((a) => chain.balance(a)));

      const receipt = await chain.deliverDraw(nido, canasta, 20n);

      assert.equal(eventsOf(receipt, game, "GanadorDeclarado")[0].ganador, ganador);
      const failed = eventsOf(receipt, game, "PagoFallido");
      assert.deepEqual(
        failed.map((e) => [e.destinatario, e.monto]),
        [[ganador, (precio * 10n * 90n) / 100n]]
      );
      const refunds = eventsOf(receipt, game, "Reembolsado");
      assert.deepEqual(refunds.map((e) => e.jugador), others);
      assert.ok(refunds.every((e) => e.monto === precio && e.nido === 2n && e.canasta === 7n));
      for (const [i, address] of others.entries()) {
        assert.equal(await chain.balance(address), before[i] + precio);
      }
      assert.equal(await chain.balance(chain.feeAddress), 0n);
    });

    it("reports a refund that cannot be paid and still pays the others", async () => {
      const ganador = players[5].wallet.address;
      const refuser = players[2].wallet.address;
      await chain.reject(ganador);
      await chain.reject(refuser);

      const receipt = await chain.deliverDraw(nido, canasta, 5n);

      const failed = eventsOf(receipt, game, "PagoFallido").map((e) => [e.destinatario, e.monto]);
      assert.deepEqual(failed, [
        [ganador, (precio * 10n * 90n) / 100n],
        [refuser, precio],
      ]);
      assert.equal(eventsOf(receipt, game, "Reembolsado").length, 8);
      assert.equal(await chain.balance(await game.getAddress()), precio * 2n);
    });

    it("is cleared by the next entry after the draw", async () => {
      await chain.deliverDraw(nido, canasta, 1n);
      const first = players[0];
      const newcomer = await chain.newPlayer();
      await payAndEnter(game, newcomer, nido, canasta);

      const jugadores = [...(await game.obtenerJugadores(nido, canasta))];
      assert.deepEqual(jugadores, [newcomer.wallet.address]);
      assert.equal(await game.jugadoresEnCanasta(nido, canasta), 1n);
      assert.equal(await game.numeroDeJugador(first.wallet.address, nido, canasta), 0n);
      // A player of the drawn round may play this basket again.
      await payAndEnter(game, first, nido, canasta);
      assert.equal(await game.jugadoresEnCanasta(nido, canasta), 2n);
    });

    it("takes the random word only from the oracle, once", async () => {
      const stranger = chain.funder;
      await reverts(game.connect(stranger).recibirAleatoriedad(1, 3), "solo el oraculo");
      const solicitud = await chain.oracle.ultimaSolicitud(await game.getAddress(), nido, canasta);
      await reverts(
        chain.oracle.connect(stranger).entregarAleatoriedad(solicitud, 3),
        "solo el operador"
      );
      await chain.deliverDraw(nido, canasta, 3n);
      await reverts(chain.oracle.entregarAleatoriedad(solicitud, 3), "solicitud ya entregada");
    });
  });
});
