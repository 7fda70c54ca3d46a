// The device's versions table ("versions.json"): an object of image IDs (and "thumbs")
// to the version downloaded, read on a disk that may be damaged.

#include "FuzzInput.h"

#include "game/base/JsonField.h"
#include "platform/runtime/JsonInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::optional<nlohmann::json> table = platform::JsonInput::tryParse(fuzz::textOf(data, size));
    if (!table || !table->is_object())
        return 0;
    for (const auto& [member, version] : table->items())
        (void)game::JsonField::text(*table, member);
    (*table)["thumbs"] = "next";
    (void)table->dump();
    return 0;
}
