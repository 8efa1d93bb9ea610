#pragma once

#include <QString>

namespace cascalux::app {

// Returns the UTF-8 text of a file shipped with the app, named by its asset path
// ("assets/contract_abi.json" is the resource ":/assets/contract_abi.json").
// Throws std::runtime_error naming the path when the app ships no such file.
QString readAppAsset(const QString& path);

// The folder of the module that holds the app's code: the app library's folder ("data" beside
// the program), where the files delivered beside the app lie ("assets/animations/..."). Empty
// when the system cannot tell.
QString appModuleDirectory();

} // namespace cascalux::app
