/*
 * Packs a JSON object into compressed bytes and unpacks it in two steps, reporting which step
 * failed instead of throwing the decoder's error.
 */
#include "game/data/SavedGameData.h"

#include "platform/runtime/JsonInput.h"
#include "platform/runtime/Zlib.h"

namespace game {

platform::Bytes SavedGameData::encode(const nlohmann::json& object)
{
    // Writes compact text without line breaks. Invalid UTF-8 in a string is replaced; by default
    // dump would throw.
    return platform::Zlib::compress(platform::toBytes(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
}

SavedGameData::Expanded SavedGameData::expand(const platform::Bytes& data)
{
    Expanded out;
    platform::Bytes text;
    try {
        text = platform::Zlib::decompress(data, MAX_JSON_SIZE);
    } catch (const platform::ZlibError& error) {
        out.failure = Expanded::Failure::Uncompress;
        out.reason = error.what();
        return out;
    }
    try {
        out.object = platform::JsonInput::parse(text);
    } catch (const nlohmann::json::exception& error) {
        out.failure = Expanded::Failure::Parse;
        out.reason = error.what();
    }
    // After a parse error the object is still empty.
    return out;
}

} // namespace game
