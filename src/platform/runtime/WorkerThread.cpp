/*
 * Runs queued jobs one at a time on a thread that lives as long as the object.
 */
#include "platform/runtime/WorkerThread.h"

namespace platform {

// The thread may enter loop() at once, so thread_ must stay the last member: the others are then
// already constructed.
WorkerThread::WorkerThread() : thread_([this] { loop(); }) {}

WorkerThread::~WorkerThread()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    signal_.notify_all();
    thread_.join();
}

void WorkerThread::run(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    signal_.notify_all();
}

void WorkerThread::loop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            signal_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Empty here means stopping; otherwise remaining jobs still run.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

} // namespace platform
