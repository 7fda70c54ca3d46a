/*
 * Resolves the folders the program uses and keeps them in one process-wide Layout. The first
 * access fills it from the user's environment; the setters then replace parts of it, and the
 * getters return copies. Setters take no lock, so they must be finished before other threads read.
 */
#include "platform/fs/Directories.h"

#include "platform/fs/FileSystem.h"
#include "platform/fs/TemporaryFiles.h"
#include "platform/runtime/AppDescriptor.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

struct Layout {
    Directories::Path storage;
    Directories::Path cache;
    Directories::Path temporary;
    Directories::Path application = QUIBLY_APPLICATION_DIR;
};

// With XDG_DATA_HOME=/data the storage becomes /data/quibly; with it unset and HOME=/home/u,
// /home/u/.local/share/quibly. If neither helps, a folder in the system's temporary directory
// carries the user id, keeping users apart.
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
    // Made absolute once, so a later change of working directory does not move the folders. The
    // application directory is left alone.
    Path absolute = std::filesystem::absolute(root);
    layout().storage = absolute / "storage";
    layout().cache = absolute / "cache";
    layout().temporary = absolute / "tmp";
}

void Directories::useUserDirectories()
{
    // userLayout() brings the built-in application directory, so the current one is saved and put
    // back; reset() lets it go.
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
    // Joined at each call, so it follows the app ID current at that time.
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
        // Proof that the folder takes a new file. The probe need not outlive a power cut,
        // so it is no atomic write: that one's flush to the disk costs milliseconds
        // each, before the window opens.
        Path probe = TemporaryFiles::siblingOf(folder / ".write-check");
        // O_EXCL makes the open fail if the probe's name exists, so no existing file is opened or
        // later unlinked.
        int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Saved at once, because building the message may change errno.
            int code = errno;
            throw FileError("Cannot write in " + folder.string() + ": " + std::strerror(code), code);
        }
        ::close(fd);
        ::unlink(probe.c_str());
    }
}

void Directories::reset()
{
    layout() = userLayout();
}

} // namespace platform
