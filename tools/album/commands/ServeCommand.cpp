#include "album/commands/Arguments.h"
#include "album/commands/Commands.h"
#include "album/serve/AlbumServer.h"
#include "album/serve/ServerPath.h"

#include <pthread.h>

#include <csignal>
#include <iostream>
#include <thread>

namespace album {

int runServe(const std::vector<std::string>& args)
{
    Arguments arguments(args, {"port", "album", "host"}, {});
    arguments.expectPositional(1, 1, "serve DIR [--port P] [--album NAME] [--host ADDRESS]");
    std::string album = arguments.value("album", "default");
    std::string host = arguments.value("host", "127.0.0.1");
    AlbumServer server(arguments.positional()[0], album, [](const std::string& line) { std::cout << line << std::endl; });
    int port = server.bind(host, int(arguments.number("port", 8080)));
    if (port < 0) {
        std::cerr << "cannot listen on " << host << ":" << arguments.number("port", 8080) << "\n";
        return 1;
    }
    std::cout << "Serving " << arguments.positional()[0] << " at http://" << host << ":" << port << ServerPath::kPrefix << album
              << "/" << std::endl;
    // The server's threads inherit a mask without the stop signals; this thread waits for
    // them and stops the server in an ordinary context, not in a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::thread listening([&server] { server.listen(); });
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    listening.join();
    return 0;
}

} // namespace album
