/*
 * Remembers one registry value of the current user and puts it back at the end of a scope, while
 * tests read, change or delete it in between. The constructor reads the original, and the
 * destructor writes it again or removes what the test left.
 */
#pragma once

#include <optional>
#include <string>
#include <windows.h>

namespace cascalux::win32::test {

// A DWORD value under HKEY_CURRENT_USER that a test changes: the value found at construction
// comes back (or stays missing) when this object goes.
class SavedRegistryValue {
public:
    SavedRegistryValue(std::wstring key, std::wstring name)
        : key_(std::move(key))
        , name_(std::move(name))
        , original_(read()) {}
    ~SavedRegistryValue() {
        if (original_) {
            write(*original_);
        } else {
            remove();
        }
    }
    SavedRegistryValue(const SavedRegistryValue&) = delete;
    SavedRegistryValue& operator=(const SavedRegistryValue&) = delete;

    std::optional<DWORD> read() const {
        DWORD value = 0;
        DWORD size = sizeof(value);
        // The type filter makes a value of another type fail like a missing one, so both read as
        // nothing.
        if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), RRF_RT_REG_DWORD, nullptr,
                         &value, &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        return value;
    }

    bool write(DWORD value) const {
        return RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), REG_DWORD, &value,
                               sizeof(value)) == ERROR_SUCCESS;
    }

    // The result is ignored, so removing a value that is already missing is harmless.
    void remove() const { RegDeleteKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str()); }

private:
    std::wstring key_;
    std::wstring name_;
    // Must stay declared after key_ and name_: members are initialised in this order, and read()
    // uses both.
    std::optional<DWORD> original_;
};

} // namespace cascalux::win32::test
