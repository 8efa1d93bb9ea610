#pragma once

// Written by devnet/crosscheck/chain_compile_eco.js from eco.sol; do not edit.

#include <QString>

namespace cascalux::chain::testing {

inline const QString ecoBytecode =
    QStringLiteral("6080604052348015600f57600080fd5b506104af8061001f6000396000f3fe60806040523480156"
                   "1001057600080fd5b"
                   "506004361061004b5760003560e01c80624e2cd7146100505780631630b59714610088578063568"
                   "081d91461009d5780"
                   "637ecac121146100bf575b600080fd5b61007361005e366004610223565b6000602081905290815"
                   "2604090205460ff16"
                   "81565b60405190151581526020015b60405180910390f35b61009b610096366004610285565b610"
                   "0d2565b005b6100b0"
                   "6100ab3660046102d1565b61011b565b60405161007f93929190610381565b61009b6100cd36600"
                   "4610223565b6101b1"
                   "565b82336001600160a01b03167f4732151835b39a9f50dd61235a17104e04f3ef57b0999fc772e"
                   "2703799745b7c8484"
                   "60405161010e929190610423565b60405180910390a3505050565b600060608061012b886001610"
                   "452565b8787878783"
                   "838080601f016020809104026020016040519081016040528093929190818152602001838380828"
                   "43760009201919091"
                   "5250506040805160208087028281018201909352868252949850959650939493869386935083925"
                   "08501908490808284"
                   "37600092019190915250969f959e50919c50939a5050505050505050505050565b6000818152602"
                   "08190526040902054"
                   "60ff16156102085760405162461bcd60e51b8152602060048201526011602482015270686173682"
                   "07961207574696c69"
                   "7a61646f60781b604482015260640160405180910390fd5b6000908152602081905260409020805"
                   "460ff191660011790"
                   "55565b60006020828403121561023557600080fd5b5035919050565b60008083601f84011261024"
                   "e57600080fd5b5081"
                   "3567ffffffffffffffff81111561026657600080fd5b60208301915083602082850101111561027"
                   "e57600080fd5b9250"
                   "929050565b60008060006040848603121561029a57600080fd5b83359250602084013567fffffff"
                   "fffffffff81111561"
                   "02b857600080fd5b6102c48682870161023c565b9497909650939450505050565b6000806000806"
                   "00060608688031215"
                   "6102e957600080fd5b85359450602086013567ffffffffffffffff81111561030757600080fd5b6"
                   "10313888289016102"
                   "3c565b909550935050604086013567ffffffffffffffff81111561033357600080fd5b8601601f8"
                   "10188136103445760"
                   "0080fd5b803567ffffffffffffffff81111561035b57600080fd5b8860208260051b84010111156"
                   "1037057600080fd5b"
                   "959894975092955050506020019190565b838152606060208201526000835180606084015260005"
                   "b818110156103b557"
                   "60208187018101516080868401015201610398565b5060008382016080908101829052601f90920"
                   "1601f191684018481"
                   "03830160408601528551928101839052602086019260a0909101905b80831015610417578351600"
                   "1600160a01b031682"
                   "5260209384019360019390930192909101906103ec565b50979650505050505050565b602081528"
                   "16020820152818360"
                   "408301376000818301604090810191909152601f909201601f19160101919050565b80820180821"
                   "11561047357634e48"
                   "7b7160e01b600052601160045260246000fd5b9291505056fea26469706673582212204afef4a82"
                   "e82c90ac78d17fa42"
                   "98b50e7ed49edb59db3b6220d304aec8bd174464736f6c634300081c0033");

inline const QString ecoAbi = QStringLiteral(
    R"([{"anonymous":false,"inputs":[{"indexed":true,"internalType":"address","name":"autor","type":"address"},{"indexed":true,"internalType":"uint256","name":"numero","type":"uint256"},{"indexed":false,"internalType":"string","name":"texto","type":"string"}],"name":"Guardado","type":"event"},{"inputs":[{"internalType":"uint256","name":"numero","type":"uint256"},{"internalType":"string","name":"texto","type":"string"},{"internalType":"address[]","name":"lista","type":"address[]"}],"name":"eco","outputs":[{"internalType":"uint256","name":"","type":"uint256"},{"internalType":"string","name":"","type":"string"},{"internalType":"address[]","name":"","type":"address[]"}],"stateMutability":"pure","type":"function"},{"inputs":[{"internalType":"uint256","name":"numero","type":"uint256"},{"internalType":"string","name":"texto","type":"string"}],"name":"guardar","outputs":[],"stateMutability":"nonpayable","type":"function"},{"inputs":[{"internalType":"bytes32","name":"","type":"bytes32"}],"name":"usados","outputs":[{"internalType":"bool","name":"","type":"bool"}],"stateMutability":"view","type":"function"},{"inputs":[{"internalType":"bytes32","name":"hashPago","type":"bytes32"}],"name":"usar","outputs":[],"stateMutability":"nonpayable","type":"function"}])");

} // namespace cascalux::chain::testing
