/*
 * Answers HTTP requests with files read from one folder. The constructor registers a single
 * handler for all paths, which lets ServerPath judge the target, then reads the file whole or sets
 * an error status, and finally logs the outcome. A caller must bind before it listens. httplib
 * runs handlers on worker threads, so the log function can be called from several at once.
 */
#include "album/serve/AlbumServer.h"

#include "album/serve/ServerPath.h"

#include "platform/fs/FileSystem.h"

#include <httplib.h>

namespace album {

namespace {

// The comparison is exact and includes the dot: ".png" is known, while ".atf" goes out as plain
// bytes.
std::string contentType(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    if (extension == ".json")
        return "application/json";
    if (extension == ".xml")
        return "application/xml";
    if (extension == ".png")
        return "image/png";
    return "application/octet-stream";
}

} // namespace

AlbumServer::AlbumServer(std::filesystem::path root, std::string album, std::function<void(const std::string&)> log)
    : root_(std::move(root)), album_(std::move(album)), log_(std::move(log)), server_(std::make_unique<httplib::Server>())
{
    // The handler keeps a pointer to this object, which is one reason the class must not be copied
    // or moved.
    auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        ServerPathResult result = ServerPath::resolve(root_, album_, request.target);
        switch (result.kind) {
        case ServerPathResult::Kind::Refused:
            response.status = 403;
            response.set_content("Forbidden\n", "text/plain");
            break;
        case ServerPathResult::Kind::NotFound:
            response.status = 404;
            response.set_content("Not Found\n", "text/plain");
            break;
        case ServerPathResult::Kind::File:
            // The file can vanish or become unreadable after resolve has found it, so a failed
            // read also ends as 404.
            try {
                platform::Bytes bytes = platform::FileSystem::readFile(result.file);
                response.status = 200;
                response.set_content(std::string(bytes.begin(), bytes.end()), contentType(result.file));
            } catch (const platform::FileError&) {
                response.status = 404;
                response.set_content("Not Found\n", "text/plain");
            }
            break;
        }
        if (log_)
            log_(request.method + " " + request.target + " " + std::to_string(response.status));
    };
    server_->Get(".*", handle);
}

// Defined here because deleting the httplib::Server needs its full type, which the header only
// declares.
AlbumServer::~AlbumServer() = default;

int AlbumServer::bind(const std::string& host, int port)
{
    if (port == 0)
        return server_->bind_to_any_port(host.c_str());
    return server_->bind_to_port(host.c_str(), port) ? port : -1;
}

void AlbumServer::listen()
{
    server_->listen_after_bind();
}

void AlbumServer::stop()
{
    server_->stop();
}

} // namespace album
