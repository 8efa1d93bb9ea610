// fund ADDRESS [BNB]: sends BNB (1 by default) to the address.
const { isAddress, getAddress, parseEther, formatEther } = require("ethers");
const { openDevnet, runCommand } = require("../lib/devnet");

runCommand(async () => {
  const [address, bnb = "1"] = process.argv.slice(2);
  if (!address || !isAddress(address)) {
    throw new Error(`usage: fund ADDRESS [BNB] (an address is 0x and 40 hex digits, got "${address ?? ""}")`);
  }
  let value;
  try {
    value = parseEther(bnb);
  } catch {
    throw new Error(`BNB must be an amount like 1 or 0.5, got "${bnb}"`);
  }
  if (value <= 0n) {
    throw new Error(`BNB must be above 0, got "${bnb}"`);
  }
  const { provider, funder } = await openDevnet();
  const to = getAddress(address);
  await (await funder.sendTransaction({ to, value })).wait();
  console.log(`sent ${formatEther(value)} BNB to ${to}; balance now ${formatEther(await provider.getBalance(to))} BNB`);
});
