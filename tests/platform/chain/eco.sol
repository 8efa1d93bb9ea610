// SPDX-License-Identifier: MIT
// The small contract the chain client's tests deploy on anvil: a read with several output types,
// an event with indexed and data values, and a revert with a reason. Its compiled bytecode is
// the constant in eco_contract.h (devnet/crosscheck/chain_compile_eco.js writes it).
pragma solidity 0.8.28;

contract Eco {
    event Guardado(address indexed autor, uint256 indexed numero, string texto);

    mapping(bytes32 => bool) public usados;

    function guardar(uint256 numero, string calldata texto) external {
        emit Guardado(msg.sender, numero, texto);
    }

    function usar(bytes32 hashPago) external {
        require(!usados[hashPago], "hash ya utilizado");
        usados[hashPago] = true;
    }

    function eco(uint256 numero, string calldata texto, address[] calldata lista)
        external
        pure
        returns (uint256, string memory, address[] memory)
    {
        return (numero + 1, texto, lista);
    }
}
