// The HTTPS front's fault table (lib/faults.js): which request meets which fault.
const { describe, it } = require("node:test");
const assert = require("node:assert/strict");
const { Faults, version } = require("../lib/faults");

function set(faults, fields) {
  return faults.control({ command: "set", path: "/x/", ...fields });
}

describe("front faults", () => {
  it("starts with none and lists its version", () => {
    assert.deepEqual(new Faults().list(), { version, faults: {} });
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
});
