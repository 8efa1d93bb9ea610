// The independent side of the chain client's cross-check (tests/platform/chain/
// ethers_crosscheck_test.cpp): reads cases as JSON on stdin and answers with what ethers makes
// of them on stdout.
//   in:  { "abi": [ { "types": [...], "values": [...] } ], "transactions": [ "0x<raw>" ] }
//        integers are decimal texts, bytes are 0x-hex texts
//   out: { "abi": [ "0x<encoding>" ], "transactions": [ { nonce, gasPrice, gasLimit, to, value,
//          data, chainId, from, hash, type } ] } with every number as a decimal text
const { AbiCoder, Transaction } = require("ethers");

function readStdin() {
  return new Promise((resolve) => {
    let text = "";
    process.stdin.setEncoding("utf8");
    process.stdin.on("data", (chunk) => (text += chunk));
    process.stdin.on("end", () => resolve(text));
  });
}

function parsed(raw) {
  const tx = Transaction.from(raw);
  return {
    type: String(tx.type),
    nonce: String(tx.nonce),
    gasPrice: tx.gasPrice.toString(),
    gasLimit: tx.gasLimit.toString(),
    to: tx.to === null ? "" : tx.to.toLowerCase(),
    value: tx.value.toString(),
    data: tx.data,
    chainId: tx.chainId.toString(),
    from: tx.from.toLowerCase(),
    hash: tx.hash,
  };
}

async function main() {
  const input = JSON.parse(await readStdin());
  const coder = AbiCoder.defaultAbiCoder();
  const output = {
    abi: input.abi.map((c) => coder.encode(c.types, c.values)),
    transactions: input.transactions.map(parsed),
  };
  process.stdout.write(JSON.stringify(output));
}

main().catch((error) => {
  process.stderr.write(String(error.stack || error));
  process.exit(1);
});
