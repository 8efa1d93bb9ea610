// The faults the HTTPS front can play, each switched on for one URL path only, so a client on
// the plain URL (or on another path) never sees them. Off until set; "clear" takes them away.
//
//   drop-reply METHOD [COUNT]  forward the call to the chain, then close the connection
//                              without an answer; COUNT replies (every one while on by default)
//   hold-filter-changes        eth_getFilterChanges answers [] without asking the chain: what
//                              the filter collects comes on the first poll after the clear
//   lose-filter-changes        eth_getFilterChanges is asked and answered []: those are lost
//   log-range-limit BLOCKS     eth_getLogs over more than BLOCKS blocks answers -32005 "limit
//                              exceeded", as public nodes do
const version = 1;
const kinds = ["drop-reply", "hold-filter-changes", "lose-filter-changes", "log-range-limit"];

// "/a/b/" and "/a/b" are the same path; the root is never faulty.
function normalPath(path) {
  if (typeof path !== "string" || !path.startsWith("/")) {
    throw new Error(`a fault's path starts with "/", got ${JSON.stringify(path)}`);
  }
  const trimmed = path.replace(/\/+$/, "");
  if (trimmed === "") {
    throw new Error("the root path is never faulty: choose a path of your own, like /faulty-x/");
  }
  return trimmed;
}

// A request's URL path as a key of byPath (without the query and trailing slashes).
function requestPath(url) {
  return url.split("?")[0].replace(/\/+$/, "");
}

function positiveInteger(value, what) {
  if (!Number.isSafeInteger(value) || value < 1) {
    throw new Error(`${what} is a whole number above 0, got ${JSON.stringify(value)}`);
  }
  return value;
}

function checkedFault(request) {
  const { fault } = request;
  if (!kinds.includes(fault)) {
    throw new Error(`unknown fault ${JSON.stringify(fault)}; known: ${kinds.join(", ")}`);
  }
  if (fault === "drop-reply") {
    if (typeof request.method !== "string" || request.method === "") {
      throw new Error("drop-reply needs the method whose replies it drops");
    }
    const count = request.count === undefined ? null : positiveInteger(request.count, "count");
    return { fault, method: request.method, count };
  }
  if (fault === "log-range-limit") {
    return { fault, blocks: positiveInteger(request.blocks, "blocks") };
  }
  return { fault };
}

class Faults {
  constructor() {
    this.byPath = new Map(); // path -> Map(kind -> fault)
  }

  // Applies a control request: {command: "set", path, fault, ...} or {command: "clear"[, path]}.
  control(request) {
    if (request?.command === "set") {
      const path = normalPath(request.path);
      const fault = checkedFault(request);
      if (!this.byPath.has(path)) {
        this.byPath.set(path, new Map());
      }
      this.byPath.get(path).set(fault.fault, fault);
    } else if (request?.command === "clear") {
      if (request.path === undefined) {
        this.byPath.clear();
      } else {
        this.byPath.delete(normalPath(request.path));
      }
    } else if (request?.command !== "list") {
      throw new Error('command is "set", "clear" or "list"');
    }
    return this.list();
  }

  list() {
    const faults = {};
    for (const [path, byKind] of this.byPath) {
      faults[path] = [...byKind.values()];
    }
    return { version, faults };
  }

  // The fault of that kind on the request's path, or null.
  find(urlPath, kind) {
    return this.byPath.get(requestPath(urlPath))?.get(kind) ?? null;
  }

  // True when this reply of the method is to be dropped; counts it down.
  takeDrop(urlPath, method) {
    const fault = this.find(urlPath, "drop-reply");
    if (!fault || fault.method !== method) {
      return false;
    }
    if (fault.count !== null) {
      fault.count -= 1;
      if (fault.count === 0) {
        this.byPath.get(requestPath(urlPath)).delete("drop-reply");
      }
    }
    return true;
  }
}

module.exports = { Faults, version, requestPath };
