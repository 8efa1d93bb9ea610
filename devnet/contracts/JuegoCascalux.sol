// SPDX-License-Identifier: MIT
pragma solidity 0.8.28;

import "./OraculoDevnet.sol";

/// The Cascalux game: a player pays a nest's entry and gets a payment hash, enters one of the
/// nest's ten baskets with it, and when a basket holds ten players the oracle's random word
/// picks the winner, who receives 90 % of the pot (10 % goes to the fee address).
contract JuegoCascalux is IReceptorAleatoriedad {
    uint256 private constant NIDOS = 3;
    uint256 private constant CANASTAS = 10;
    uint256 private constant JUGADORES_POR_CANASTA = 10;
    uint256 private constant NUMERO_MAXIMO = 99;
    /// Enough for a contract wallet's receive, too little for a receiver to grief the draw.
    uint256 private constant GAS_POR_PAGO = 50_000;

    struct Pago {
        address dueno;
        uint256 nido;
    }

    struct Canasta {
        address[] jugadores;
        uint256 ronda; // bumped when a drawn basket is cleared, so old numbers no longer count
        uint256 numerosTomados; // bit n set when number n is taken
        bool sorteoPendiente;
        bool sorteada;
    }

    struct SolicitudSorteo {
        uint256 nido;
        uint256 canasta;
    }

    OraculoDevnet private immutable oraculo;
    address private immutable comisiones;
    uint256 private precioBase = 0.01 ether; // nest n costs n times this

    mapping(address => uint256) private nonces;
    mapping(bytes32 => Pago) private pagos;
    mapping(bytes32 => bool) public hashesUsados;
    mapping(uint256 => mapping(uint256 => Canasta)) private canastas;
    mapping(bytes32 => uint256) private numeros; // (nido, canasta, ronda, jugador) -> numero
    mapping(uint256 => SolicitudSorteo) private sorteosPendientes;

    event HashGenerado(address indexed jugador, uint256 indexed nido, bytes32 hashPago);
    event GanadorDeclarado(
        uint256 indexed nido, uint256 indexed canasta, address indexed ganador, uint256 numero
    );
    event PagoFallido(
        uint256 indexed nido, uint256 indexed canasta, address indexed destinatario, uint256 monto
    );
    event Reembolsado(
        uint256 indexed nido, uint256 indexed canasta, address indexed jugador, uint256 monto
    );

    constructor(OraculoDevnet oraculo_, address comisiones_) {
        require(address(oraculo_) != address(0) && comisiones_ != address(0), "direccion nula");
        oraculo = oraculo_;
        comisiones = comisiones_;
    }

    function precioNido(uint256 nido) public view returns (uint256) {
        requireNido(nido);
        return nido * precioBase;
    }

    function obtenerNonce(address jugador) external view returns (uint256) {
        return nonces[jugador];
    }

    function pagarEntrada(uint256 nido, bytes32 hashSeguro, uint256 nonce) external payable {
        require(msg.value == precioNido(nido), "monto incorrecto");
        require(nonce == nonces[msg.sender], "nonce invalido");
        nonces[msg.sender] = nonce + 1;
        // Block data the payer cannot know when signing makes the hash unpredictable.
        bytes32 hashPago = keccak256(
            abi.encode(
                msg.sender,
                nido,
                hashSeguro,
                nonce,
                blockhash(block.number - 1),
                block.prevrandao,
                address(this)
            )
        );
        require(pagos[hashPago].dueno == address(0), "hash repetido");
        pagos[hashPago] = Pago(msg.sender, nido);
        emit HashGenerado(msg.sender, nido, hashPago);
    }

    function entrarCanasta(
        string calldata userId,
        bytes calldata firma,
        bytes32 hashPago,
        uint256 nido,
        uint256 canasta
    ) external {
        requireNido(nido);
        require(canasta >= 1 && canasta <= CANASTAS, "canasta invalida");
        require(firmante(userId, firma) == msg.sender, "firma no validada");
        Pago memory pago = pagos[hashPago];
        require(pago.dueno == msg.sender, "hash no pertenece al remitente");
        require(pago.nido == nido, "hash no corresponde al nido");
        require(!hashesUsados[hashPago], "hash ya utilizado");

        Canasta storage c = canastas[nido][canasta];
        if (c.sorteada) {
            delete c.jugadores;
            c.ronda += 1;
            c.numerosTomados = 0;
            c.sorteada = false;
        }
        require(!c.sorteoPendiente && c.jugadores.length < JUGADORES_POR_CANASTA, "canasta llena");
        require(
            numeros[claveJugador(nido, canasta, c.ronda, msg.sender)] == 0,
            "jugador ya en la canasta"
        );

        hashesUsados[hashPago] = true;
        asignarNumero(nido, canasta, c);
        c.jugadores.push(msg.sender);

        if (c.jugadores.length == JUGADORES_POR_CANASTA) {
            c.sorteoPendiente = true;
            uint256 solicitudId = oraculo.solicitarAleatoriedad(nido, canasta);
            sorteosPendientes[solicitudId] = SolicitudSorteo(nido, canasta);
        }
    }

    function obtenerJugadores(uint256 nido, uint256 canasta)
        external
        view
        returns (address[] memory)
    {
        return canastas[nido][canasta].jugadores;
    }

    function jugadoresEnCanasta(uint256 nido, uint256 canasta) external view returns (uint256) {
        return canastas[nido][canasta].jugadores.length;
    }

    function numeroDeJugador(address jugador, uint256 nido, uint256 canasta)
        external
        view
        returns (uint256)
    {
        return numeros[claveJugador(nido, canasta, canastas[nido][canasta].ronda, jugador)];
    }

    function recibirAleatoriedad(uint256 solicitudId, uint256 palabraAleatoria) external {
        require(msg.sender == address(oraculo), "solo el oraculo");
        SolicitudSorteo memory s = sorteosPendientes[solicitudId];
        require(s.nido != 0, "solicitud desconocida");
        delete sorteosPendientes[solicitudId];
        sortear(s.nido, s.canasta, palabraAleatoria);
    }

    function sortear(uint256 nido, uint256 canasta, uint256 palabraAleatoria) private {
        Canasta storage c = canastas[nido][canasta];
        c.sorteoPendiente = false;
        c.sorteada = true;
        address ganador = c.jugadores[palabraAleatoria % JUGADORES_POR_CANASTA];
        uint256 precio = precioNido(nido);
        uint256 bote = precio * JUGADORES_POR_CANASTA;
        uint256 premio = (bote * 90) / 100;
        uint256 numero = numeros[claveJugador(nido, canasta, c.ronda, ganador)];
        emit GanadorDeclarado(nido, canasta, ganador, numero);

        if (pagar(ganador, premio)) {
            if (!pagar(comisiones, bote - premio)) {
                emit PagoFallido(nido, canasta, comisiones, bote - premio);
            }
            return;
        }
        // The winner refuses the prize: everybody else gets the entry back. What cannot be paid
        // stays in the contract.
        emit PagoFallido(nido, canasta, ganador, premio);
        for (uint256 i = 0; i < c.jugadores.length; i++) {
            address jugador = c.jugadores[i];
            if (jugador == ganador) {
                continue;
            }
            if (pagar(jugador, precio)) {
                emit Reembolsado(nido, canasta, jugador, precio);
            } else {
                emit PagoFallido(nido, canasta, jugador, precio);
            }
        }
    }

    /// Sends value with a gas limit and without copying any return data, so a receiver can
    /// only refuse its own payment.
    function pagar(address destino, uint256 monto) private returns (bool ok) {
        uint256 gasPorPago = GAS_POR_PAGO;
        assembly {
            ok := call(gasPorPago, destino, monto, 0, 0, 0, 0)
        }
    }

    /// Picks a free number of 1..99 from block data. The loop always visits all 99 numbers so
    /// the gas used does not depend on which number comes out: the gas estimate made before
    /// the block exists stays enough for the mined transaction.
    function asignarNumero(uint256 nido, uint256 canasta, Canasta storage c) private {
        uint256 libres = NUMERO_MAXIMO - c.jugadores.length;
        uint256 k = uint256(
            keccak256(
                abi.encode(
                    block.prevrandao, blockhash(block.number - 1), msg.sender, nido, canasta, libres
                )
            )
        ) % libres;
        uint256 tomados = c.numerosTomados;
        uint256 numero;
        assembly {
            // The k-th free number (counting from 0): k reaches 0 on it, then wraps below 0.
            for { let i := 0 } lt(i, NUMERO_MAXIMO) { i := add(i, 1) } {
                let libre := iszero(and(shr(add(i, 1), tomados), 1))
                numero := or(numero, mul(and(libre, iszero(k)), add(i, 1)))
                k := sub(k, libre)
            }
        }
        c.numerosTomados = tomados | (uint256(1) << numero);
        numeros[claveJugador(nido, canasta, c.ronda, msg.sender)] = numero;
    }

    function firmante(string calldata userId, bytes calldata firma) private pure returns (address) {
        if (firma.length != 65) {
            return address(0);
        }
        bytes32 r = bytes32(firma[0:32]);
        bytes32 s = bytes32(firma[32:64]);
        uint8 v = uint8(firma[64]);
        if (v < 27) {
            v += 27;
        }
        bytes32 digest = keccak256(
            abi.encodePacked("\x19Ethereum Signed Message:\n32", keccak256(bytes(userId)))
        );
        return ecrecover(digest, v, r, s);
    }

    function requireNido(uint256 nido) private pure {
        require(nido >= 1 && nido <= NIDOS, "nido invalido");
    }

    function claveJugador(uint256 nido, uint256 canasta, uint256 ronda, address jugador)
        private
        pure
        returns (bytes32)
    {
        return keccak256(abi.encode(nido, canasta, ronda, jugador));
    }
}
