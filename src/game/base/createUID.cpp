/*
 * Makes identifiers by cutting Base64 text to length and getting rid of its two symbols, "/" and
 * "+". The random form replaces each symbol with a random letter or digit, while the seeded form
 * hashes again until none is left, because its result must depend on the seed alone.
 */
#include "game/base/createUID.h"

#include "game/base/Base64.h"
#include "game/base/SHA256.h"
#include "platform/runtime/SecureRandom.h"

namespace game {

namespace {

constexpr std::size_t kMaxSeededLength = 43;
constexpr char kLettersAndDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

void replaceEach(std::string& text, char symbol)
{
    for (char& c : text) {
        if (c == symbol)
            c = kLettersAndDigits[std::size_t(platform::SecureRandom::nextDouble() * 62)];
    }
}

std::string randomUID(std::size_t length)
{
    // Base64 gives at least as many characters as bytes before any padding, so the cut text holds
    // no "=": 16 bytes give 22 characters and "==", cut to 16.
    std::string text = Base64::encode(platform::SecureRandom::bytes(length));
    text.resize(length);
    replaceEach(text, '/');
    replaceEach(text, '+');
    return text;
}

std::string seededUID(std::size_t length, std::string seed)
{
    // Rehash with one more character until no candidate holds a symbol: every device
    // walks the same chain, so the identifier stays reproducible.
    std::string candidate;
    do {
        candidate = SHA256::hashString(seed);
        // A 32-byte digest ends in exactly one "="; 43 usable characters remain.
        candidate.erase(candidate.find('='), 1);
        candidate.resize(length);
        // Changes the input of the next round. Only the characters kept after the cut are tested
        // for symbols.
        seed += candidate[0];
    } while (candidate.find_first_of("/+") != std::string::npos);
    return candidate;
}

} // namespace

bool isUID(std::string_view text, std::size_t length)
{
    return text.size() == length && text.find_first_not_of(std::string_view(kLettersAndDigits)) == std::string_view::npos;
}

std::string createUID(std::size_t length, std::optional<std::string_view> seed)
{
    if (length == 0)
        return {};
    if (!seed)
        return randomUID(length);
    if (length > kMaxSeededLength)
        throw std::length_error("Maximum length of seeded UID is 43 characters");
    return seededUID(length, std::string(*seed));
}

} // namespace game
