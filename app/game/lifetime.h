#pragma once

#include <memory>

namespace cascalux::game {

// Tells an operation that waits whether its owner is still there. A QPointer is not enough:
// it clears only in ~QObject, after the owner's own destructor has run, and that destructor
// may resume waiting operations (closing a chain client finishes its requests at once).
// The owner ends its lifetime first thing in its destructor; operations take a guard before
// their first wait and check it after every wait.
class Lifetime {
public:
    class Guard {
    public:
        explicit operator bool() const { return *alive_; }

    private:
        friend class Lifetime;
        explicit Guard(std::shared_ptr<const bool> alive)
            : alive_(std::move(alive)) {}
        std::shared_ptr<const bool> alive_;
    };

    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    ~Lifetime() { end(); }

    Guard guard() const { return Guard(alive_); }
    bool alive() const { return *alive_; }
    // From now on every guard reads false.
    void end() { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace cascalux::game
