/*
 * Draws one contact sheet per image and writes it as a PNG named after the image's id, printing
 * each path once the file is written. Pictures come either from built image files or from album
 * sources, and the source route builds each file in memory and reads it back, so both end with a
 * ReadImageFile and the same drawing call.
 */
#include "album/commands/Arguments.h"
#include "album/commands/Commands.h"
#include "album/sheet/ContactSheet.h"
#include "album/tree/AlbumSources.h"
#include "album/tree/ImageFileBuilder.h"
#include "album/tree/ImageFileReader.h"
#include "album/tree/PicturePair.h"

#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"

#include <iostream>
#include <set>
#include <sstream>

namespace album {

namespace {

const char* kUsage = "sheet INPUT OUTDIR [--ids ID,ID] [--dimension D]\n"
                     "  INPUT: an image file, a folder of them (such as 1024/etc/images) or a sources folder";

void write(const std::filesystem::path& out, const std::string& id, const Raster& sheet)
{
    std::filesystem::path file = out / (id + ".png");
    platform::FileSystem::writeFileAtomic(file, platform::ImageCodec::encodePng(sheet.toBitmap()));
    std::cout << file.string() << std::endl;
}

void sheetOfFile(const std::filesystem::path& path, const std::filesystem::path& out)
{
    ReadImageFile file = ImageFileReader::read(platform::FileSystem::readFile(path));
    std::vector<SheetDifference> marks;
    for (const auto& d : file.differences)
        marks.push_back({d.bounds, d.rating, ""});
    std::string id = path.stem().string();
    write(out, id, ContactSheet::draw(id, file.original, file.altered, marks, file.safeX));
}

} // namespace

int runSheet(const std::vector<std::string>& args)
{
    Arguments arguments(args, {"ids", "dimension"}, {});
    arguments.expectPositional(2, 2, kUsage);
    std::filesystem::path input = arguments.positional()[0], out = arguments.positional()[1];
    std::set<std::string> only;
    std::stringstream ids(arguments.value("ids", ""));
    for (std::string id; std::getline(ids, id, ',');)
        only.insert(id);

    // This test must precede the directory test: a sources folder is a directory too and would
    // otherwise be searched for .atf files.
    if (platform::FileSystem::exists(input / "album.json")) {
        // From the sources: the same pictures as the built files, labelled with the kind of
        // each edit.
        AlbumSources sources = AlbumSources::load(input);
        int dimension = int(arguments.number("dimension", 1024));
        for (const std::string& id : sources.allIds()) {
            // An empty set selects every image. Because the loop walks the album's own ids, a
            // requested id that the album lacks is passed over without a message.
            if (!only.empty() && !only.count(id))
                continue;
            PicturePair pair = PicturePair::make(sources.images.at(id), sources.isBonus(id));
            // Reading the built bytes back shows the pictures as they come out of the file,
            // including what its encoding did to them.
            ReadImageFile file = ImageFileReader::read(ImageFileBuilder::build(pair, dimension).bytes);
            // Differences are measured on the pair's pictures, the sheet on the file's. With an
            // original 1500 high and a file 750 high the factor is 0.5, so bounds at x 100 and 40
            // wide move to x 50 and 20 wide.
            double factor = double(file.height) / pair.original.height();
            std::vector<SheetDifference> marks;
            for (const auto& d : pair.differences)
                marks.push_back({d.bounds.mapped(0, 0, factor).roundedOut(), d.rating, d.kind});
            write(out, id, ContactSheet::draw(id, file.original, file.altered, marks, pair.safeXRatio * file.width));
        }
    } else if (platform::FileSystem::isDirectory(input)) {
        for (const std::string& entry : platform::FileSystem::list(input)) {
            std::filesystem::path path = input / entry;
            // Only .atf files directly in the folder count, and --ids is matched against the name
            // without its extension, so "cat" selects cat.atf.
            if (path.extension() == ".atf" && (only.empty() || only.count(path.stem().string())))
                sheetOfFile(path, out);
        }
    } else {
        // Whatever is not a directory is read as one image file, with no look at its extension or
        // at --ids; a path that does not exist ends up here too.
        sheetOfFile(input, out);
    }
    return 0;
}

} // namespace album
