// The HTTPS front of the devnet: accepts JSON-RPC over TLS on any path and forwards the body to
// anvil, returning anvil's answer. Certificates come from devnet/.state (made by scripts/devnet).
//
// It can also play the faults of public nodes (lib/faults.js), each on one URL path only,
// switched at run time through its control path:
//   GET  /devnet/faults                                   the faults now on, and the version
//   POST /devnet/faults {"command":"set","path":"/x/","fault":"log-range-limit","blocks":1000}
//   POST /devnet/faults {"command":"clear"[,"path":"/x/"]}
// Usage: node tls_front.js [PORT [CHAIN_URL]] (8546 and anvil's URL by default).
const fs = require("node:fs");
const http = require("node:http");
const https = require("node:https");
const config = require("./lib/config");
const { Faults, requestPath, pinLatest, mangledAnswer } = require("./lib/faults");

const listenPort = Number(process.argv[2] ?? config.httpsPort);
const target = new URL(process.argv[3] ?? config.rpcUrl);
const controlPath = "/devnet/faults";
const faults = new Faults();

function log(text) {
  console.log(`${new Date().toISOString()} ${text}`);
}

// Posts the body to anvil; calls back with (error, {status, type, body}).
function ask(method, body, callback) {
  const upstream = http.request(
    {
      host: target.hostname,
      port: target.port,
      path: "/",
      method,
      headers: { "content-type": "application/json", "content-length": body.length },
    },
    (answer) => {
      const chunks = [];
      answer.on("data", (chunk) => chunks.push(chunk));
      answer.on("end", () =>
        callback(null, {
          status: answer.statusCode,
          type: answer.headers["content-type"] ?? "application/json",
          body: Buffer.concat(chunks),
        })
      );
      answer.on("error", (error) => callback(error));
    }
  );
  upstream.on("error", (error) => callback(error));
  upstream.end(body);
}

function askChain(method, params) {
  const body = Buffer.from(JSON.stringify({ jsonrpc: "2.0", id: 1, method, params }));
  return new Promise((resolve, reject) => {
    ask("POST", body, (error, answer) => {
      const reply = error ? null : JSON.parse(answer.body);
      if (error || reply.error) {
        reject(error ?? new Error(reply.error.message));
      } else {
        resolve(reply.result);
      }
    });
  });
}

function sendJson(response, status, value) {
  response.writeHead(status, { "content-type": "application/json" });
  response.end(JSON.stringify(value));
}

function answerCall(response, call, member) {
  sendJson(response, 200, { jsonrpc: "2.0", id: call.id ?? null, ...member });
}

function forward(request, response, body, afterAnswer = () => true) {
  ask(request.method === "GET" ? "GET" : "POST", body, (error, answer) => {
    if (error) {
      response.writeHead(502, { "content-type": "text/plain" });
      response.end(`devnet chain unreachable: ${error.message}`);
    } else if (afterAnswer(answer)) {
      response.writeHead(answer.status, { "content-type": answer.type });
      response.end(answer.body);
    }
  });
}

function control(request, response, body) {
  try {
    const command = request.method === "GET" ? { command: "list" } : JSON.parse(body);
    const state = faults.control(command);
    if (command.command !== "list") {
      log(`faults: ${JSON.stringify(command)}`);
    }
    sendJson(response, 200, state);
  } catch (error) {
    sendJson(response, 400, { error: error.message });
  }
}

// The number of a block parameter of eth_getLogs ("latest" when absent).
async function blockNumber(tag) {
  if (tag === undefined || ["latest", "pending", "safe", "finalized"].includes(tag)) {
    return BigInt(await askChain("eth_blockNumber", []));
  }
  return tag === "earliest" ? 0n : BigInt(tag);
}

async function logRangeTooWide(call, blocks) {
  const filter = call.params?.[0] ?? {};
  if (filter.blockHash !== undefined) {
    return false;
  }
  const from = await blockNumber(filter.fromBlock);
  const to = await blockNumber(filter.toBlock);
  return to - from + 1n > BigInt(blocks);
}

function hex(number) {
  return `0x${number.toString(16)}`;
}

function refusal(code, message) {
  return { error: { code, message } };
}

const hugeReplyBytes = 50 * 1024 * 1024;

// A 200 answer of hugeReplyBytes, written a megabyte at a time as the client takes it.
function sendHuge(response) {
  const chunk = Buffer.alloc(1024 * 1024, "0");
  response.writeHead(200, { "content-type": "application/json", "content-length": hugeReplyBytes });
  let left = hugeReplyBytes / chunk.length;
  const writeMore = () => {
    while (left > 0 && !response.destroyed) {
      left -= 1;
      if (left === 0) {
        response.end(chunk);
      } else if (!response.write(chunk)) {
        response.once("drain", writeMore);
        return;
      }
    }
  };
  writeMore();
}

// Half the chain's answer, then a TCP reset.
function resetMidReply(request, response, body) {
  forward(request, response, body, (answer) => {
    const length = answer.body.length;
    response.writeHead(answer.status, { "content-type": answer.type, "content-length": length });
    // A TLS socket cannot reset; the TCP socket beneath it can.
    response.write(answer.body.subarray(0, Math.floor(length / 2)), () =>
      (request.socket._parent ?? request.socket).resetAndDestroy()
    );
    return false;
  });
}

// The chain's answer, rewritten by the mangling (as it comes when it is no JSON).
function rewriteReply(request, response, body, how) {
  forward(request, response, body, (answer) => {
    let parsed;
    try {
      parsed = JSON.parse(answer.body);
    } catch {
      return true;
    }
    sendJson(response, answer.status, mangledAnswer(how, parsed));
    return false;
  });
}

// The mangle fault's ways with a call, each answering it.
const manglers = {
  redirect(request, response) {
    response.writeHead(307, { location: `https://127.0.0.1:${listenPort}/elsewhere/` });
    response.end();
  },
  huge(request, response) {
    sendHuge(response);
  },
  "reset-mid-reply": resetMidReply,
  "close-before-header"(request) {
    request.socket.destroy();
  },
  hang() {},
};

// The reply faults of one method (or every method): each answers the call itself.
const replyPlayers = [
  function rpcError(request, response, body, call) {
    const fault = faults.findFor(request.url, "rpc-error", call.method);
    if (!fault) {
      return false;
    }
    answerCall(response, call, refusal(fault.code, fault.message));
    return true;
  },
  function httpAnswer(request, response, body, call) {
    const fault = faults.findFor(request.url, "answer", call.method);
    if (!fault) {
      return false;
    }
    const type = fault.body.startsWith("<") ? "text/html" : "text/plain";
    response.writeHead(fault.status, { "content-type": type });
    response.end(fault.body);
    return true;
  },
  function givenResult(request, response, body, call) {
    const fault = faults.findFor(request.url, "result", call.method);
    if (!fault) {
      return false;
    }
    answerCall(response, call, { result: JSON.parse(fault.json) });
    return true;
  },
  function mangledReply(request, response, body, call) {
    const fault = faults.findFor(request.url, "mangle", call.method);
    if (!fault) {
      return false;
    }
    const mangler = manglers[fault.how] ?? ((...args) => rewriteReply(...args, fault.how));
    mangler(request, response, body);
    return true;
  },
];

// The faults the front plays, in turn: each answers the call itself and returns true, or
// returns false to let the next one (and at last the chain) have it.
const players = [
  function loadedNode(request, response, body, call) {
    const turn = faults.takeLoadTurn(request.url, call.method);
    if (turn === "reset") {
      request.socket.destroy();
    } else if (turn === "rate-limit") {
      response.writeHead(429, { "content-type": "text/plain", "retry-after": "1" });
      response.end("Too Many Requests");
    }
    return turn !== null;
  },
  function heldFilterChanges(request, response, body, call) {
    if (call.method !== "eth_getFilterChanges" || !faults.find(request.url, "hold-filter-changes")) {
      return false;
    }
    answerCall(response, call, { result: [] });
    return true;
  },
  function lostFilterChanges(request, response, body, call) {
    if (call.method !== "eth_getFilterChanges" || !faults.find(request.url, "lose-filter-changes")) {
      return false;
    }
    forward(request, response, body, () => {
      answerCall(response, call, { result: [] });
      return false;
    });
    return true;
  },
  function forgottenFilters(request, response, body, call) {
    if (call.method !== "eth_getFilterChanges" || !faults.find(request.url, "forget-filters")) {
      return false;
    }
    answerCall(response, call, refusal(-32000, "filter not found"));
    return true;
  },
  function refusedMethod(request, response, body, call) {
    if (!faults.findFor(request.url, "refuse-method", call.method)) {
      return false;
    }
    const message = `the method ${call.method} does not exist/is not available`;
    answerCall(response, call, refusal(-32601, message));
    return true;
  },
  function otherChain(request, response, body, call) {
    const fault = call.method === "eth_chainId" && faults.find(request.url, "chain-id");
    if (!fault) {
      return false;
    }
    answerCall(response, call, { result: hex(fault.chainId) });
    return true;
  },
  function laggingNode(request, response, body, call) {
    const fault = faults.find(request.url, "lag-blocks");
    if (!fault) {
      return false;
    }
    blockNumber("latest").then(
      (height) => {
        const behind = height > BigInt(fault.blocks) ? height - BigInt(fault.blocks) : 0n;
        if (call.method === "eth_blockNumber") {
          answerCall(response, call, { result: hex(behind) });
        } else {
          const pinned = { ...call, params: pinLatest(call.params, hex(behind)) };
          forward(request, response, Buffer.from(JSON.stringify(pinned)));
        }
      },
      () => forward(request, response, body)
    );
    return true;
  },
  function limitedLogRange(request, response, body, call) {
    const limit = call.method === "eth_getLogs" && faults.find(request.url, "log-range-limit");
    if (!limit) {
      return false;
    }
    logRangeTooWide(call, limit.blocks).then(
      (tooWide) => {
        if (tooWide) {
          answerCall(response, call, refusal(-32005, "limit exceeded"));
        } else {
          forward(request, response, body);
        }
      },
      () => forward(request, response, body) // a malformed range: anvil says what is wrong
    );
    return true;
  },
  ...replyPlayers,
  function droppedReply(request, response, body, call) {
    if (!faults.takeDrop(request.url, call.method)) {
      return false;
    }
    forward(request, response, body, () => {
      log(`dropped the reply of ${call.method} on ${request.url}`);
      request.socket.destroy();
      return false;
    });
    return true;
  },
];

// Plays the faults on the call's path; false when the call is to be forwarded as it is.
function playFault(request, response, body, call) {
  return players.some((play) => play(request, response, body, call));
}

// One JSON-RPC call (a batch or anything else is forwarded untouched), or null.
function parseCall(body) {
  try {
    const call = JSON.parse(body);
    return call && typeof call === "object" && !Array.isArray(call) ? call : null;
  } catch {
    return null;
  }
}

function handle(request, response) {
  const chunks = [];
  request.on("data", (chunk) => chunks.push(chunk));
  request.on("end", () => {
    const body = Buffer.concat(chunks);
    if (requestPath(request.url) === controlPath) {
      control(request, response, body);
      return;
    }
    const answer = () => {
      const call = parseCall(body);
      if (!call || !playFault(request, response, body, call)) {
        forward(request, response, body);
      }
    };
    const delay = faults.find(request.url, "delay-replies");
    if (delay) {
      setTimeout(answer, delay.ms);
    } else {
      answer();
    }
  });
}

const tls = {
  key: fs.readFileSync(config.serverKeyFile),
  cert: fs.readFileSync(config.serverCertFile),
};
// "localhost" may resolve to ::1 first, so both loopback addresses listen; a machine without
// IPv6 has only the first.
for (const host of ["127.0.0.1", "::1"]) {
  const server = https.createServer(tls, handle);
  server.on("error", (error) => {
    if (host === "::1") {
      console.log(`not listening on [::1]: ${error.message}`);
    } else {
      throw error;
    }
  });
  server.listen(listenPort, host, () => {
    log(`https://${host}:${listenPort} -> ${target.origin}`);
  });
}
