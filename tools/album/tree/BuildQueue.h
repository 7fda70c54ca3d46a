#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// The album build's threads. Images are started in order; starting one makes what its
// files are made from and hands back the tasks that finish it, which run on any thread
// before a further image is started. So the threads share the work of the last images
// instead of waiting for the one that took the longest, and an image leaves memory soon
// after it entered. Making an image holds the most memory, finishing it less: the two
// are limited apart, so that threads left over by the images being made finish others.
//
// The first failure (an exception from a start or a task) stops what has not started;
// it is rethrown once every thread has finished what it was doing.

namespace album {

class BuildQueue {
public:
    using Task = std::function<void()>;
    using Start = std::function<std::vector<Task>(std::size_t image)>;
    struct Limits {
        unsigned making = 1;    // images being started at once
        unsigned inFlight = 1;  // images between their start and their last task
    };

    static void run(std::size_t images, unsigned threads, Limits limits, const Start& start);

    // For a start that has parts which do not depend on each other: runs part(0) to
    // part(count - 1) on this thread and on any of the queue's threads that would
    // otherwise wait, and returns when all are done. Outside a start of run, on this
    // thread alone, in order. part must not throw.
    static void share(std::size_t count, const std::function<void(std::size_t)>& part);
};

} // namespace album
