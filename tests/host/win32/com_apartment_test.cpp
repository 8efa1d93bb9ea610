// COM for the UI thread: a single-threaded apartment for as long as the object lives.

#include "host/win32/com_apartment.h"
#include "tests/host/win32/check_list.h"

#include <objbase.h>
#include <thread>

using cascalux::win32::ComApartment;
using cascalux::win32::test::CheckList;

namespace {

// The first single-threaded apartment of a process is reported as the main one, so both types
// count. On a thread outside COM the query fails or names another type, and the answer is false.
bool inSingleThreadedApartment() {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    return SUCCEEDED(CoGetApartmentType(&type, &qualifier)) &&
           (type == APTTYPE_STA || type == APTTYPE_MAINSTA);
}

// Apartments belong to threads, so a new thread gives a clean start. The inner block destroys the
// apartment before COM is entered again.
void testFreshThread(CheckList& checks) {
    std::thread([&checks] {
        {
            const ComApartment apartment;
            checks.expect(apartment.initialised(), "a fresh thread enters COM");
            checks.expect(inSingleThreadedApartment(), "the apartment is single-threaded");
            checks.expect(CoInitializeEx(nullptr, COINIT_MULTITHREADED) == RPC_E_CHANGED_MODE,
                          "the thread cannot switch to multi-threaded meanwhile");
        }
        // S_OK means this call initialised COM anew. An apartment left open would give
        // RPC_E_CHANGED_MODE instead.
        const HRESULT after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        checks.expect(after == S_OK, "leaving the apartment uninitialises COM");
        if (SUCCEEDED(after)) {
            CoUninitialize();
        }
    }).join();
}

void testThreadAlreadyMultiThreaded(CheckList& checks) {
    std::thread([&checks] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        {
            const ComApartment apartment;
            checks.expect(!apartment.initialised(), "a multi-threaded thread is not switched");
        }
        APTTYPE type{};
        APTTYPEQUALIFIER qualifier{};
        // Had the destructor uninitialised COM, it would have used up the initialisation this
        // thread made for itself.
        checks.expect(SUCCEEDED(CoGetApartmentType(&type, &qualifier)) && type == APTTYPE_MTA,
                      "and it keeps its own apartment, not uninitialised by us");
        CoUninitialize();
    }).join();
}

} // namespace

int main() {
    CheckList checks;
    testFreshThread(checks);
    testThreadAlreadyMultiThreaded(checks);
    return checks.finish();
}
