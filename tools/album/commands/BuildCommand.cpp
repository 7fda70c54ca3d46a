/*
 * Reads the build options, loads the album sources, hands both to AlbumBuilder and prints a
 * summary with the time taken. Options are checked before any source is read, so a usage error
 * leaves the output folder untouched. Progress lines and the summary go to standard output,
 * problems in the sources to standard error.
 */
#include "album/commands/Arguments.h"
#include "album/commands/Commands.h"
#include "album/tree/AlbumBuilder.h"
#include "album/tree/AlbumLayout.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>

namespace album {

namespace {

const char* kUsage = "build SOURCES OUT [--dimensions 512,1024,1536,2048] [--jobs N]";

std::vector<int> dimensionList(const std::string& text)
{
    std::vector<int> dimensions;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ',')) {
        // Zero stays in place when stoi throws, so text that is no number meets the same check
        // against kDimensions as a wrong number, and the message quotes the part as typed.
        int dimension = 0;
        try {
            dimension = std::stoi(part);
        } catch (const std::exception&) {
        }
        if (std::find(AlbumLayout::kDimensions.begin(), AlbumLayout::kDimensions.end(), dimension) == AlbumLayout::kDimensions.end())
            throw UsageError("--dimensions takes 512, 1024, 1536 and 2048, not \"" + part + "\"");
        dimensions.push_back(dimension);
    }
    return dimensions;
}

} // namespace

int runBuild(const std::vector<std::string>& args)
{
    Arguments arguments(args, {"dimensions", "jobs"}, {});
    arguments.expectPositional(2, 2, kUsage);
    BuildOptions options;
    if (auto dimensions = arguments.value("dimensions"))
        options.dimensions = dimensionList(*dimensions);
    // Negative counts are raised to 0 before the cast, since -1 as unsigned would become a huge
    // number of jobs. Without the option the value is 0 too.
    options.jobs = unsigned(std::max(0L, arguments.number("jobs", 0)));
    options.progress = [](const std::string& line) { std::cout << line << std::endl; };

    AlbumBuilder::shareAllocatorArenas();
    // The clock starts before the sources are loaded, so the printed seconds cover loading as well
    // as building.
    auto start = std::chrono::steady_clock::now();
    try {
        AlbumSources sources = AlbumSources::load(arguments.positional()[0]);
        BuildSummary summary = AlbumBuilder::build(sources, arguments.positional()[1], options);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout << "Built album \"" << sources.name << "\": " << summary.images << " images, " << summary.differences
                  << " differences, " << summary.files << " files in " << arguments.positional()[1] << " (" << seconds
                  << " s)" << std::endl;
    } catch (const SourceError& error) {
        // Only a SourceError becomes exit status 1 here; other exceptions pass on to the caller.
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace album
