// An ethers provider for our chain. The response cache is off: it would hand a signer the same
// pending nonce twice when transactions follow each other within a few milliseconds.
const { JsonRpcProvider, Network } = require("ethers");
const { chainId } = require("./config");

function connect(url) {
  return new JsonRpcProvider(url, undefined, {
    staticNetwork: Network.from(chainId),
    pollingInterval: 100,
    cacheTimeout: -1,
  });
}

module.exports = { connect };
