/*
 * Compresses and inflates data in memory, checking that intact streams come back unchanged and
 * that damaged or oversized ones end in a ZlibError.
 */
#include "platform/runtime/Zlib.h"

#include <gtest/gtest.h>

using platform::Bytes;
using platform::Zlib;
using platform::ZlibError;

TEST(Zlib, RoundTrip)
{
    Bytes data = platform::toBytes(R"({"deviceID":"abc","soundEnabled":true})");
    EXPECT_EQ(Zlib::decompress(Zlib::compress(data)), data);
    // Empty data still compresses to a stream, unlike the zero-byte input refused below.
    EXPECT_EQ(Zlib::decompress(Zlib::compress({})), Bytes{});
}

TEST(Zlib, DamagedStreamsFailWithAMessage)
{
    Bytes good = Zlib::compress(Bytes(1000, 'x'));
    Bytes truncated(good.begin(), good.begin() + long(good.size() / 2));
    // The stream itself is complete; one byte behind its end is enough to refuse it.
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes notZlib = platform::toBytes("plain text, not a zlib stream");
    Bytes empty;
    for (const Bytes* bad : {&truncated, &trailing, &notZlib, &empty}) {
        try {
            Zlib::decompress(*bad);
            ADD_FAILURE() << "expected a ZlibError for a stream of " << bad->size() << " bytes";
        } catch (const ZlibError& error) {
            EXPECT_NE(std::string(error.what()), "");
        }
    }
}

TEST(Zlib, InflatingIsCapped)
{
    // A few kilobytes that would inflate to 64 MiB: refused at the cap, not after.
    Bytes bomb = Zlib::compress(Bytes(64u << 20, 0));
    ASSERT_LT(bomb.size(), 100000u);
    EXPECT_THROW(Zlib::decompress(bomb, 1 << 20), ZlibError);
    // The cap is inclusive: exactly 1,048,576 bytes pass.
    EXPECT_EQ(Zlib::decompress(Zlib::compress(Bytes(1 << 20, 0)), 1 << 20).size(), 1u << 20);
}
