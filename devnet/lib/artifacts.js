// Compiled contracts cached in devnet/.state/artifacts, rebuilt when a source is newer.
const fs = require("node:fs");
const path = require("node:path");
const { artifactsDir, contractsDir } = require("./config");
const { compileContracts } = require("./compile");

const artifactFile = path.join(artifactsDir, "contracts.json");

function newestSourceTime() {
  return Math.max(
    ...fs.readdirSync(contractsDir).map((f) => fs.statSync(path.join(contractsDir, f)).mtimeMs)
  );
}

function isFresh() {
  return fs.existsSync(artifactFile) && fs.statSync(artifactFile).mtimeMs >= newestSourceTime();
}

// Written aside and renamed, so a test process reading them meanwhile never sees half a file.
function writeArtifacts(contracts) {
  fs.mkdirSync(artifactsDir, { recursive: true });
  const partial = `${artifactFile}.${process.pid}`;
  fs.writeFileSync(partial, JSON.stringify(contracts));
  fs.renameSync(partial, artifactFile);
}

function loadArtifacts() {
  if (!isFresh()) {
    writeArtifacts(compileContracts());
  }
  return JSON.parse(fs.readFileSync(artifactFile, "utf8"));
}

module.exports = { loadArtifacts, writeArtifacts, isFresh };
