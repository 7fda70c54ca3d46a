/*
 * A pool of threads works through one Queue that lives on run's stack. Each pass of the loop in
 * work looks, in this order, for a task that finishes a started image, a part of a start in
 * progress, and a new image to start; with none of them it waits or ends. The mutex guards the
 * queue's state and is given up while a task, a start or a shared part runs. A start reaches the
 * queue of its own thread through the thread-local pointer, so share needs no queue argument.
 */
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
    // An image's count is set when its start returns, under the same hold of the lock that queues
    // its tasks, so no task can finish before the count is there.
    std::vector<std::size_t> unfinished;  // tasks per image
    std::size_t next = 0;
    unsigned making = 0;
    unsigned inFlight = 0;
    std::exception_ptr failure;
    // Parts of starts that any thread may help with (BuildQueue::share), oldest first.
    struct Shared {
        // Borrowed from the caller of share, which stays in that call until done reaches count.
        const std::function<void(std::size_t)>* part;
        std::size_t count;
        std::size_t next = 0;
        std::size_t done = 0;
    };
    // A job leaves this list when its last part is taken, which can be well before that part is
    // done.
    std::deque<Shared*> shared;

    // Takes the next part of job (the lock held); the last one leaves the list.
    std::size_t take(Shared& job)
    {
        // Needs next below count. With a count of 3, the third call returns 2, brings next to 3
        // and removes the job.
        std::size_t part = job.next++;
        if (job.next == job.count)
            shared.erase(std::find(shared.begin(), shared.end(), &job));
        return part;
    }

    // Call with the lock held. The first error is kept and later ones are dropped; waiting threads
    // are woken so that they see the failure and leave their loop.
    void fail(std::exception_ptr error)
    {
        if (!failure)
            failure = std::move(error);
        changed.notify_all();
    }
};

// The queue whose threads run on this one, for BuildQueue::share.
thread_local Queue* current = nullptr;

void work(Queue& queue, std::size_t images, BuildQueue::Limits limits, const BuildQueue::Start& start)
{
    current = &queue;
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
            // Of an image with three tasks, the thread that brings the count from 1 to 0 frees its
            // place, which may let a waiting thread start the next image or end.
            if (--queue.unfinished[queued.image] == 0) {
                --queue.inFlight;
                queue.changed.notify_all();
            }
        } else if (!queue.shared.empty()) {
            // Helping an image being made shortens the longest path through the build.
            Queue::Shared& job = *queue.shared.front();
            // The reference outlives the job's place in the list, because share keeps the job on
            // its stack until this part is counted as done.
            std::size_t part = queue.take(job);
            lock.unlock();
            (*job.part)(part);
            lock.lock();
            // Counted under the lock, and job is not touched after it is released: once the last
            // part is counted, share may return and the job is gone.
            if (++job.done == job.count)
                queue.changed.notify_all();
        } else if (queue.next < images && queue.inFlight < limits.inFlight && queue.making < limits.making) {
            // The image is claimed and both counters are raised before the lock goes, so other
            // threads cannot exceed the limits meanwhile.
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
            // Without tasks nothing would ever bring the image's count to 0 in the branch above,
            // so it gives up its place here.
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

void BuildQueue::share(std::size_t count, const std::function<void(std::size_t)>& part)
{
    Queue* queue = current;
    if (!queue || count < 2) {
        for (std::size_t i = 0; i < count; ++i)
            part(i);
        return;
    }
    Queue::Shared job{&part, count};
    std::unique_lock lock(queue->mutex);
    queue->shared.push_back(&job);
    queue->changed.notify_all();
    // The sharing thread takes parts too, so the job gets done even when no other thread is free
    // to help.
    while (job.next < job.count) {
        std::size_t i = queue->take(job);
        lock.unlock();
        part(i);
        lock.lock();
        ++job.done;
    }
    queue->changed.wait(lock, [&] { return job.done == job.count; });
}

void BuildQueue::run(std::size_t images, unsigned threads, Limits limits, const Start& start)
{
    Queue queue;
    queue.unfinished.assign(images, 0);
    // With a limit of 0 no image could start and every thread would wait forever. Limits of 4
    // making and 2 in flight become 4 and 4.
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
