#pragma once

#include "game/data/ImageDataFile.h"
#include "platform/runtime/Bytes.h"

#include <cstdint>

// Image data files as damaged or hand-made ones come from a server: the container, the
// signature, any announced block length and any block bytes, for the tests of the
// codec and of the loader that reads it.

namespace testsupport {

inline platform::Bytes withBlock(const platform::Bytes& container, std::uint32_t announcedLength,
                                 const platform::Bytes& block)
{
    platform::Bytes file = container;
    file.insert(file.end(), game::ImageDataFile::SIGNATURE.begin(), game::ImageDataFile::SIGNATURE.end());
    platform::appendU32BE(file, announcedLength);
    file.insert(file.end(), block.begin(), block.end());
    return file;
}

} // namespace testsupport
