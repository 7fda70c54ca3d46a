#pragma once

#include "game/data/AlbumContent.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/RunLoop.h"

#include <optional>
#include <string>
#include <vector>

// An album's content as the player sees it, without a server: 50 standard and 10 bonus
// images, all on the device. Its initialisation completes on the loop, as I/O in flight,
// or fails with `failure` when one is set.

namespace testsupport {

class FakeAlbum final : public game::AlbumContent {
public:
    explicit FakeAlbum(std::string name) : name_(std::move(name)) {}

    static inline std::optional<std::string> failure;
    static inline int numInits = 0;

    const std::string& name() const override { return name_; }
    bool isInitialized() const override { return initialized_; }
    void init(std::function<void(const nlohmann::json&)> onComplete, std::function<void(const std::string&)> onError) override
    {
        ++numInits;
        // Held like the store's downloads: the loop counts the answer as work in flight.
        auto token = platform::RunLoop::main().beginIo();
        token.post(lifetime_.guard([this, token, onComplete, onError] {
            if (failure)
                return onError(*failure);
            initialized_ = true;
            onComplete(nlohmann::json::object());
        }));
    }
    int totalNumImages() const override { return 60; }
    const game::IndexRange& standardImageRange() const override { return standard_; }
    const game::IndexRange& bonusImageRange() const override { return bonus_; }
    bool isImageAvailable(int) const override { return true; }
    void downloadImages(const std::vector<int>& indices) override { downloads.push_back(indices); }
    void clearDownloadQueue() override { downloads.push_back({}); }

    // Each downloadImages call's indices; an empty list marks a cleared queue.
    std::vector<std::vector<int>> downloads;

private:
    std::string name_;
    game::IndexRange standard_{0, 50};
    game::IndexRange bonus_{50, 10};
    bool initialized_ = false;
    platform::Lifetime lifetime_;
};

} // namespace testsupport
