#pragma once

#include "platform/runtime/Bytes.h"
#include "platform/runtime/Lifetime.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

// The game's one way to read and write files and to talk HTTP: text requests,
// downloads into files, and whole-file reads and writes, asynchronous and synchronous.
// Stateless: each call owns what it opens and releases it when it ends.
//
// Asynchronous operations complete later on the loop thread, never inside the call;
// error callbacks get a message text (and, for makeUrlRequest, the HTTP status, -1 when
// the server never answered). The write callbacks are optional. A caller that may go
// away first guards its callbacks (platform::Lifetime::guard); for the network calls it
// may also pass itself as owner, which stops the transfer once the owner is gone.
//
// Every write replaces the file whole through a temporary file renamed into place, so
// a crash or a full disk leaves the old contents or the new ones, never a mixture.
// Directories on the way are created. Text is UTF-8 without a byte-order mark.
// Synchronous calls throw platform::FileError; use them for small files only.

namespace game {

class IO {
public:
    using Path = std::filesystem::path;
    using ErrorCallback = std::function<void(const std::string& message)>;
    using UrlErrorCallback = std::function<void(const std::string& message, int httpStatus)>;

    // GET as text. An answer with a status of 400 or above is an error with that status.
    static void makeUrlRequest(const std::string& url, std::function<void(const std::string& text)> onComplete,
                               UrlErrorCallback onError, const platform::Lifetime* owner = nullptr);
    // Streams the body of a 200 answer into a temporary file and moves it to the path
    // localUrl only when complete; on any failure an existing file there is untouched.
    static void downloadFile(const std::string& remoteUrl, const std::string& localUrl, std::function<void()> onComplete,
                             ErrorCallback onError, const platform::Lifetime* owner = nullptr);

    static void readBytesFromFileAsync(const Path& file, std::function<void(platform::Bytes data)> onComplete,
                                       ErrorCallback onError);
    static void readTextFromFileAsync(const Path& file, std::function<void(std::string text)> onComplete, ErrorCallback onError);
    // A file that is not JSON gives "JSON parse error: " and the parser's message.
    static void readObjectFromFileAsync(const Path& file, std::function<void(nlohmann::json value)> onComplete,
                                        ErrorCallback onError);

    static void writeTextToFileAsync(const Path& file, const std::string& text, std::function<void()> onComplete = {},
                                     ErrorCallback onError = {});
    static void writeBytesToFileAsync(const Path& file, platform::Bytes data, std::function<void()> onComplete = {},
                                      ErrorCallback onError = {});
    static void writeObjectToFileAsync(const Path& file, const nlohmann::json& object, std::function<void()> onComplete = {},
                                       ErrorCallback onError = {});

    static platform::Bytes readBytesFromFile(const Path& file);
    static std::string readTextFromFile(const Path& file);
    static void writeBytesToFile(const Path& file, const platform::Bytes& data);
    static void writeTextToFile(const Path& file, const std::string& text);

private:
    // The shared steps of the asynchronous reads and writes; onOpen is what differs:
    // what becomes of the bytes read.
    static void readFromFileAsync(const Path& file, std::function<void(platform::Bytes data)> onOpen, ErrorCallback onError);
    static void writeToFileAsync(const Path& file, platform::Bytes data, std::function<void()> onComplete, ErrorCallback onError);
};

} // namespace game
