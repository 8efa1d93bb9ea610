// fault PATH KIND [ARGS] | fault clear [PATH] | fault list: switches the HTTPS front's faults
// (lib/faults.js) on one URL path of the front, takes them away, or lists them.
const fs = require("node:fs");
const https = require("node:https");
const config = require("../lib/config");
const { runCommand } = require("../lib/devnet");
const { usage: faultUsage, argumentsFromText } = require("../lib/faults");

const usage = `usage: fault PATH ${faultUsage().split(" | ").join(" | fault PATH ")} | fault clear [PATH] | fault list`;

function commandOf([first, kind, ...rest]) {
  if (first === "list" && kind === undefined) {
    return { command: "list" };
  }
  if (first === "clear") {
    return kind === undefined ? { command: "clear" } : { command: "clear", path: kind };
  }
  if (!first?.startsWith("/") || kind === undefined) {
    throw new Error(usage);
  }
  return { command: "set", path: first, fault: kind, ...argumentsFromText(kind, rest) };
}

function post(command) {
  const body = JSON.stringify(command);
  return new Promise((resolve, reject) => {
    const request = https.request(
      {
        host: "127.0.0.1",
        port: config.httpsPort,
        path: "/devnet/faults",
        method: "POST",
        // One request and no kept-alive connection: the command ends as soon as it is answered.
        agent: false,
        ca: fs.readFileSync(config.caFile),
        headers: { "content-type": "application/json", "content-length": Buffer.byteLength(body) },
      },
      (answer) => {
        const chunks = [];
        answer.on("data", (chunk) => chunks.push(chunk));
        answer.on("end", () => {
          const text = Buffer.concat(chunks).toString();
          let reply;
          try {
            reply = JSON.parse(text);
          } catch {
            reject(new Error(`the front does not know faults (an older front?): ${text}`));
            return;
          }
          if (answer.statusCode === 200) {
            resolve(reply);
          } else {
            reject(new Error(reply.error ?? text));
          }
        });
      }
    );
    request.on("error", (error) =>
      reject(new Error(`no HTTPS front: ${error.message} (run scripts/devnet up first)`))
    );
    request.end(body);
  });
}

runCommand(async () => {
  const state = await post(commandOf(process.argv.slice(2)));
  console.log(JSON.stringify(state.faults));
});
