#pragma once

#include "platform/image/Bitmap.h"
#include "platform/runtime/Bytes.h"
#include "platform/runtime/Lifetime.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Fetches remote files and keeps a copy of each in a folder of the game's cache
// directory, so that each is fetched from the network once per device: the image
// viewer loads the photographers' portraits through one ("profile-images").
//
// Only http and https addresses are cached; anything else is read directly as a local
// file ("file:" URLs or plain paths). A cached copy is named by a 32-bit hash of the
// address, so two addresses with equal hashes share one file; copies are never checked
// or refreshed (a copy that does not decode keeps failing until the system clears its
// cache). A copy that cannot be written costs only the next fetch.
//
// Loop thread only. Completions come in a later turn; a loader that goes away first
// stops its transfers and calls nothing.

namespace game {

class CachingDataLoader {
public:
    static constexpr const char* DEFAULT_CACHE_NAME = "downloads";

    using BytesCallback = std::function<void(platform::Bytes data)>;
    using BitmapCallback = std::function<void(platform::Bitmap picture)>;
    using ErrorCallback = std::function<void(const std::string& message)>;
    // Bytes loaded so far and in all.
    using ProgressCallback = std::function<void(std::size_t loaded, std::size_t total)>;

    explicit CachingDataLoader(std::string cacheName = DEFAULT_CACHE_NAME);

    const std::string& cacheName() const { return cacheName_; }

    void load(const std::string& url, BytesCallback onComplete, ErrorCallback onError, ProgressCallback onProgress = {});
    // The bytes decoded as a picture (PNG or JPEG) at once; a picture that does not
    // decode gives the decoder's message.
    void loadBitmapData(const std::string& url, BitmapCallback onComplete, ErrorCallback onError,
                        ProgressCallback onProgress = {});

    // The cache file that holds the copy of url.
    std::filesystem::path cacheFile(std::string_view url) const;
    // h = 5381; h = (h * 33) ^ c for each UTF-16 code unit c of the text, modulo 2^32;
    // lower-case hexadecimal without leading zeros ("abc" gives "b873285").
    static std::string hashString(std::string_view url);

private:
    void loadDirectly(const std::string& url, BytesCallback onComplete, ErrorCallback onError, ProgressCallback onProgress);

    std::string cacheName_;
    platform::Lifetime lifetime_;
};

} // namespace game
