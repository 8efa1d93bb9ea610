// The HTTPS front's fault table (lib/faults.js): which request meets which fault.
const { describe, it } = require("node:test");
const assert = require("node:assert/strict");
const { Faults, version, manglings, argumentsFromText, pinLatest, mangledAnswer } = require("../lib/faults");

function set(faults, fields) {
  return faults.control({ command: "set", path: "/x/", ...fields });
}

describe("front faults", () => {
  it("starts with none and lists its version", () => {
    assert.deepEqual(new Faults().list(), { version, faults: {}, tally: {} });
  });

  it("plays a fault on its own path only, with or without the trailing slash", () => {
    const faults = new Faults();
    set(faults, { fault: "log-range-limit", blocks: 1000 });
    assert.deepEqual(faults.find("/x", "log-range-limit"), { fault: "log-range-limit", blocks: 1000 });
    assert.ok(faults.find("/x/?a=1", "log-range-limit"));
    for (const path of ["/", "/x/y", "/xy", "/other/"]) {
      assert.equal(faults.find(path, "log-range-limit"), null, path);
    }
    assert.equal(faults.find("/x/", "hold-filter-changes"), null);
  });

  it("never takes the root path", () => {
    for (const path of ["/", "//", "", "x"]) {
      assert.throws(() => set(new Faults(), { path, fault: "hold-filter-changes" }));
    }
  });

  it("refuses unknown faults and missing arguments", () => {
    const faults = new Faults();
    assert.throws(() => set(faults, { fault: "bogus" }), /unknown fault/);
    assert.throws(() => set(faults, { fault: "drop-reply" }), /method/);
    assert.throws(() => set(faults, { fault: "drop-reply", method: "m", count: 0 }), /count/);
    assert.throws(() => set(faults, { fault: "log-range-limit", blocks: 1.5 }), /blocks/);
    assert.throws(() => set(faults, { fault: "delay-replies" }), /ms/);
    assert.throws(() => set(faults, { fault: "refuse-method", method: "" }), /method/);
    assert.throws(() => set(faults, { fault: "chain-id", chainId: "97" }), /chainId/);
    assert.throws(() => set(faults, { fault: "lag-blocks", blocks: -3 }), /blocks/);
    assert.throws(() => set(faults, { fault: "rate-limit" }), /every/);
    assert.throws(() => set(faults, { fault: "reset-connections", every: 0 }), /every/);
    assert.throws(() => faults.control({ command: "reboot" }), /command/);
    assert.deepEqual(faults.list().faults, {});
  });

  it("drops the method's replies while on, or a count of them", () => {
    const faults = new Faults();
    set(faults, { fault: "drop-reply", method: "eth_sendRawTransaction" });
    assert.equal(faults.takeDrop("/x/", "eth_call"), false);
    for (let i = 0; i < 5; i++) {
      assert.equal(faults.takeDrop("/x/", "eth_sendRawTransaction"), true);
    }
    set(faults, { fault: "drop-reply", method: "eth_sendRawTransaction", count: 2 });
    assert.equal(faults.takeDrop("/x", "eth_sendRawTransaction"), true);
    assert.equal(faults.takeDrop("/x/", "eth_sendRawTransaction"), true);
    assert.equal(faults.takeDrop("/x/", "eth_sendRawTransaction"), false);
  });

  it("clears one path or all of them", () => {
    const faults = new Faults();
    set(faults, { fault: "hold-filter-changes" });
    faults.control({ command: "set", path: "/y", fault: "lose-filter-changes" });
    assert.deepEqual(Object.keys(faults.control({ command: "clear", path: "/x/" }).faults), ["/y"]);
    assert.deepEqual(faults.control({ command: "clear" }).faults, {});
  });

  it("keeps each kind's named arguments, the optional ones null when left out", () => {
    const cases = [
      [{ fault: "delay-replies", ms: 400 }, { fault: "delay-replies", ms: 400 }],
      [{ fault: "refuse-method", method: "eth_getLogs" }, { fault: "refuse-method", method: "eth_getLogs" }],
      [{ fault: "forget-filters" }, { fault: "forget-filters" }],
      [{ fault: "chain-id", chainId: 97 }, { fault: "chain-id", chainId: 97 }],
      [{ fault: "lag-blocks", blocks: 50 }, { fault: "lag-blocks", blocks: 50 }],
      [{ fault: "rate-limit", every: 3 }, { fault: "rate-limit", every: 3 }],
      [{ fault: "reset-connections", every: 10 }, { fault: "reset-connections", every: 10 }],
      [{ fault: "drop-reply", method: "eth_call" }, { fault: "drop-reply", method: "eth_call", count: null }],
    ];
    for (const [request, kept] of cases) {
      const faults = new Faults();
      set(faults, request);
      assert.deepEqual(faults.find("/x/", request.fault), kept, request.fault);
    }
  });

  it("finds a method's fault for that method only", () => {
    const faults = new Faults();
    set(faults, { fault: "refuse-method", method: "eth_getLogs" });
    assert.ok(faults.findFor("/x/", "refuse-method", "eth_getLogs"));
    assert.equal(faults.findFor("/x/", "refuse-method", "eth_call"), null);
  });

  it("reads a command line's arguments by the kind's table", () => {
    assert.deepEqual(argumentsFromText("drop-reply", ["eth_call", "2"]), { method: "eth_call", count: 2 });
    assert.deepEqual(argumentsFromText("delay-replies", ["250"]), { ms: 250 });
    assert.deepEqual(argumentsFromText("forget-filters", []), {});
    assert.throws(() => argumentsFromText("forget-filters", ["1"]), /takes 0/);
    assert.throws(() => argumentsFromText("bogus", []), /unknown fault/);
    const faults = new Faults();
    assert.throws(() => set(faults, { fault: "lag-blocks", ...argumentsFromText("lag-blocks", ["ten"]) }), /blocks/);
  });

  it("rate-limits and resets every n-th request of the path, the reset first, and counts them", () => {
    const faults = new Faults();
    set(faults, { fault: "rate-limit", every: 3 });
    set(faults, { fault: "reset-connections", every: 5 });
    const turns = [];
    for (let i = 1; i <= 15; i++) {
      turns.push(faults.takeLoadTurn("/x/", i % 2 ? "eth_call" : "eth_chainId"));
    }
    const R = "rate-limit";
    const X = "reset";
    assert.deepEqual(turns, [null, null, R, null, X, R, null, null, R, X, null, R, null, null, X]);
    assert.equal(faults.takeLoadTurn("/other/", "eth_call"), null);
    assert.deepEqual(faults.list().tally, {
      "/x": {
        eth_call: { requests: 8, "rate-limit": 2, reset: 2 },
        eth_chainId: { requests: 7, "rate-limit": 2, reset: 1 },
      },
    });
    faults.control({ command: "clear", path: "/x" });
    assert.deepEqual(faults.list().tally, {});
    assert.equal(faults.takeLoadTurn("/x/", "eth_call"), null);
  });

  it("counts the requests of a path from its first fault, whatever the fault", () => {
    const faults = new Faults();
    set(faults, { fault: "delay-replies", ms: 10 });
    assert.equal(faults.takeLoadTurn("/x", "eth_call"), null);
    set(faults, { fault: "rate-limit", every: 2 });
    assert.equal(faults.takeLoadTurn("/x", "eth_call"), "rate-limit");
  });

  it("pins the latest tag of parameters and filter objects only", () => {
    assert.deepEqual(pinLatest(["0xabc", "latest"], "0x5"), ["0xabc", "0x5"]);
    assert.deepEqual(pinLatest([{ fromBlock: "0x1", toBlock: "latest", address: "latest" }], "0x5"), [
      { fromBlock: "0x1", toBlock: "0x5", address: "latest" },
    ]);
    assert.deepEqual(pinLatest([{ address: "0x1" }], "0x5"), [{ address: "0x1" }]);
    assert.deepEqual(pinLatest(undefined, "0x5"), []);
  });

  it("checks the reply kinds' arguments", () => {
    const faults = new Faults();
    assert.throws(() => set(faults, { fault: "rpc-error", method: "eth_call", code: "-32000", message: "x" }), /code/);
    assert.throws(() => set(faults, { fault: "rpc-error", method: "eth_call", code: -32000 }), /message/);
    assert.throws(() => set(faults, { fault: "answer", method: "*", status: 99, body: "" }), /status/);
    assert.throws(() => set(faults, { fault: "answer", method: "*", status: 600, body: "" }), /status/);
    assert.throws(() => set(faults, { fault: "result", method: "eth_gasPrice", json: "0x1" }), /JSON/);
    assert.throws(() => set(faults, { fault: "mangle", method: "*", how: "bogus" }), /how is one of/);
    assert.deepEqual(faults.list().faults, {});
    for (const how of Object.keys(manglings)) {
      set(faults, { fault: "mangle", method: "*", how });
      assert.equal(faults.find("/x/", "mangle").how, how);
    }
  });

  it("reads the reply kinds from a command line, negative codes and blank bodies included", () => {
    assert.deepEqual(argumentsFromText("rpc-error", ["eth_call", "-32603", "insufficient funds"]), {
      method: "eth_call",
      code: -32603,
      message: "insufficient funds",
    });
    assert.deepEqual(argumentsFromText("answer", ["*", "503", ""]), { method: "*", status: 503, body: "" });
    assert.deepEqual(argumentsFromText("result", ["eth_gasPrice", '"0x1"']), { method: "eth_gasPrice", json: '"0x1"' });
  });

  it("plays a fault for the method * on every method", () => {
    const faults = new Faults();
    set(faults, { fault: "answer", method: "*", status: 429, body: "slow down" });
    assert.ok(faults.findFor("/x/", "answer", "eth_call"));
    assert.ok(faults.findFor("/x/", "answer", "eth_sendRawTransaction"));
    set(faults, { fault: "rpc-error", method: "eth_getLogs", code: -32005, message: "limit exceeded" });
    assert.equal(faults.findFor("/x/", "rpc-error", "eth_call"), null);
  });

  it("rewrites the chain's answer as each mangling says", () => {
    const receipt = { jsonrpc: "2.0", id: 4, result: { status: "0x1", blockNumber: "0x9", logs: [] } };
    assert.deepEqual(mangledAnswer("no-result", receipt), { jsonrpc: "2.0", id: 4 });
    assert.equal(mangledAnswer("other-id", receipt).id, 1004);
    assert.equal(mangledAnswer("other-id", { ...receipt, id: "a" }).id, "other");
    assert.deepEqual(mangledAnswer("no-status", receipt).result, { blockNumber: "0x9", logs: [] });
    assert.deepEqual(mangledAnswer("no-status", { id: 1, result: null }), { id: 1, result: null });
    const error = { jsonrpc: "2.0", id: 4, error: { code: -32000, message: "x" } };
    assert.deepEqual(mangledAnswer("foreign-logs", error), error);
  });

  it("surrounds each log with two made-up ones of another contract", () => {
    const word = (digit) => digit.repeat(64);
    const log = { address: "0xe7f1", data: `0x${word("1")}${word("2")}`, topics: ["0xaa"] };
    const foreign = { address: `0x${"c".repeat(40)}`, data: `0x${word("1")}${word("d")}`, topics: ["0xaa"] };
    const logs = mangledAnswer("foreign-logs", { id: 1, result: [log] }).result;
    assert.deepEqual(logs, [foreign, log, foreign]);
    const inReceipt = mangledAnswer("foreign-logs", { id: 1, result: { status: "0x1", logs: [log] } }).result;
    assert.deepEqual(inReceipt, { status: "0x1", logs: [foreign, log, foreign] });
    assert.deepEqual(mangledAnswer("foreign-logs", { id: 1, result: "0x1" }).result, "0x1");
  });
});
