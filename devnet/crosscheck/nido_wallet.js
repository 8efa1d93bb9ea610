// Independent check with ethers of a wallet made by the nest screen (test-only).
// Reads JSON from stdin: { "mnemonic", "privateKey", "address", "userId", "userIdSignature" }
// and writes what ethers derives from the same texts:
//   { "privateKey", "address" }            from the recovery phrase (m/44'/60'/0'/0/0)
//   "keyAddress"                           from the private key
//   "signature"                            the user ID's Keccak-256 signed by personal_sign
//   "signer"                               the address that made userIdSignature
"use strict";
const { HDNodeWallet, Wallet, getBytes, keccak256, toUtf8Bytes, verifyMessage } =
    require("ethers");

async function main() {
    const chunks = [];
    for await (const chunk of process.stdin) {
        chunks.push(chunk);
    }
    const input = JSON.parse(Buffer.concat(chunks).toString("utf8"));
    const fromPhrase = HDNodeWallet.fromPhrase(input.mnemonic, undefined, "m/44'/60'/0'/0/0");
    const fromKey = new Wallet(input.privateKey);
    const digest = getBytes(keccak256(toUtf8Bytes(input.userId)));
    process.stdout.write(JSON.stringify({
        privateKey: fromPhrase.privateKey,
        address: fromPhrase.address.toLowerCase(),
        keyAddress: fromKey.address.toLowerCase(),
        signature: await fromKey.signMessage(digest),
        signer: verifyMessage(digest, input.userIdSignature).toLowerCase(),
    }));
}

main().catch((error) => {
    console.error(error.message);
    process.exit(1);
});
