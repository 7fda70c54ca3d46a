#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Short identifiers of letters and digits. Without a seed they are random (the device
// ID); with a seed they are derived from it and the same on every device (the wrapped
// game-service player IDs), so the seeded form must never change: stored records and
// saved-game names are keyed by it.
//
// A seeded identifier is at most 43 characters long (the unpadded Base64 text of one
// SHA-256 digest); a longer one throws std::length_error.

namespace game {

std::string createUID(std::size_t length = 16, std::optional<std::string_view> seed = std::nullopt);

// Whether text has the form createUID gives: length letters and digits.
bool isUID(std::string_view text, std::size_t length = 16);

} // namespace game
