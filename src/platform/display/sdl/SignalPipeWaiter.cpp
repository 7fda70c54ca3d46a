#include "platform/display/sdl/SignalPipeWaiter.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace display::sdl {

namespace {
constexpr std::array kQuitSignals{SIGINT, SIGTERM};

// The pipe lives as long as the process: a handler or a worker that still holds the
// write end when the waiter goes can never write into a descriptor reused meanwhile.
struct WakePipe {
    int readFd = -1;
    int writeFd = -1;
    WakePipe()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        for (int fd : fds) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        readFd = fds[0];
        writeFd = fds[1];
    }
};

const WakePipe& wakePipe()
{
    static const WakePipe pipe;
    return pipe;
}

static_assert(std::atomic<int>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");
std::atomic<int> signalWriteFd{-1};
std::atomic<int> pendingSignal{0};
std::atomic<bool> installed{false};

void poke(int fd)
{
    // A full pipe already wakes the reader, so a write that would block is dropped.
    char byte = 1;
    ssize_t written = write(fd, &byte, 1);
    (void)written;
}

extern "C" void onQuitSignal(int signal)
{
    int savedErrno = errno;
    pendingSignal = signal;
    poke(signalWriteFd.load());
    errno = savedErrno;
}

bool isOurs(const struct sigaction& action)
{
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == onQuitSignal;
}
} // namespace

struct SignalPipeWaiter::Handlers {
    // The handler each signal had before, for those this waiter took over.
    std::array<struct sigaction, kQuitSignals.size()> actions{};
    std::array<bool, kQuitSignals.size()> replaced{};
};

std::shared_ptr<SignalPipeWaiter> SignalPipeWaiter::install()
{
    const WakePipe& pipe = wakePipe();
    if (pipe.readFd < 0 || installed.exchange(true))
        return nullptr;
    signalWriteFd = pipe.writeFd;
    pendingSignal = 0;
    auto previous = std::make_unique<Handlers>();
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
        struct sigaction& old = previous->actions[i];
        sigaction(kQuitSignals[i], nullptr, &old);
        // Only a handler someone installed (SDL's) is taken over: a default or ignored
        // signal keeps what it does.
        bool handled = (old.sa_flags & SA_SIGINFO) || (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN);
        if (!handled)
            continue;
        struct sigaction ours{};
        ours.sa_handler = onQuitSignal;
        sigemptyset(&ours.sa_mask);
        previous->replaced[i] = sigaction(kQuitSignals[i], &ours, nullptr) == 0;
    }
    return std::shared_ptr<SignalPipeWaiter>(new SignalPipeWaiter(std::move(previous)));
}

SignalPipeWaiter::SignalPipeWaiter(std::unique_ptr<Handlers> previous) : previous_(std::move(previous)) {}

SignalPipeWaiter::~SignalPipeWaiter()
{
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
        if (!previous_->replaced[i])
            continue;
        struct sigaction current{};
        sigaction(kQuitSignals[i], nullptr, &current);
        if (isOurs(current))
            sigaction(kQuitSignals[i], &previous_->actions[i], nullptr);
    }
    installed = false;
    // A signal no pump took is handed to the handler it was meant for, so the quit it
    // asks for is not lost.
    if (int signal = pendingSignal.exchange(0))
        raise(signal);
}

void SignalPipeWaiter::wait(double ms)
{
    int timeout = timeoutMs(ms);
    if (timeout == 0)
        return;
    int readFd = wakePipe().readFd;
    pollfd ready{readFd, POLLIN, 0};
    poll(&ready, 1, timeout);
    std::array<char, 64> drained;
    while (read(readFd, drained.data(), drained.size()) > 0) {
    }
}

void SignalPipeWaiter::wake()
{
    poke(wakePipe().writeFd);
}

bool SignalPipeWaiter::takeQuitSignal()
{
    return pendingSignal.exchange(0) != 0;
}

} // namespace display::sdl
