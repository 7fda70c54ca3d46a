#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// A program run by a test: started with its arguments and extra environment, its
// standard output and error read line by line on a thread of the test's, so the test
// can wait for a line while the program runs, send it a signal, and collect its exit
// status. A process still running when the object goes is killed.
//
// Waits are in real time, with a limit: a program that hangs fails the test instead of
// hanging it.

namespace testsupport {

class ChildProcess {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args, const Environment& environment = {},
                 const std::filesystem::path& workingDirectory = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Whether a line containing text has been written, waiting for it at most timeoutMs.
    bool waitForLine(std::string_view text, int timeoutMs);
    // The exit status (128 + the signal for a killed one); -1 when it had not ended within
    // timeoutMs (it is killed then).
    int wait(int timeoutMs);
    void signal(int signalNumber);
    int pid() const { return pid_; }

    std::vector<std::string> lines() const;
    // Every line, each followed by "\n".
    std::string output() const;
    bool contains(std::string_view text) const;

private:
    void read(int fd);

    int pid_ = -1;
    int status_ = -1;
    bool exited_ = false;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    bool outputClosed_ = false;
};

} // namespace testsupport
