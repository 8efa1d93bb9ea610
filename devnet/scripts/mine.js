// mine BLOCKS: the chain mines that many empty blocks at once.
const { openDevnet, runCommand, parseIntInRange } = require("../lib/devnet");

runCommand(async () => {
  const blocks = parseIntInRange(process.argv[2], "BLOCKS", 1, 1000000);
  const { provider } = await openDevnet();
  await provider.send("anvil_mine", [`0x${blocks.toString(16)}`]);
  console.log(`mined ${blocks} blocks; the chain is at block ${await provider.getBlockNumber()}`);
});
