// Starts an anvil node (chain ID 56, default mnemonic, automine) and waits until it answers.
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const { anvilBin, chainId } = require("./config");

async function rpcAnswers(url) {
  try {
    const reply = await fetch(url, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ jsonrpc: "2.0", id: 1, method: "eth_chainId", params: [] }),
      signal: AbortSignal.timeout(1000),
    });
    return (await reply.json()).result !== undefined;
  } catch {
    return false;
  }
}

async function waitUntilAnswers(url, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (await rpcAnswers(url)) {
      return;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`no JSON-RPC answer from ${url} after ${timeoutMs} ms`);
}

// detached: the node keeps running after this process ends (scripts/devnet up); its output
// goes to logFile. Otherwise it dies with its parent's kill() (tests).
async function startAnvil({ port, detached = false, logFile = null }) {
  const url = `http://127.0.0.1:${port}`;
  if (await rpcAnswers(url)) {
    throw new Error(`port ${port} is already taken by another JSON-RPC node`);
  }
  const out = logFile ? fs.openSync(logFile, "a") : "ignore";
  const child = spawn(
    anvilBin,
    ["--host", "127.0.0.1", "--port", String(port), "--chain-id", String(chainId)],
    { detached, stdio: ["ignore", out, out] }
  );
  if (detached) {
    child.unref();
  }
  const exited = new Promise((_, reject) =>
    child.once("exit", (code) => reject(new Error(`anvil exited early (code ${code})`)))
  );
  exited.catch(() => {});
  await Promise.race([waitUntilAnswers(url, 20000), exited]);
  return { child, url };
}

module.exports = { startAnvil, rpcAnswers };
