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
//   delay-replies MS           every reply comes MS milliseconds late
//   refuse-method METHOD       METHOD answers -32601 "... does not exist/is not available"
//   forget-filters             eth_getFilterChanges answers -32000 "filter not found", as a
//                              load-balanced node whose backend never saw the filter
//   chain-id ID                eth_chainId answers ID: a node of another chain
//   lag-blocks BLOCKS          the node is BLOCKS blocks behind: eth_blockNumber and the
//                              "latest" tag of every call's parameters say so
//   rate-limit EVERY           every EVERY-th request on the path answers HTTP 429 with a
//                              Retry-After, without asking the chain: a rate-limited public node
//   reset-connections EVERY    every EVERY-th request on the path has its connection reset
//                              without a reply, without asking the chain
// The path's requests are counted from the first fault set on it, per method with the 429s and
// resets among them (the "tally" of the list), until the path is cleared.
//
// The reply kinds play on calls of METHOD, or of every method when it is "*":
//   rpc-error METHOD CODE MESSAGE   answers the JSON-RPC error CODE with MESSAGE
//   answer METHOD STATUS BODY       answers the HTTP status with BODY (HTML when it starts "<")
//   result METHOD JSON              answers the JSON text as the call's result
//   mangle METHOD HOW               spoils the reply or its connection; HOW is one of manglings
const version = 4;

// The ways mangle spoils a call's reply, each as a public node or a hostile middlebox does.
const manglings = {
  "no-result": "the chain's answer without its result member",
  "other-id": "the chain's answer under another id",
  "no-status": "the chain's answer with the status taken out of the result (a receipt)",
  "foreign-logs": "each log between two copies from another contract, their data's last word made up",
  redirect: "a 307 redirect to another address",
  huge: "a 200 answer of 50 MB",
  "reset-mid-reply": "half the chain's answer, then a TCP reset",
  "close-before-header": "the connection closed before any answer, the call never reaching the chain",
  hang: "no answer ever: the connection stays open and silent",
};

// The kinds of argument a fault takes, as the control request carries them, and how a command
// line's text becomes one.
const argumentTypes = {
  method: {
    check(value, name) {
      if (typeof value !== "string" || value === "") {
        throw new Error(`${name} is a JSON-RPC method name, got ${JSON.stringify(value)}`);
      }
      return value;
    },
    fromText: (text) => text,
  },
  code: {
    check(value, name) {
      if (!Number.isSafeInteger(value)) {
        throw new Error(`${name} is a whole number, got ${JSON.stringify(value)}`);
      }
      return value;
    },
    fromText: (text) => (/^-?\d+$/.test(text) ? Number(text) : text),
  },
  status: {
    check(value, name) {
      if (!Number.isSafeInteger(value) || value < 100 || value > 599) {
        throw new Error(`${name} is an HTTP status of 100 to 599, got ${JSON.stringify(value)}`);
      }
      return value;
    },
    fromText: (text) => (/^\d+$/.test(text) ? Number(text) : text),
  },
  text: {
    check(value, name) {
      if (typeof value !== "string") {
        throw new Error(`${name} is a text, got ${JSON.stringify(value)}`);
      }
      return value;
    },
    fromText: (text) => text,
  },
  json: {
    check(value, name) {
      try {
        JSON.parse(value);
      } catch {
        throw new Error(`${name} is a JSON text, got ${JSON.stringify(value)}`);
      }
      return value;
    },
    fromText: (text) => text,
  },
  how: {
    check(value, name) {
      if (!Object.hasOwn(manglings, value)) {
        const known = Object.keys(manglings).join(", ");
        throw new Error(`${name} is one of ${known}, got ${JSON.stringify(value)}`);
      }
      return value;
    },
    fromText: (text) => text,
  },
  whole: {
    check(value, name) {
      if (!Number.isSafeInteger(value) || value < 1) {
        throw new Error(`${name} is a whole number above 0, got ${JSON.stringify(value)}`);
      }
      return value;
    },
    fromText: (text) => (/^\d+$/.test(text) ? Number(text) : text),
  },
};

function argument(name, type, optional = false) {
  return { name, type, optional };
}

// Each kind with its arguments, in the order a command line gives them.
const kinds = {
  "drop-reply": [argument("method", "method"), argument("count", "whole", true)],
  "hold-filter-changes": [],
  "lose-filter-changes": [],
  "log-range-limit": [argument("blocks", "whole")],
  "delay-replies": [argument("ms", "whole")],
  "refuse-method": [argument("method", "method")],
  "forget-filters": [],
  "chain-id": [argument("chainId", "whole")],
  "lag-blocks": [argument("blocks", "whole")],
  "rpc-error": [argument("method", "method"), argument("code", "code"), argument("message", "text")],
  answer: [argument("method", "method"), argument("status", "status"), argument("body", "text")],
  result: [argument("method", "method"), argument("json", "json")],
  mangle: [argument("method", "method"), argument("how", "how")],
  "rate-limit": [argument("every", "whole")],
  "reset-connections": [argument("every", "whole")],
};

// "drop-reply METHOD [COUNT] | hold-filter-changes | ...", for usage texts.
function usage() {
  return Object.entries(kinds)
    .map(([kind, args]) =>
      [kind, ...args.map((a) => (a.optional ? `[${a.name.toUpperCase()}]` : a.name.toUpperCase()))].join(" ")
    )
    .join(" | ");
}

function knownKind(fault) {
  if (!Object.hasOwn(kinds, fault)) {
    throw new Error(`unknown fault ${JSON.stringify(fault)}; known: ${Object.keys(kinds).join(", ")}`);
  }
  return kinds[fault];
}

// The fault's named arguments from a command line's texts ("drop-reply", ["eth_call", "2"]).
function argumentsFromText(fault, texts) {
  const args = knownKind(fault);
  if (texts.length > args.length) {
    throw new Error(`${fault} takes ${args.length} argument(s), got ${texts.length}`);
  }
  const named = {};
  texts.forEach((text, i) => {
    named[args[i].name] = argumentTypes[args[i].type].fromText(text);
  });
  return named;
}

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

function checkedFault(request) {
  const { fault } = request;
  const checked = { fault };
  for (const { name, type, optional } of knownKind(fault)) {
    const value = request[name];
    checked[name] = value === undefined && optional ? null : argumentTypes[type].check(value, name);
  }
  return checked;
}

class Faults {
  constructor() {
    this.byPath = new Map(); // path -> Map(kind -> fault)
    this.loads = new Map(); // path -> PathLoad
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
      if (!this.loads.has(path)) {
        this.loads.set(path, new PathLoad());
      }
    } else if (request?.command === "clear") {
      if (request.path === undefined) {
        this.byPath.clear();
        this.loads.clear();
      } else {
        this.byPath.delete(normalPath(request.path));
        this.loads.delete(normalPath(request.path));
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
    const tally = {};
    for (const [path, load] of this.loads) {
      tally[path] = load.tally;
    }
    return { version, faults, tally };
  }

  // The fault of that kind on the request's path, or null.
  find(urlPath, kind) {
    return this.byPath.get(requestPath(urlPath))?.get(kind) ?? null;
  }

  // The fault of that kind on the request's path when it concerns the method (a fault for the
  // method "*" concerns them all), or null.
  findFor(urlPath, kind, method) {
    const fault = this.find(urlPath, kind);
    return fault && (fault.method === method || fault.method === "*") ? fault : null;
  }

  // True when this reply of the method is to be dropped; counts it down.
  takeDrop(urlPath, method) {
    const fault = this.findFor(urlPath, "drop-reply", method);
    if (!fault) {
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

  // Counts one request of the method on its path; returns "reset" when its connection is to be
  // reset, "rate-limit" when it is to be answered 429, null when it goes on.
  takeLoadTurn(urlPath, method) {
    const load = this.loads.get(requestPath(urlPath));
    if (!load) {
      return null;
    }
    const turn = load.count(method);
    const every = (kind) => this.find(urlPath, kind)?.every;
    const outcome = nthOf(turn, every("reset-connections"))
      ? "reset"
      : nthOf(turn, every("rate-limit"))
        ? "rate-limit"
        : null;
    load.note(method, outcome);
    return outcome;
  }
}

function nthOf(turn, every) {
  return every !== undefined && turn % every === 0;
}

// The requests on one faulty path: their count, and per method how many came, were answered
// 429 ("rate-limit") or had their connection reset ("reset").
class PathLoad {
  constructor() {
    this.requests = 0;
    this.tally = {};
  }

  count(method) {
    this.requests += 1;
    this.tally[method] ??= { requests: 0, "rate-limit": 0, reset: 0 };
    this.tally[method].requests += 1;
    return this.requests;
  }

  note(method, outcome) {
    if (outcome) {
      this.tally[method][outcome] += 1;
    }
  }
}

// The call's parameters with every "latest" block tag (a parameter, or the fromBlock/toBlock of
// a filter object) replaced by the block given as a hexadecimal quantity.
function pinLatest(params, block) {
  const pin = (value) => (value === "latest" ? block : value);
  return (params ?? []).map((param) => {
    if (param && typeof param === "object" && !Array.isArray(param)) {
      const pinned = { ...param };
      for (const key of ["fromBlock", "toBlock"]) {
        if (key in pinned) {
          pinned[key] = pin(pinned[key]);
        }
      }
      return pinned;
    }
    return pin(param);
  });
}

// The answer's logs (a log list, or a receipt's logs), each between two copies from another
// contract whose data's last word is made up: a node that invents events.
function withForeignLogs(result) {
  const madeUp = (data) =>
    typeof data === "string" && data.length >= 66 ? `${data.slice(0, -64)}${"d".repeat(64)}` : data;
  const foreign = (log) => ({ ...log, address: `0x${"c".repeat(40)}`, data: madeUp(log.data) });
  const surround = (logs) =>
    logs.flatMap((log) => (log && typeof log === "object" ? [foreign(log), log, foreign(log)] : [log]));
  if (Array.isArray(result)) {
    return surround(result);
  }
  if (result && typeof result === "object" && Array.isArray(result.logs)) {
    return { ...result, logs: surround(result.logs) };
  }
  return result;
}

// The chain's answer to a call as the mangling leaves it (for the manglings that rewrite it).
function mangledAnswer(how, answer) {
  const { result, ...rest } = answer;
  switch (how) {
    case "no-result":
      return rest;
    case "other-id":
      return { ...answer, id: typeof answer.id === "number" ? answer.id + 1000 : "other" };
    case "no-status": {
      if (!result || typeof result !== "object" || Array.isArray(result)) {
        return answer;
      }
      const { status, ...withoutStatus } = result;
      return { ...rest, result: withoutStatus };
    }
    case "foreign-logs":
      return "result" in answer ? { ...rest, result: withForeignLogs(result) } : answer;
    default:
      return answer;
  }
}

module.exports = {
  Faults,
  version,
  manglings,
  requestPath,
  usage,
  argumentsFromText,
  pinLatest,
  mangledAnswer,
};
