// Independent cross-check of the C++ wallet cryptography with ethers (test-only).
// Reads JSON from stdin:
//   { "wallets": [{ "entropy", "userId", "signature", "message", "messageSignature" }],
//     "seeds": [{ "phrase", "passphrase" }], "keccakInputs": ["0x..."] }
// (any of the three lists may be left out) and writes JSON to stdout with what ethers computes
// for the same inputs:
//   { "wallets": [{ "mnemonic", "privateKey", "address", "signature", "signatureSigner",
//                   "messageSignature", "messageSigner" }],
//     "seeds": ["0x..."], "keccak": ["0x..."] }
"use strict";
const { HDNodeWallet, Mnemonic, getBytes, keccak256, toUtf8Bytes, verifyMessage } =
    require("ethers");

async function crossCheckWallet(input) {
    const mnemonic = Mnemonic.fromEntropy(input.entropy);
    const wallet = HDNodeWallet.fromMnemonic(mnemonic, "m/44'/60'/0'/0/0");
    const userIdDigest = getBytes(keccak256(toUtf8Bytes(input.userId)));
    const message = getBytes(input.message);
    return {
        mnemonic: mnemonic.phrase,
        privateKey: wallet.privateKey,
        address: wallet.address.toLowerCase(),
        signature: await wallet.signMessage(userIdDigest),
        signatureSigner: verifyMessage(userIdDigest, input.signature).toLowerCase(),
        messageSignature: await wallet.signMessage(message),
        messageSigner: verifyMessage(message, input.messageSignature).toLowerCase(),
    };
}

async function main() {
    const chunks = [];
    for await (const chunk of process.stdin) {
        chunks.push(chunk);
    }
    const request = JSON.parse(Buffer.concat(chunks).toString("utf8"));
    const wallets = [];
    for (const input of request.wallets || []) {
        wallets.push(await crossCheckWallet(input));
    }
    const seeds = (request.seeds || []).map(
        (input) => Mnemonic.fromPhrase(input.phrase, input.passphrase).computeSeed());
    const keccak = (request.keccakInputs || []).map((data) => keccak256(data));
    process.stdout.write(JSON.stringify({ wallets, seeds, keccak }));
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
