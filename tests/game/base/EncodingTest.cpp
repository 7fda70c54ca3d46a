/*
 * Checks SHA256 and Base64 against known results, and SHA256::hashString(), which joins the two by
 * writing the digest as Base64. Digests are compared as hex text, which hex() and sha256Hex()
 * produce. Base64 is also run in both directions, over short texts and over bytes of every value,
 * and is given input it must refuse.
 */
#include "game/base/Base64.h"
#include "game/base/SHA256.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

using game::Base64;
using game::Base64Error;
using game::SHA256;

namespace {

// Writes two lowercase digits for each byte, the high half first: 0xe3 gives digits[14] and
// digits[3], so "e3". A digest of 32 bytes becomes 64 characters.
std::string hex(const SHA256::Digest& digest)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (auto b : digest) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string sha256Hex(const std::string& text)
{
    return hex(SHA256::hash(platform::toBytes(text)));
}

} // namespace

static_assert(!std::is_default_constructible_v<SHA256> && !std::is_default_constructible_v<Base64>);

TEST(SHA256, PublishedExamples)
{
    // FIPS 180-4 examples (one block, two blocks) and the empty message.
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(sha256Hex("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu"),
              "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
    // A million bytes fill 15,625 blocks of 64, so the state must carry over correctly through a
    // long run of blocks.
    EXPECT_EQ(sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(SHA256, PaddingBoundaries)
{
    // Lengths around the 56-byte point where the length field no longer fits the block.
    struct Case {
        std::size_t length;
        const char* digest;
    } cases[] = {
        {55, "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {56, "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {63, "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
        {64, "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        {65, "9537c5fdf120482f7d58d25e9ed583f52c02b4e304ea814db1633ad565aed7e9"},
        {119, "000b48d4edf0fa7bee3c6236ecd2785baa5db4eeb8bb54341b029e0d9fa5fb0c"},
        {120, "13f05a0b594787f5ecd315edc96141bd3243203d1b7d4f0836f37308b276ba98"},
    };
    // Padding needs one marker byte and eight length bytes: 55 + 9 = 64 just fills a block, while
    // 56 needs a second one. The same edge returns one block later, where 119 + 9 = 128 fits and
    // 120 does not.
    for (const Case& c : cases)
        EXPECT_EQ(sha256Hex(std::string(c.length, 'x')), c.digest) << c.length;
}

TEST(SHA256, HashStringIsTheBase64OfTheDigest)
{
    // 32 bytes are ten groups of three with two bytes left over, hence 44 characters ending in a
    // single '='.
    EXPECT_EQ(SHA256::hashString(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
    // UTF-8 bytes: "é" is two bytes.
    EXPECT_EQ(SHA256::hashString("\xC3\xA9"), Base64::encode(SHA256::hash(platform::toBytes("\xC3\xA9")).data(), 32));
}

TEST(Base64, RfcTestVectors)
{
    // RFC 4648, section 10.
    struct Case {
        const char* text;
        const char* encoded;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    // Lengths 0 to 6 go through each way a text can end: two '=', one '=' or none.
    for (const Case& c : cases) {
        EXPECT_EQ(Base64::encode(std::string_view(c.text)), c.encoded);
        EXPECT_EQ(Base64::decode(c.encoded), c.text);
    }
}

TEST(Base64, AllByteValuesRoundTrip)
{
    platform::Bytes bytes;
    // Counts down from 255 to 0, so each byte value occurs once.
    for (int i = 0; i < 256; ++i)
        bytes.push_back(std::uint8_t(255 - i));
    // Cutting off 0 to 5 bytes gives lengths 256 down to 251, which meet each remainder of the
    // division by three twice.
    for (std::size_t n = 0; n < 6; ++n) {
        platform::Bytes part(bytes.begin(), bytes.end() - long(n));
        EXPECT_EQ(Base64::decodeBytes(Base64::encode(part)), part);
    }
}

TEST(Base64, DecodingStopsAtPaddingAndRejectsForeignCharacters)
{
    // "Zm8=" gives "fo" and the '=' ends the decoding. The valid group after it is ignored, not
    // refused.
    EXPECT_EQ(Base64::decode("Zm8=Zm9v"), "fo");
    EXPECT_EQ(Base64::decode("Zm9vYg"), "foob");  // unpadded last group
    // A space is not skipped, and '-' from the URL-safe alphabet is not taken for '+'. Both raise
    // the error.
    EXPECT_THROW(Base64::decode("Zm9v Yg=="), Base64Error);
    EXPECT_THROW(Base64::decode("Zm9-"), Base64Error);
}
