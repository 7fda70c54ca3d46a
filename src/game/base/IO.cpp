/*
 * Passes file and network calls on to the platform layer and turns its error objects into the
 * plain messages the callbacks here take. Asynchronous reads share readFromFileAsync and
 * asynchronous writes share writeToFileAsync, so their typed variants differ only in converting
 * between bytes, text and JSON. Network calls go to one shared HTTP client. The synchronous calls
 * catch nothing, so platform exceptions reach the caller.
 */
#include "game/base/IO.h"

#include "platform/fs/AsyncFileSystem.h"
#include "platform/fs/FileSystem.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/JsonInput.h"

namespace game {

using platform::Bytes;
using platform::HttpError;

void IO::makeUrlRequest(const std::string& url, std::function<void(const std::string&)> onComplete, UrlErrorCallback onError,
                        const platform::Lifetime* owner)
{
    platform::HttpClient::shared().get(
        url,
        [onComplete = std::move(onComplete)](platform::HttpResponse response) {
            // The wrapping lambda is never empty itself, so the caller's function has to be tested
            // here; calling an empty std::function throws.
            if (onComplete)
                onComplete(response.body);
        },
        [onError = std::move(onError)](const HttpError& error) {
            if (onError)
                onError(error.message, error.status);
        },
        owner);
}

void IO::downloadFile(const std::string& remoteUrl, const std::string& localUrl, std::function<void()> onComplete,
                      ErrorCallback onError, const platform::Lifetime* owner)
{
    // Both addresses are copied into the error lambda, because the caller's strings may be gone by
    // the time the transfer fails.
    platform::HttpClient::shared().download(
        remoteUrl, Path(localUrl), std::move(onComplete),
        [remoteUrl, localUrl, onError = std::move(onError)](const HttpError& error) {
            if (!onError)
                return;
            std::string code = std::to_string(error.code);
            // Each kind of failure gets its own wording: a status of 404 reads "Unexpected HTTP
            // status 404 when attempting download from " and the address. Only this case uses
            // error.status; the security, file and transport texts carry error.code.
            switch (error.kind) {
            case HttpError::Kind::CannotStart:
                return onError("Failed to initiate download from " + remoteUrl + ". " + error.message);
            case HttpError::Kind::Status:
                return onError("Unexpected HTTP status " + std::to_string(error.status) + " when attempting download from " +
                               remoteUrl);
            case HttpError::Kind::Security:
                return onError("SecurityError " + code + " during download from " + remoteUrl);
            case HttpError::Kind::File:
                return onError("IOError " + code + " when creating file at " + localUrl);
            // Leaves the switch for the general transfer message below it.
            case HttpError::Kind::Transport:
                break;
            }
            onError("IOError " + code + " during download from " + remoteUrl);
        },
        owner);
}

void IO::readFromFileAsync(const Path& file, std::function<void(Bytes)> onOpen, ErrorCallback onError)
{
    // Only the error side is wrapped, to reduce the FileError to its text; onOpen is handed over
    // as it is.
    platform::AsyncFileSystem::readFile(file, std::move(onOpen), [onError = std::move(onError)](const platform::FileError& error) {
        if (onError)
            onError(error.what());
    });
}

void IO::readBytesFromFileAsync(const Path& file, std::function<void(Bytes)> onComplete, ErrorCallback onError)
{
    readFromFileAsync(file, std::move(onComplete), std::move(onError));
}

void IO::readTextFromFileAsync(const Path& file, std::function<void(std::string)> onComplete, ErrorCallback onError)
{
    readFromFileAsync(
        file,
        [onComplete = std::move(onComplete)](Bytes data) {
            if (onComplete)
                onComplete(platform::toText(data));
        },
        std::move(onError));
}

void IO::readObjectFromFileAsync(const Path& file, std::function<void(nlohmann::json)> onComplete, ErrorCallback onError)
{
    // onError is copied into the lambda and passed on again, since a failed read and a failed
    // parse both report through it. Moving it into one place could leave the other empty, as the
    // order in which arguments are evaluated is not fixed.
    readFromFileAsync(
        file,
        [onComplete = std::move(onComplete), onError](Bytes data) {
            nlohmann::json value;
            // Only the parse stands inside the try block, so an exception thrown by onComplete is
            // not reported as a parse error.
            try {
                value = platform::JsonInput::parse(data);
            } catch (const nlohmann::json::exception& error) {
                if (onError)
                    onError(std::string("JSON parse error: ") + error.what());
                // Ends here so that onComplete is not called as well after a parse error.
                return;
            }
            if (onComplete)
                onComplete(std::move(value));
        },
        onError);
}

void IO::writeToFileAsync(const Path& file, Bytes data, std::function<void()> onComplete, ErrorCallback onError)
{
    platform::AsyncFileSystem::writeFileAtomic(file, std::move(data), std::move(onComplete),
                                               [onError = std::move(onError)](const platform::FileError& error) {
                                                   if (onError)
                                                       onError(error.what());
                                               });
}

void IO::writeTextToFileAsync(const Path& file, const std::string& text, std::function<void()> onComplete, ErrorCallback onError)
{
    // The text is converted to bytes before the call returns, so the caller may change or destroy
    // its string while the write is pending.
    writeToFileAsync(file, platform::toBytes(text), std::move(onComplete), std::move(onError));
}

void IO::writeBytesToFileAsync(const Path& file, Bytes data, std::function<void()> onComplete, ErrorCallback onError)
{
    writeToFileAsync(file, std::move(data), std::move(onComplete), std::move(onError));
}

void IO::writeObjectToFileAsync(const Path& file, const nlohmann::json& object, std::function<void()> onComplete,
                                ErrorCallback onError)
{
    // Invalid UTF-8 in a string is replaced rather than thrown at the caller.
    std::string text = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The object is already serialised at this point; later changes to it do not reach the file.
    writeToFileAsync(file, platform::toBytes(text), std::move(onComplete), std::move(onError));
}

Bytes IO::readBytesFromFile(const Path& file)
{
    return platform::FileSystem::readFile(file);
}

std::string IO::readTextFromFile(const Path& file)
{
    return platform::FileSystem::readTextFile(file);
}

void IO::writeBytesToFile(const Path& file, const Bytes& data)
{
    // A reference is enough because nothing is kept after the call; the asynchronous form takes
    // the bytes by value and moves them on.
    platform::FileSystem::writeFileAtomic(file, data);
}

void IO::writeTextToFile(const Path& file, const std::string& text)
{
    platform::FileSystem::writeTextFileAtomic(file, text);
}

} // namespace game
