#pragma once

namespace cascalux::win32 {

// COM for the calling thread as a single-threaded apartment, for as long as this object lives.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // False when the thread was already in another apartment mode; the thread keeps it.
    bool initialised() const { return initialised_; }

private:
    bool initialised_ = false;
};

} // namespace cascalux::win32
