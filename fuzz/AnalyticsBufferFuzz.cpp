// The analytics buffer file of a run that was deactivated: its lines taken back, only
// those that are actions of ours (JSON objects), and joined for the next post.

#include "FuzzInput.h"

#include "game/data/StringBuffer.h"
#include "platform/runtime/JsonInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::filesystem::path file = fuzz::writeInput("analytics.buffer", data, size);
    game::StringBuffer buffer(file, [](std::string_view line) {
        std::optional<nlohmann::json> value = platform::JsonInput::tryParse(line);
        return value && value->is_object();
    });
    buffer.wake();
    (void)game::StringBuffer::join(buffer.clear());
    return 0;
}
