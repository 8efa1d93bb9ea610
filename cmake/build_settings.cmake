# Values compiled into the client. The defaults are the mainnet ones; the devnet preset
# overrides them to point at the local chain (see devnet/ and CMakePresets.json).

# The game contract address has no safe default: a wrong one would send entry payments to
# somebody else. Every build names it (the devnet preset names the local deployment).
set(CASCALUX_CONTRACT_ADDRESS "" CACHE STRING "Game contract address (0x + 40 hex digits)")

# The block of the game contract's deployment: the search for the wallet's payment hashes on the
# chain starts there. The default 0 is a placeholder that every release must replace with the
# block of the mainnet deployment (like the contract address): from 0 the search would walk the
# whole chain, some ten thousand eth_getLogs ranges on mainnet. The devnet deploys at block 1 or
# later, so 0 is right there.
set(CASCALUX_DEPLOYMENT_BLOCK "0" CACHE STRING
    "Block of the game contract's deployment (decimal; the release sets mainnet's)")

# Built-in endpoint list, in the order offered to the player. The first is the default.
# Chosen among public BNB Smart Chain mainnet endpoints that serve eth_getLogs and log
# filters; the official bsc-dataseed nodes refuse eth_getLogs, so they come last.
set(CASCALUX_RPC_ENDPOINTS
    "https://bsc-rpc.publicnode.com"
    "https://bsc.drpc.org"
    "https://binance.llamarpc.com"
    "https://bsc.meowrpc.com"
    "https://1rpc.io/bnb"
    "https://bsc-dataseed.bnbchain.org/"
    "https://bsc-dataseed1.bnbchain.org/"
    "https://bsc-dataseed2.bnbchain.org/"
    "https://bsc-dataseed3.bnbchain.org/"
    CACHE STRING "Built-in JSON-RPC endpoints (semicolon-separated)")

# An extra certificate authority trusted for HTTPS, only for the devnet build (its TLS front
# on loopback). Empty for every release build.
set(CASCALUX_EXTRA_CA_FILE "" CACHE FILEPATH "Extra trusted CA (devnet only)")

# Fee caps, in wei (decimal digits): no transaction is signed with a higher gas price, or with a
# higher gas limit × gas price (see platform/chain/signing_guard.h). Mainnet gas prices are far
# below these; anvil's (about 1-2 gwei) too, so the devnet build keeps them.
set(CASCALUX_MAX_GAS_PRICE_WEI "50000000000" CACHE STRING
    "Highest gas price signed, in wei (50 gwei)")
set(CASCALUX_MAX_FEE_WEI "10000000000000000" CACHE STRING
    "Highest gas limit x gas price signed, in wei (0.01 BNB)")

# The block explorer whose pages the client links to (a transaction at <url>/tx/<hash>, an
# address at <url>/address/<address>): BNB Smart Chain's main public explorer. Empty hides every
# link (the devnet build: no explorer sees the local chain).
set(CASCALUX_EXPLORER_URL "https://bscscan.com" CACHE STRING
    "Block explorer base URL (https, no query or fragment; empty hides the links)")

list(LENGTH CASCALUX_RPC_ENDPOINTS _endpoint_count)
if(NOT _endpoint_count EQUAL 9)
    message(FATAL_ERROR "CASCALUX_RPC_ENDPOINTS must list nine endpoints, got ${_endpoint_count}")
endif()
if(NOT CASCALUX_CONTRACT_ADDRESS MATCHES "^0x[0-9a-fA-F]+$")
    message(FATAL_ERROR "CASCALUX_CONTRACT_ADDRESS must be 0x followed by 40 hex digits")
endif()
string(LENGTH "${CASCALUX_CONTRACT_ADDRESS}" _address_length)
if(NOT _address_length EQUAL 42)
    message(FATAL_ERROR "CASCALUX_CONTRACT_ADDRESS must be 0x followed by 40 hex digits")
endif()

if(NOT CASCALUX_DEPLOYMENT_BLOCK MATCHES "^(0|[1-9][0-9]{0,15})$")
    message(FATAL_ERROR
        "CASCALUX_DEPLOYMENT_BLOCK must be a block number in decimal, got \"${CASCALUX_DEPLOYMENT_BLOCK}\"")
endif()

if(NOT CASCALUX_EXPLORER_URL STREQUAL ""
   AND NOT CASCALUX_EXPLORER_URL MATCHES "^https://[A-Za-z0-9.-]+(:[0-9]+)?(/[A-Za-z0-9._~/-]*)?$")
    message(FATAL_ERROR
        "CASCALUX_EXPLORER_URL must be empty or an https URL without query or fragment, got \"${CASCALUX_EXPLORER_URL}\"")
endif()

foreach(cap CASCALUX_MAX_GAS_PRICE_WEI CASCALUX_MAX_FEE_WEI)
    if(NOT ${cap} MATCHES "^[1-9][0-9]*$")
        message(FATAL_ERROR "${cap} must be a positive whole number of wei, got \"${${cap}}\"")
    endif()
endforeach()

set(CASCALUX_RPC_ENDPOINTS_CXX "")
foreach(url IN LISTS CASCALUX_RPC_ENDPOINTS)
    string(APPEND CASCALUX_RPC_ENDPOINTS_CXX "    QStringLiteral(\"${url}\"),\n")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/cascalux/build_settings.h @ONLY)

add_library(cascalux_build_settings INTERFACE)
target_include_directories(cascalux_build_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
