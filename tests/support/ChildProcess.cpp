/*
 * Runs a program with fork and execve, both its output streams joined in one pipe, which a reader
 * thread splits into lines. The thread and the callers share lines_ and outputClosed_ under
 * mutex_, and changed_ wakes waitForLine() when either changes. The process id, exit status and
 * exited_ are not locked, so wait(), signal() and destruction belong on one thread. After a
 * regular exit wait() joins the reader, which makes the collected output complete.
 */
#include "support/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                           const Environment& environment, const std::filesystem::path& workingDirectory)
{
    // With O_CLOEXEC the program keeps only the copies made by dup2, and other programs started
    // meanwhile do not hold the write end open.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    // Everything the child needs is prepared before fork: only async-signal-safe calls after.
    std::vector<std::string> argStrings{program.string()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    // The pointers lead into argStrings, which therefore must not change any more. envp depends on
    // envStrings in the same way.
    std::vector<char*> argv;
    for (auto& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        // The "=" belongs to the comparison: a new HOME drops "HOME=/root" but keeps "HOMEPAGE=x".
        // Dropping the old entry leaves one value for each replaced name.
        for (auto& [name, value] : environment)
            replaced = replaced || entry.starts_with(name + "=");
        if (!replaced)
            envStrings.push_back(entry);
    }
    for (auto& [name, value] : environment)
        envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string directory = workingDirectory.string();

    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid_ == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::dup2(pipeFds[1], STDERR_FILENO);
        // The directory changes before execve, so a relative program path is resolved from there.
        // Any failure in the child shows up as exit status 127, not as an exception.
        if (!directory.empty() && ::chdir(directory.c_str()) != 0)
            ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent's write end is closed first, since the reader meets the end of the pipe only when
    // nobody holds that end.
    reader_ = std::thread([this, fd = pipeFds[0]] { read(fd); });
}

ChildProcess::~ChildProcess()
{
    // Killing comes before the join: the reader blocks as long as the program keeps its output
    // open.
    if (!exited_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable())
        reader_.join();
}

void ChildProcess::read(int fd)
{
    std::string pending;
    char buffer[4096];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        std::lock_guard lock(mutex_);
        pending.append(buffer, std::size_t(n));
        std::size_t newline;
        // A chunk may end inside a line: "ab\ncd" yields "ab", and "cd" stays pending for the next
        // chunk.
        while ((newline = pending.find('\n')) != std::string::npos) {
            lines_.push_back(pending.substr(0, newline));
            pending.erase(0, newline + 1);
        }
        changed_.notify_all();
    }
    ::close(fd);
    std::lock_guard lock(mutex_);
    // A last line without a newline still counts as a line.
    if (!pending.empty())
        lines_.push_back(pending);
    outputClosed_ = true;
    changed_.notify_all();
}

bool ChildProcess::waitForLine(std::string_view text, int timeoutMs)
{
    std::unique_lock lock(mutex_);
    // Kept between wake-ups, so lines already searched are not searched again.
    std::size_t checked = 0;
    auto seen = [&] {
        for (; checked < lines_.size(); ++checked)
            if (lines_[checked].find(text) != std::string::npos)
                return true;
        return outputClosed_;
    };
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), seen);
    // The wait also ends when the output closes or the time is up, so its end proves nothing.
    // Lines written before the call count too.
    for (const std::string& line : lines_)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

int ChildProcess::wait(int timeoutMs)
{
    // A process that has been reaped must not be waited for again; later calls get the stored
    // status.
    if (exited_)
        return status_;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (true) {
        pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            exited_ = true;
            status_ = -1;
            return status_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    exited_ = true;
    // A program ended by SIGKILL (9) gives 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (reader_.joinable())
        reader_.join();
    return status_;
}

void ChildProcess::signal(int signalNumber)
{
    // Once the process is reaped its id may belong to another one, so the signal is dropped.
    if (!exited_ && pid_ > 0)
        ::kill(pid_, signalNumber);
}

std::vector<std::string> ChildProcess::lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string ChildProcess::output() const
{
    std::string text;
    // lines() locks and returns a copy; holding the mutex here as well would deadlock.
    for (const std::string& line : lines())
        text += line + "\n";
    return text;
}

bool ChildProcess::contains(std::string_view text) const
{
    std::lock_guard lock(mutex_);
    for (const std::string& line : lines_)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace testsupport
