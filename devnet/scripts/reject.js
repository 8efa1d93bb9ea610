// reject ADDRESS: from now on every payment to the address fails (its code becomes a bare
// revert, so receive and fallback both refuse).
const { isAddress, getAddress } = require("ethers");
const { openDevnet, runCommand } = require("../lib/devnet");

const alwaysRevert = "0x60006000fd"; // PUSH1 0 PUSH1 0 REVERT

runCommand(async () => {
  const [address] = process.argv.slice(2);
  if (!address || !isAddress(address)) {
    throw new Error(`usage: reject ADDRESS (0x and 40 hex digits, got "${address ?? ""}")`);
  }
  const { provider } = await openDevnet();
  const target = getAddress(address);
  await provider.send("anvil_setCode", [target, alwaysRevert]);
  console.log(`${target} now rejects every payment`);
});
