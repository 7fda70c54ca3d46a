/*
 * Sends each line to standard output, then the open file, then the observers, all read from one
 * shared state that is built on first use.
 */
#include "platform/runtime/Log.h"

#include <cstdio>
#include <map>

namespace platform {

namespace {
struct LogState {
    bool stdoutEnabled = true;
    std::FILE* file = nullptr;
    int nextObserverId = 1;
    std::map<int, Log::Observer> observers;
};
LogState& state()
{
    static LogState s;
    return s;
}
} // namespace

void Log::write(std::string_view line)
{
    auto& s = state();
    if (s.stdoutEnabled) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        std::fflush(s.file);
    }
    // An observer may remove itself.
    auto observers = s.observers;
    // This walks the copy, so an observer removed by an earlier one still receives the current
    // line.
    for (auto& [id, observer] : observers)
        observer(line);
}

bool Log::setFile(const std::string& path)
{
    auto& s = state();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty())
        return true;
    // The previous file is already closed here, so a failed open leaves no log file at all.
    s.file = std::fopen(path.c_str(), "w");
    return s.file != nullptr;
}

void Log::setStdoutEnabled(bool enabled)
{
    state().stdoutEnabled = enabled;
}

int Log::addObserver(Observer observer)
{
    auto& s = state();
    int id = s.nextObserverId++;
    s.observers.emplace(id, std::move(observer));
    return id;
}

void Log::removeObserver(int id)
{
    state().observers.erase(id);
}

void Log::reset()
{
    setFile("");
    auto& s = state();
    s.stdoutEnabled = true;
    // nextObserverId keeps counting, so an id from before the reset cannot remove an observer
    // added later.
    s.observers.clear();
}

} // namespace platform
