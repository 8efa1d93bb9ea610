// SPDX-License-Identifier: MIT
pragma solidity 0.8.28;

interface IReceptorAleatoriedad {
    function recibirAleatoriedad(uint256 solicitudId, uint256 palabraAleatoria) external;
}

/// Stand-in for the oracle's verifiable random function on the local chain. Games ask it for a
/// random word; its operator (a script, a test, or the auto-deliver process) delivers the word
/// later, which calls the game back in the same transaction.
contract OraculoDevnet {
    struct Solicitud {
        address juego;
        uint256 nido;
        uint256 canasta;
        bool entregada;
    }

    address public immutable operador;
    uint256 public totalSolicitudes;
    mapping(uint256 => Solicitud) public solicitudes;
    /// The newest request of a game's basket (0 when none), so a script can find it by basket.
    mapping(address => mapping(uint256 => mapping(uint256 => uint256))) public ultimaSolicitud;

    event AleatoriedadSolicitada(
        uint256 indexed solicitudId, address indexed juego, uint256 nido, uint256 canasta
    );
    event AleatoriedadEntregada(uint256 indexed solicitudId, uint256 palabraAleatoria);

    constructor() {
        operador = msg.sender;
    }

    function solicitarAleatoriedad(uint256 nido, uint256 canasta) external returns (uint256) {
        uint256 id = ++totalSolicitudes;
        solicitudes[id] = Solicitud(msg.sender, nido, canasta, false);
        ultimaSolicitud[msg.sender][nido][canasta] = id;
        emit AleatoriedadSolicitada(id, msg.sender, nido, canasta);
        return id;
    }

    function entregarAleatoriedad(uint256 solicitudId, uint256 palabraAleatoria) external {
        require(msg.sender == operador, "solo el operador");
        Solicitud storage solicitud = solicitudes[solicitudId];
        require(solicitud.juego != address(0), "solicitud desconocida");
        require(!solicitud.entregada, "solicitud ya entregada");
        solicitud.entregada = true;
        emit AleatoriedadEntregada(solicitudId, palabraAleatoria);
        IReceptorAleatoriedad(solicitud.juego).recibirAleatoriedad(solicitudId, palabraAleatoria);
    }
}
