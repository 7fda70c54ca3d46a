#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// The album build's threads. Images are started in order, at most maxInFlight at a
// time; starting one makes what its files are made from and hands back the tasks that
// finish it, which run on any thread before a further image is started. So the threads
// share the work of the last images instead of waiting for the one that took the
// longest, and an image leaves memory soon after it entered.
//
// The first failure (an exception from a start or a task) stops what has not started;
// it is rethrown once every thread has finished what it was doing.

namespace album {

class BuildQueue {
public:
    using Task = std::function<void()>;
    using Start = std::function<std::vector<Task>(std::size_t image)>;

    static void run(std::size_t images, unsigned threads, unsigned maxInFlight, const Start& start);
};

} // namespace album
