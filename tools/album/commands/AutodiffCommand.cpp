/*
 * Turns either an image source or a bare photo into one ImageSource, has PicturePair render it
 * with proposed edits, and reports the result. The edits go to standard output as JSON while
 * ratings and remarks go to standard error, so the output can be redirected into a file and still
 * parse. The altered picture and the contact sheet are written only when asked for, both from the
 * same pair.
 */
#include "album/commands/Arguments.h"
#include "album/commands/Commands.h"
#include "album/sheet/ContactSheet.h"
#include "album/tree/PicturePair.h"

#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"

#include <algorithm>
#include <iostream>
#include <sstream>

namespace album {

namespace {

const char* kUsage = "autodiff SOURCE.json|PHOTO [--crop X,Y,W,H] [--safe-x X] [--count N] [--seed S] [--harder] "
                     "[--out ALTERED.png] [--sheet SHEET.png]";

// Splits at commas, so "10,20,300,200" becomes an array of four doubles. How many there are is not
// checked here, and stod throws on a part that does not start with a number.
nlohmann::json numbers(const std::string& text)
{
    nlohmann::json list = nlohmann::json::array();
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ','))
        list.push_back(std::stod(part));
    return list;
}

} // namespace

int runAutodiff(const std::vector<std::string>& args)
{
    Arguments arguments(args, {"crop", "safe-x", "count", "seed", "out", "sheet"}, {"harder"});
    arguments.expectPositional(1, 1, kUsage);
    std::filesystem::path input = arguments.positional()[0];

    ImageSource source;
    if (input.extension() == ".json") {
        // The second argument is the folder two levels up: for sources/images/cat.json it is
        // "sources".
        source = ImageSource::load(input, input.parent_path().parent_path());
        // A source without autodiff settings gets the default ones, because the seed and count
        // below are read and written through this optional.
        if (!source.autodiff)
            source.autodiff = AutoDiffSpec{};
    } else {
        // A bare photo is described in the JSON form of a source, so both kinds of input are the
        // same type from here on. Only this branch reads --crop and --safe-x.
        nlohmann::json json = {{"photo", input.string()}, {"autodiff", nlohmann::json::object()}};
        if (auto crop = arguments.value("crop"))
            json["crop"] = numbers(*crop);
        if (auto safeX = arguments.value("safe-x"))
            json["safe_x"] = std::stod(*safeX);
        source = ImageSource::fromJson("photo", json, "");
    }
    // The source's own seed and count serve as fallbacks, so an option overrides only the setting
    // it names.
    source.autodiff->seed = std::uint64_t(arguments.number("seed", long(source.autodiff->seed)));
    source.autodiff->count = int(arguments.number("count", source.autodiff->count));

    PicturePair pair = PicturePair::make(source, arguments.flag("harder"));
    // The source's own edits come first; they are the author's and stay as they are (the
    // lint judges them), so only what autodiff proposes around them is printed.
    std::size_t own = std::min(source.edits.size(), pair.edits.size());
    nlohmann::json edits = nlohmann::json::array();
    // Edits and differences are read with the same index, so the two lists must run in parallel.
    // With 2 own edits and 5 in the pair, entries 2 to 4 are printed, numbered 0 to 2.
    for (std::size_t i = own; i < pair.edits.size(); ++i) {
        edits.push_back(pair.edits[i].toJson());
        const auto& d = pair.differences[i];
        std::cerr << i - own << ": " << d.kind << " rating " << d.rating << " score " << d.score << "\n";
    }
    std::cout << nlohmann::json{{"edits", edits}}.dump(2) << "\n";
    if (own > 0)
        std::cerr << "(the source's " << own << " edits are kept and not printed; the sheet shows them too)\n";

    if (auto out = arguments.value("out"))
        platform::FileSystem::writeFileAtomic(*out, platform::ImageCodec::encodePng(pair.altered.toBitmap()));
    if (auto sheetPath = arguments.value("sheet")) {
        std::vector<SheetDifference> marks;
        for (const auto& d : pair.differences)
            marks.push_back({d.bounds, d.rating, d.kind});
        // The sheet takes the safe x in pixels, while the pair holds it as a fraction of the
        // width: 0.2 of 1500 pixels is 300.
        Raster sheet = ContactSheet::draw(source.id, pair.original, pair.altered, marks, pair.safeXRatio * pair.original.width());
        platform::FileSystem::writeFileAtomic(*sheetPath, platform::ImageCodec::encodePng(sheet.toBitmap()));
    }
    return 0;
}

} // namespace album
