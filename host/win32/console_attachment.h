#pragma once

namespace cascalux::win32 {

// Which console the process's standard output ended up on.
enum class ConsoleOrigin {
    None,      // no new console: started from the desktop, or the process already had one
    Parent,    // the console of the process that started it (a command prompt)
    Allocated, // a console of its own, opened because a debugger is present
};

// Gives this GUI program a console for its diagnostic output: the parent's when started from a
// command prompt; otherwise, under a debugger, a new one. Standard output and standard error
// are bound to it and the C++ streams resynchronised. Call it before anything is written.
ConsoleOrigin attachConsole();

} // namespace cascalux::win32
