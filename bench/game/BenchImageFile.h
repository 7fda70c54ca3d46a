#pragma once

#include <filesystem>

// The image data file the game's benchmarks load: the album tool's, built from one of
// the sample photographs (autumn.jpg) with four differences, so its payload is a real
// photo at the album's JPEG quality. Written once per dimension to a temporary folder.

namespace bench {

const std::filesystem::path& benchImageFile(int dimension);

} // namespace bench
