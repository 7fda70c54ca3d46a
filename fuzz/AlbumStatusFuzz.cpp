// The album's status from the album server (or from the device's copy): its version.

#include "FuzzInput.h"

#include "game/base/JsonField.h"
#include "platform/runtime/JsonInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        (void)game::JsonField::text(platform::JsonInput::parse(fuzz::textOf(data, size)), "version");
    } catch (const nlohmann::json::parse_error&) {
    }
    return 0;
}
