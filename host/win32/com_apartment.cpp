#include "host/win32/com_apartment.h"

#include <objbase.h>

namespace cascalux::win32 {

ComApartment::ComApartment()
    : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
}

ComApartment::~ComApartment() {
    // Every successful call, S_FALSE included, is balanced by one CoUninitialize.
    if (initialised_) {
        CoUninitialize();
    }
}

} // namespace cascalux::win32
