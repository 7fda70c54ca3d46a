#pragma once

#include "platform/display/assets/AssetReader.h"

#include <memory>
#include <vector>

// The asset loader's own readers, in the order it asks them: images (PNG, JPEG, the
// texture container), XML, JSON, fonts, sounds, and bytes for everything else.

namespace display {

std::vector<std::shared_ptr<AssetReader>> standardAssetReaders();

} // namespace display
