// The HTTPS front of the devnet: accepts JSON-RPC over TLS on any path and forwards the body to
// anvil, returning anvil's answer. Certificates come from devnet/.state (made by scripts/devnet).
const fs = require("node:fs");
const http = require("node:http");
const https = require("node:https");
const config = require("./lib/config");

const listenPort = Number(process.argv[2] ?? config.httpsPort);
const target = new URL(process.argv[3] ?? config.rpcUrl);

function forward(request, response) {
  const chunks = [];
  request.on("data", (chunk) => chunks.push(chunk));
  request.on("end", () => {
    const body = Buffer.concat(chunks);
    const upstream = http.request(
      {
        host: target.hostname,
        port: target.port,
        path: "/",
        method: request.method === "GET" ? "GET" : "POST",
        headers: { "content-type": "application/json", "content-length": body.length },
      },
      (answer) => {
        response.writeHead(answer.statusCode, {
          "content-type": answer.headers["content-type"] ?? "application/json",
        });
        answer.pipe(response);
      }
    );
    upstream.on("error", (error) => {
      response.writeHead(502, { "content-type": "text/plain" });
      response.end(`devnet chain unreachable: ${error.message}`);
    });
    upstream.end(body);
  });
}

const tls = {
  key: fs.readFileSync(config.serverKeyFile),
  cert: fs.readFileSync(config.serverCertFile),
};
// "localhost" may resolve to ::1 first, so both loopback addresses listen; a machine without
// IPv6 has only the first.
for (const host of ["127.0.0.1", "::1"]) {
  const server = https.createServer(tls, forward);
  server.on("error", (error) => {
    if (host === "::1") {
      console.log(`not listening on [::1]: ${error.message}`);
    } else {
      throw error;
    }
  });
  server.listen(listenPort, host, () => {
    console.log(`${new Date().toISOString()} https://${host}:${listenPort} -> ${target.origin}`);
  });
}
