/*
 * Delivers the bytes of an address, or the picture decoded from them, through callbacks. Local
 * paths and addresses that already have a cache file go straight to a file read; other http
 * addresses go to the network, and their bytes are written to the cache before the caller gets
 * them. Picture loading is the same path with a decoding step at its end. One lifetime object
 * wraps the callbacks given to the file and network layers, which ties them to the loader.
 */
#include "game/data/CachingDataLoader.h"

#include "game/base/IO.h"
#include "game/data/Config.h"
#include "platform/fs/AsyncFileSystem.h"
#include "platform/image/ImageCodec.h"

#include <cstdio>
#include <iostream>

namespace game {

namespace {

// Calls fn with each UTF-16 code unit of UTF-8 text. A byte that starts no valid
// sequence stands for U+FFFD, as a decoder would show it.
template <typename Fn>
void forEachUtf16Unit(std::string_view text, Fn fn)
{
    // Plain char may be signed, and a byte such as 0xC3 would then be negative and fail the range
    // and shift tests below.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = byte(i);
        // The high bits of the lead byte give the sequence length, so 0xC3 starts two bytes; a
        // stray continuation byte such as 0x80 gets 0.
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        std::uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // Checked before the loop below, so a sequence cut off at the end of the text is not read
        // past it.
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (byte(i + k) & 0xC0) == 0x80;
            code = (code << 6) | (byte(i + k) & 0x3F);
        }
        // Indexed by length, the smallest code that needs that many bytes; 0xC0 0x80 decodes to 0,
        // below 0x80, and is rejected as overlong.
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= kSmallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            fn(std::uint16_t(0xFFFD));
            // Only one byte is skipped, so a valid sequence right after the bad byte is still
            // found.
            ++i;
            continue;
        }
        // Codes beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D
        // and 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            fn(std::uint16_t(0xD800 + (code >> 10)));
            fn(std::uint16_t(0xDC00 + (code & 0x3FF)));
        } else {
            fn(std::uint16_t(code));
        }
        i += length;
    }
}

std::filesystem::path localPath(const std::string& url)
{
    std::string_view path = url;
    if (path.starts_with("file://"))
        path.remove_prefix(7);
    else if (path.starts_with("file:"))
        path.remove_prefix(5);
    return std::filesystem::path(std::string(path));
}

} // namespace

CachingDataLoader::CachingDataLoader(std::string cacheName) : cacheName_(std::move(cacheName)) {}

std::string CachingDataLoader::hashString(std::string_view url)
{
    std::uint32_t h = 5381;
    forEachUtf16Unit(url, [&](std::uint16_t unit) { h = (h * 33u) ^ unit; });
    // Eight hexadecimal digits of a 32-bit value and the terminator.
    char text[9];
    std::snprintf(text, sizeof text, "%x", h);
    return text;
}

std::filesystem::path CachingDataLoader::cacheFile(std::string_view url) const
{
    return Config::cacheDirectory() / cacheName_ / hashString(url);
}

void CachingDataLoader::loadDirectly(const std::string& url, BytesCallback onComplete, ErrorCallback onError,
                                     ProgressCallback onProgress)
{
    auto delivered = [onComplete = std::move(onComplete), onProgress = std::move(onProgress)](platform::Bytes data) {
        // The size is read here, before the bytes are moved into onComplete.
        if (onProgress)
            onProgress(data.size(), data.size());
        if (onComplete)
            onComplete(std::move(data));
    };
    if (!url.starts_with("http")) {
        IO::readBytesFromFileAsync(localPath(url), lifetime_.guard(std::move(delivered)), lifetime_.guard(std::move(onError)));
        return;
    }
    // delivered is still intact here, because the branch that moves it away has returned.
    IO::makeUrlRequest(
        url, lifetime_.guard([delivered](const std::string& body) { delivered(platform::toBytes(body)); }),
        lifetime_.guard([onError = std::move(onError)](const std::string& message, int) {
            if (onError)
                onError(message);
        }),
        &lifetime_);
}

void CachingDataLoader::load(const std::string& url, BytesCallback onComplete, ErrorCallback onError, ProgressCallback onProgress)
{
    if (!url.starts_with("http"))
        return loadDirectly(url, std::move(onComplete), std::move(onError), std::move(onProgress));
    std::filesystem::path cached = cacheFile(url);
    if (platform::FileSystem::exists(cached))
        return loadDirectly(cached.string(), std::move(onComplete), std::move(onError), std::move(onProgress));
    // Progress and errors go directly to the caller, but completion takes a detour through the
    // cache write.
    loadDirectly(
        url,
        [this, cached, onComplete = std::move(onComplete)](platform::Bytes data) {
            // Shared by both outcomes of the write, so a failed write still hands over the fetched
            // bytes.
            auto deliver = lifetime_.guard([onComplete, data] {
                if (onComplete)
                    onComplete(data);
            });
            IO::writeBytesToFileAsync(cached, data, deliver, [cached, deliver](const std::string& message) mutable {
                // A developer's note, not a line of the game's log. The write replaces
                // the file atomically, so at most a stray file is left to remove.
                std::cerr << "error writing asset store cache: " << message << std::endl;
                platform::AsyncFileSystem::remove(cached, {}, {});
                deliver();
            });
        },
        std::move(onError), std::move(onProgress));
}

void CachingDataLoader::loadBitmapData(const std::string& url, BitmapCallback onComplete, ErrorCallback onError,
                                       ProgressCallback onProgress)
{
    // onError is copied, not moved, because it serves both a failed load and a failed decode.
    load(
        url,
        [onComplete = std::move(onComplete), onError](platform::Bytes data) {
            platform::Bitmap picture;
            try {
                picture = platform::ImageCodec::decode(data);
            } catch (const platform::ImageCodecError& error) {
                if (onError)
                    onError(error.what());
                return;
            }
            // Called outside the try block, so an exception from the caller's code is not reported
            // as a decoding error.
            if (onComplete)
                onComplete(std::move(picture));
        },
        onError, std::move(onProgress));
}

} // namespace game
