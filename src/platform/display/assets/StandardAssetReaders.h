#pragma once

#include "platform/display/assets/AssetReader.h"
#include "platform/runtime/Bytes.h"

#include <memory>
#include <vector>

// The asset loader's own readers, in the order it asks them: images (PNG, JPEG, the
// texture container), XML, JSON, fonts, sounds, and bytes for everything else.

namespace display {

class Texture;

std::vector<std::shared_ptr<AssetReader>> standardAssetReaders();

// For a picture the program decoded before its asset folders load (the launch
// picture): an image file of the same bytes and texture scale becomes that texture
// rather than a second decode; any other image file is read as the standard reader does.
std::shared_ptr<AssetReader> decodedImageReader(platform::Bytes encoded, std::shared_ptr<Texture> texture);

} // namespace display
