// Times ethers doing what our wallet generation does: Wallet.createRandom() (random 16-byte
// entropy, recovery phrase, seed, m/44'/60'/0'/0/0) plus one signMessage of a user ID digest.
// Usage: node crypto_bench_ethers.js [iterations]. Prints "wallet-generation-ethers: <ms> ms/op",
// the processor time per wallet of the fastest of five equal batches, as the C++ benchmark does.
"use strict";
const { Wallet, getBytes, keccak256, toUtf8Bytes } = require("ethers");

function userId() {
    return crypto.randomUUID().replace(/-/g, "").slice(0, 12) + Date.now().toString(36).slice(-8);
}

async function generateWallet() {
    const wallet = Wallet.createRandom();
    const signature = await wallet.signMessage(getBytes(keccak256(toUtf8Bytes(userId()))));
    return wallet.address.length + signature.length;
}

async function main() {
    const iterations = Number(process.argv[2] || 300);
    const batches = 5;
    const perBatch = Math.max(1, Math.floor(iterations / batches));
    await generateWallet(); // warm-up
    let produced = 0;
    let best = Infinity;
    for (let batch = 0; batch < batches; ++batch) {
        const start = process.cpuUsage();
        for (let i = 0; i < perBatch; ++i) {
            produced += await generateWallet();
        }
        const used = process.cpuUsage(start);
        best = Math.min(best, (used.user + used.system) / 1000 / perBatch);
    }
    console.log(`wallet-generation-ethers: ${best.toFixed(3)} ms/op ` +
                `(best of ${batches} batches of ${perBatch} wallets, ${produced} characters of output)`);
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
