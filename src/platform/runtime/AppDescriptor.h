#pragma once

#include <string>

// The application's descriptor: its ID and its version. The ID names the game's cache
// folder, the analytics buffer file and the settings of the outside services; the
// version comes from the build (the CMake project version), so it never drifts from
// what was built.

namespace platform {

class AppDescriptor {
public:
    static const std::string& appID();       // "com.orvane.quibly.go"
    static const std::string& appVersion();  // e.g. "0.1.0"
};

} // namespace platform
