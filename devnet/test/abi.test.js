// The ABI the app ships must be the one of the contract we deploy.
const { test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const { compileContracts, abiAssetText } = require("../lib/compile");
const { Interface } = require("ethers");
const { abiAsset } = require("../lib/config");

test("app/assets/contract_abi.json is the compiled game contract's ABI", () => {
  const expected = abiAssetText(compileContracts());
  assert.equal(
    fs.readFileSync(abiAsset, "utf8"),
    expected,
    "run `node devnet/scripts/compile.js` and commit app/assets/contract_abi.json"
  );
});

test("the ABI has the members the client relies on, exactly", () => {
  const abi = new Interface(fs.readFileSync(abiAsset, "utf8"));
  const functions = [
    ["precioNido(uint256) view returns (uint256)"],
    ["obtenerNonce(address) view returns (uint256)"],
    ["pagarEntrada(uint256,bytes32,uint256) payable"],
    ["hashesUsados(bytes32) view returns (bool)"],
    ["entrarCanasta(string,bytes,bytes32,uint256,uint256)"],
    ["obtenerJugadores(uint256,uint256) view returns (address[])"],
    ["jugadoresEnCanasta(uint256,uint256) view returns (uint256)"],
    ["numeroDeJugador(address,uint256,uint256) view returns (uint256)"],
  ];
  for (const [expected] of functions) {
    const name = expected.slice(0, expected.indexOf("("));
    const actual = abi.getFunction(name);
    assert.ok(actual, `${name} missing`);
    assert.equal(actual.format("minimal").replace(/^function /, "").replace(/ +/g, " "), expected);
  }
  const events = [
    "HashGenerado(address indexed,uint256 indexed,bytes32)",
    "GanadorDeclarado(uint256 indexed,uint256 indexed,address indexed,uint256)",
    "PagoFallido(uint256 indexed,uint256 indexed,address indexed,uint256)",
    "Reembolsado(uint256 indexed,uint256 indexed,address indexed,uint256)",
  ];
  for (const expected of events) {
    const event = abi.getEvent(expected.slice(0, expected.indexOf("(")));
    const inputs = event.inputs.map((i) => i.type + (i.indexed ? " indexed" : "")).join(",");
    assert.equal(`${event.name}(${inputs})`, expected);
  }
});
