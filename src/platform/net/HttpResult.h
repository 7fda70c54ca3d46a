#pragma once

#include <string>

// What an HTTP exchange gives back: a response, or an error that says what went wrong
// in terms a caller can map to its own messages.

namespace platform {

struct HttpResponse {
    int status = 0;
    std::string body;  // empty for downloads: the body went into the file
};

struct HttpError {
    enum class Kind {
        CannotStart,  // never went out: malformed URL, a scheme other than http or https
        Transport,    // connect failure, reset, truncated body, time-out, oversized answer
        Security,     // TLS handshake or certificate verification failed
        Status,       // an error status (text and POST: 400 and above; download: not 200)
        File,         // download: the temporary file could not be written or moved into place
    };
    Kind kind = Kind::Transport;
    // curl's error code for CannotStart, Transport and Security; the HTTP status for
    // Status; the system's errno for File.
    int code = 0;
    // The last HTTP status that arrived, -1 when the server never answered.
    int status = -1;
    std::string message;
};

} // namespace platform
