#pragma once

#include "platform/display/assets/AssetManager.h"
#include "platform/display/framework/Framework.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The demo's gallery of the display framework's extras and the UI controls: one scene
// per piece (masks, filters, distance field, 3D with lights, particles, render
// texture, scroll container, paged list, layout groups, text input, statistics
// overlay, a lost context), built from the real assets as the game uses them, run for
// a few frames (with fed touches where a control needs a finger) and written as one
// screenshot each. Headless, this is the way to look at every piece by eye.
//
// Runs on the framework's root; frames are advanced by hand, so it needs no running
// loop once the assets are in.

namespace demo {

class PieceGallery {
public:
    PieceGallery(const display::AssetManager& assets, display::Framework& framework);

    std::vector<std::string> names() const;
    // Builds, runs and shoots every piece (or the one named) into folder as NAME.png;
    // returns the files written.
    std::vector<std::filesystem::path> shoot(const std::filesystem::path& folder, const std::string& only = {});

private:
    struct Piece {
        std::string name;
        std::function<void(display::Container& scene)> build;
    };

    void frames(double seconds);
    void swipe(double x0, double y0, double x1, double y1, double seconds, bool lift);

    void masks(display::Container& scene);
    void filters(display::Container& scene);
    void distanceField(display::Container& scene);
    void lights3D(display::Container& scene);
    void particles(display::Container& scene);
    void renderTexture(display::Container& scene);
    void scrollContainer(display::Container& scene);
    void pagedList(display::Container& scene);
    void layoutGroups(display::Container& scene);
    void textInput(display::Container& scene);
    void stats(display::Container& scene);
    void lostContext(display::Container& scene);

    const display::AssetManager& assets_;
    display::Framework& framework_;
    std::vector<Piece> pieces_;
};

} // namespace demo
