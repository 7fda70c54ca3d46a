// The settings file "local.config" on a disk that may be damaged: inflated under its
// cap, read, its device ID checked, and written again.

#include "FuzzInput.h"

#include "game/data/LocalSettings.h"
#include "game/base/createUID.h"
#include "platform/runtime/JsonInput.h"
#include "platform/runtime/Zlib.h"

#include <cstdlib>

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed)
{
    return fuzz::mutateInflated(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    game::LocalSettings settings;
    try {
        platform::Bytes text = platform::Zlib::decompress(fuzz::bytesOf(data, size), game::LocalSettings::MAX_INFLATED_SIZE);
        settings = game::LocalSettings::fromJson(platform::JsonInput::parse(text));
    } catch (const std::exception&) {
        return 0;
    }
    (void)game::isUID(settings.deviceID);
    game::LocalSettings again = game::LocalSettings::fromJson(
        platform::JsonInput::parse(platform::Zlib::decompress(platform::Zlib::compress(platform::toBytes(settings.toJson().dump())))));
    if (again.toJson() != settings.toJson())
        std::abort();
    return 0;
}
