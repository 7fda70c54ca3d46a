#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// Serves an album tree over HTTP for development, the way the album server does: the
// file with relative path P of the album at "/media/quibly/albums/" + album + "/" + P.
// GET and HEAD only; 200 with the file, 404 for anything else, 403 for a path that tries
// to leave the folder (ServerPath). Each request is logged as one line.
//
// listen() blocks on the calling thread until stop() is called from another.

namespace httplib {
class Server;
}

namespace album {

class AlbumServer {
public:
    AlbumServer(std::filesystem::path root, std::string album, std::function<void(const std::string&)> log = {});
    ~AlbumServer();
    AlbumServer(const AlbumServer&) = delete;
    AlbumServer& operator=(const AlbumServer&) = delete;

    // Binds to host:port (0: any free port); returns the port, or -1 if it cannot bind.
    int bind(const std::string& host, int port);
    void listen();
    void stop();

private:
    std::filesystem::path root_;
    std::string album_;
    std::function<void(const std::string&)> log_;
    std::unique_ptr<httplib::Server> server_;
};

} // namespace album
