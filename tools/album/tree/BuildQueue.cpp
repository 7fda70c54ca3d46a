#include "album/tree/BuildQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace album {

namespace {

struct Queue {
    std::mutex mutex;
    std::condition_variable changed;
    struct Queued {
        std::size_t image;
        BuildQueue::Task task;
    };
    std::deque<Queued> tasks;
    std::vector<std::size_t> unfinished;  // tasks per image
    std::size_t next = 0;
    unsigned making = 0;
    unsigned inFlight = 0;
    std::exception_ptr failure;

    void fail(std::exception_ptr error)
    {
        if (!failure)
            failure = std::move(error);
        changed.notify_all();
    }
};

void work(Queue& queue, std::size_t images, BuildQueue::Limits limits, const BuildQueue::Start& start)
{
    std::unique_lock lock(queue.mutex);
    while (!queue.failure) {
        if (!queue.tasks.empty()) {
            Queue::Queued queued = std::move(queue.tasks.front());
            queue.tasks.pop_front();
            lock.unlock();
            try {
                queued.task();
            } catch (...) {
                lock.lock();
                queue.fail(std::current_exception());
                return;
            }
            // What the task held of its image goes before the image counts as done.
            queued.task = nullptr;
            lock.lock();
            if (--queue.unfinished[queued.image] == 0) {
                --queue.inFlight;
                queue.changed.notify_all();
            }
        } else if (queue.next < images && queue.inFlight < limits.inFlight && queue.making < limits.making) {
            std::size_t image = queue.next++;
            ++queue.making;
            ++queue.inFlight;
            lock.unlock();
            std::vector<BuildQueue::Task> tasks;
            try {
                tasks = start(image);
            } catch (...) {
                lock.lock();
                queue.fail(std::current_exception());
                return;
            }
            lock.lock();
            --queue.making;
            queue.unfinished[image] = tasks.size();
            if (tasks.empty())
                --queue.inFlight;
            for (auto& task : tasks)
                queue.tasks.push_back({image, std::move(task)});
            queue.changed.notify_all();
        } else if (queue.next >= images && queue.inFlight == 0) {
            return;
        } else {
            queue.changed.wait(lock);
        }
    }
}

} // namespace

void BuildQueue::run(std::size_t images, unsigned threads, Limits limits, const Start& start)
{
    Queue queue;
    queue.unfinished.assign(images, 0);
    limits.making = std::max(1u, limits.making);
    limits.inFlight = std::max(limits.making, limits.inFlight);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, threads); ++t)
        pool.emplace_back([&] { work(queue, images, limits, start); });
    for (auto& thread : pool)
        thread.join();
    if (queue.failure)
        std::rethrow_exception(queue.failure);
}

} // namespace album
