#pragma once

#include <windows.h>

namespace cascalux::win32 {

// A system DLL loaded for as long as this object lives, to call functions that older Windows
// versions lack.
class SystemLibrary {
public:
    explicit SystemLibrary(const char* name)
        : module_(LoadLibraryA(name)) {}
    ~SystemLibrary() {
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    // The exported function with this name as a Function pointer, or null when it is missing.
    template <typename Function> Function function(const char* name) const {
        if (module_ == nullptr) {
            return nullptr;
        }
        // Through void* so that the compiler accepts the change of function type.
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};

} // namespace cascalux::win32
