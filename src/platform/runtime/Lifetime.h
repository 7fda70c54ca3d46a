#pragma once

#include <functional>
#include <memory>
#include <utility>

// A Lifetime is a member that dies with its owner. Callbacks that may outlive the owner
// (timers, I/O completions, listeners on other objects) are wrapped with guard(): the
// wrapped call does nothing once the owner is gone, so no completion reaches a dead
// object and no registration keeps its owner alive.
//
// Single-threaded: guarded calls are made on the loop thread only.

namespace platform {

class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : Lifetime() {}  // a copy is a new owner
    Lifetime& operator=(const Lifetime&) { return *this; }

    bool isAlive() const { return token_ != nullptr; }

    // Ends the lifetime early: every callback guarded so far becomes a no-op.
    void end() { token_.reset(); }
    // Ends the current lifetime and starts a new one (callbacks of the old are dropped).
    void renew() { token_ = std::make_shared<char>(0); }

    template <typename Fn>
    auto guard(Fn fn) const
    {
        return [weak = std::weak_ptr<char>(token_), fn = std::move(fn)](auto&&... args) mutable {
            if (!weak.expired())
                fn(std::forward<decltype(args)>(args)...);
        };
    }

    std::weak_ptr<char> watch() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

} // namespace platform
