#include "album/tree/BuildQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>

using album::BuildQueue;

TEST(BuildQueue, StartedImagesAreFinishedFirstAndNoMoreThanAllowedAreMadeOrInFlight)
{
    // One thread: the order is fixed, and an image's tasks come before the next start.
    std::vector<std::string> log;
    BuildQueue::run(3, 1, {2, 2}, [&](std::size_t image) {
        log.push_back("start " + std::to_string(image));
        std::vector<BuildQueue::Task> tasks;
        for (int t = 0; t < 2; ++t)
            tasks.push_back([&log, image, t] { log.push_back(std::to_string(image) + "." + std::to_string(t)); });
        return tasks;
    });
    EXPECT_EQ(log, (std::vector<std::string>{"start 0", "0.0", "0.1", "start 1", "1.0", "1.1", "start 2", "2.0", "2.1"}));

    // Many threads: every task runs once, never more than one image is being made, and
    // never more than three are between their start and their last task.
    std::atomic<int> making{0}, mostMaking{0}, inFlight{0}, most{0}, tasksRun{0};
    auto raise = [](std::atomic<int>& highest, int now) {
        for (int seen = highest; now > seen && !highest.compare_exchange_weak(seen, now);) {
        }
    };
    BuildQueue::run(40, 6, {1, 3}, [&](std::size_t) {
        raise(mostMaking, ++making);
        raise(most, ++inFlight);
        auto left = std::make_shared<std::atomic<int>>(3);
        std::vector<BuildQueue::Task> tasks(3, [&, left] {
            ++tasksRun;
            if (--*left == 0)
                --inFlight;
        });
        --making;
        return tasks;
    });
    EXPECT_EQ(tasksRun, 120);
    EXPECT_LE(mostMaking, 1);
    EXPECT_LE(most, 3);
    // An image without tasks is done as soon as it is started.
    BuildQueue::run(5, 3, {}, [](std::size_t) { return std::vector<BuildQueue::Task>{}; });
}

TEST(BuildQueue, TheFirstFailureStopsWhatHasNotStartedAndIsRethrown)
{
    // One thread, so that what has started when the failure comes is known exactly.
    struct Case {
        std::size_t failingStart, failingTask;
        const char* message;
        int starts;
    } cases[] = {{3, 100, "start 3", 4}, {100, 2, "task 2", 3}};
    for (const Case& c : cases) {
        int starts = 0;
        try {
            BuildQueue::run(100, 1, {4, 4}, [&](std::size_t image) {
                ++starts;
                if (image == c.failingStart)
                    throw std::runtime_error("start " + std::to_string(image));
                return std::vector<BuildQueue::Task>{[image, &c] {
                    if (image == c.failingTask)
                        throw std::runtime_error("task " + std::to_string(image));
                }};
            });
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(starts, c.starts) << c.message;
    }
    // Many threads: the failure still reaches the caller once all have stopped.
    EXPECT_THROW(BuildQueue::run(100, 4, {4, 4},
                                 [](std::size_t image) {
                                     return std::vector<BuildQueue::Task>{[image] {
                                         if (image == 2)
                                             throw std::runtime_error("a file could not be written");
                                     }};
                                 }),
                 std::runtime_error);
}

TEST(BuildQueue, SharedPartsAllRunOnceBeforeTheStartGoesOn)
{
    // Outside a queue the parts run here, in order.
    std::vector<std::size_t> order;
    BuildQueue::share(4, [&](std::size_t part) { order.push_back(part); });
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3}));

    // Inside one, with threads to spare or none (one thread does all its starts' parts).
    for (unsigned threads : {1u, 5u}) {
        std::vector<std::atomic<int>> runs(8 * 50);
        std::atomic<int> early{0};
        BuildQueue::run(8, threads, {2, 4}, [&](std::size_t image) {
            std::atomic<int> done{0};
            BuildQueue::share(50, [&](std::size_t part) {
                ++runs[image * 50 + part];
                ++done;
            });
            early += done != 50;
            return std::vector<BuildQueue::Task>{[] {}};
        });
        EXPECT_EQ(early, 0) << threads << " threads";
        for (const auto& count : runs)
            ASSERT_EQ(count, 1) << threads << " threads";
    }
}
