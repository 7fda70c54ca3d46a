#include "platform/fs/Directories.h"

#include "platform/fs/FileSystem.h"
#include "platform/runtime/AppDescriptor.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

struct Layout {
    Directories::Path storage;
    Directories::Path cache;
    Directories::Path temporary;
    Directories::Path application = QUIBLY_APPLICATION_DIR;
};

Directories::Path xdgDirectory(const char* variable, const char* belowHome)
{
    const char* value = std::getenv(variable);
    if (value && *value == '/')  // the XDG rules ignore relative values
        return value;
    if (const char* home = std::getenv("HOME"); home && *home)
        return Directories::Path(home) / belowHome;
    return std::filesystem::temp_directory_path() / ("quibly-" + std::to_string(::getuid()));
}

Layout userLayout()
{
    Layout layout;
    layout.storage = xdgDirectory("XDG_DATA_HOME", ".local/share") / "quibly";
    layout.cache = xdgDirectory("XDG_CACHE_HOME", ".cache") / "quibly";
    layout.temporary = layout.cache / "tmp";
    return layout;
}

Layout& layout()
{
    static Layout l = userLayout();
    return l;
}

} // namespace

void Directories::useDeviceRoot(const Path& root)
{
    Path absolute = std::filesystem::absolute(root);
    layout().storage = absolute / "storage";
    layout().cache = absolute / "cache";
    layout().temporary = absolute / "tmp";
}

void Directories::useUserDirectories()
{
    Path application = layout().application;
    layout() = userLayout();
    layout().application = application;
}

void Directories::setApplicationDirectory(const Path& directory)
{
    layout().application = std::filesystem::absolute(directory);
}

Directories::Path Directories::applicationStorage()
{
    return layout().storage;
}

Directories::Path Directories::cache()
{
    return layout().cache;
}

Directories::Path Directories::gameCache()
{
    return layout().cache / AppDescriptor::appID();
}

Directories::Path Directories::temporary()
{
    return layout().temporary;
}

Directories::Path Directories::application()
{
    return layout().application;
}

void Directories::checkWritable()
{
    for (const Path& folder : {applicationStorage(), gameCache(), temporary()}) {
        FileSystem::createDirectories(folder);
        Path probe = folder / ".write-check";
        try {
            FileSystem::writeFileAtomic(probe, {});
            FileSystem::remove(probe);
        } catch (const FileError& error) {
            throw FileError("Cannot write in " + folder.string() + ": " + std::strerror(error.code()), error.code());
        }
    }
}

void Directories::reset()
{
    layout() = userLayout();
}

} // namespace platform
