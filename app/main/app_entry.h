#pragma once

// The one C entry point of the app library. The host program loads the library at run time,
// looks this symbol up by name and calls it once, on the UI thread, after creating its
// (still hidden) top-level window.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

extern "C" {

struct CascaluxHostContext {
    QWidget* window;         // the host's top-level window; the app fills and shows it
    int argc;                // arguments after the program path
    const char* const* argv; // each one UTF-8
};

// Returns 0 when the app started; anything else ends the host with that code.
using CascaluxAppMainFunction = int (*)(const CascaluxHostContext*);
}

inline constexpr const char* kCascaluxAppMainSymbol = "cascalux_app_main";
