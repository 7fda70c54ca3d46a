// Preloaded into the real program by the crash tests (LD_PRELOAD), never linked into it:
// ends the process with SIGKILL right after it replaced a chosen kind of file, which is
// the exact moment a power cut or a killed app would hurt most. Every replace of the
// program is a rename (atomic writes, finished downloads), so renames are watched.
//
//   QUIBLY_KILL_AFTER_REPLACE=TEXT       a replace whose destination path contains TEXT
//   QUIBLY_KILL_AFTER_REPLACE_COUNT=N    the Nth such replace (default 1)
//   QUIBLY_REPLACE_LOG=FILE              every replace's destination, one a line
//
// Without these variables it only passes the calls on.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace {

std::atomic<long> matches{0};

long wantedCount()
{
    const char* count = std::getenv("QUIBLY_KILL_AFTER_REPLACE_COUNT");
    return count ? std::atol(count) : 1;
}

void log(const char* to)
{
    static const char* file = std::getenv("QUIBLY_REPLACE_LOG");
    if (!file)
        return;
    std::string line = std::string(to) + "\n";
    int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    [[maybe_unused]] ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

void replaced(const char* to)
{
    log(to);
    static const char* pattern = std::getenv("QUIBLY_KILL_AFTER_REPLACE");
    static const long wanted = wantedCount();
    if (pattern && std::strstr(to, pattern) && ++matches == wanted)
        ::kill(::getpid(), SIGKILL);
}

template <typename Fn>
Fn real(const char* name)
{
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int rename(const char* from, const char* to)
{
    static auto next = real<int (*)(const char*, const char*)>("rename");
    int result = next(from, to);
    if (result == 0)
        replaced(to);
    return result;
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    static auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
    int result = next(fromDir, from, toDir, to);
    if (result == 0)
        replaced(to);
    return result;
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    static auto next = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    int result = next(fromDir, from, toDir, to, flags);
    if (result == 0)
        replaced(to);
    return result;
}
