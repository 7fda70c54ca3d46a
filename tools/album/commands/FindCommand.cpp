/*
 * Decodes two picture files, lets DifferenceFinder compare them and prints each difference found
 * as JSON, with its bounds and rating. It writes no files, and failures leave as exceptions.
 */
#include "album/commands/Arguments.h"
#include "album/commands/Commands.h"
#include "album/diff/DifferenceFinder.h"
#include "album/tree/ImageFileBuilder.h"

#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"

#include <iostream>

namespace album {

int runFind(const std::vector<std::string>& args)
{
    Arguments arguments(args, {}, {});
    arguments.expectPositional(2, 2, "find ORIGINAL ALTERED");
    auto load = [](const std::string& path) {
        return Raster::fromBitmap(platform::ImageCodec::decode(platform::FileSystem::readFile(path)));
    };
    Raster original = load(arguments.positional()[0]);
    Raster altered = load(arguments.positional()[1]);
    // Both dimensions must match before the finder runs: 600 x 400 against 400 x 600 is refused
    // although the pixel counts agree.
    if (original.width() != altered.width() || original.height() != altered.height())
        throw std::runtime_error("the two pictures differ in size");
    // Starting from an explicit array makes two equal pictures print an empty list; a default JSON
    // value would print null.
    nlohmann::json differences = nlohmann::json::array();
    for (const FoundDifference& found : DifferenceFinder::find(original, altered))
        differences.push_back(ImageFileBuilder::differenceObject(found.bounds, found.score.rating));
    // The form an image source takes for a hand-edited copy.
    std::cout << nlohmann::json{{"differences", differences}}.dump(2) << "\n";
    return 0;
}

} // namespace album
