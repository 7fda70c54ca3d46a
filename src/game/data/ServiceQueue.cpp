/*
 * Chains commands: the ready call of one starts the timer for the next, until the queue is empty.
 */
#include "game/data/ServiceQueue.h"

#include "platform/runtime/RunLoop.h"

#include <cassert>
#include <memory>

namespace game {

void ServiceQueue::enqueue(Command command)
{
    commands_.push_back(std::move(command));
    if (!busy_)
        startNext();
}

void ServiceQueue::startNext()
{
    if (commands_.empty()) {
        busy_ = false;
        return;
    }
    // Set before the timer runs, so a command enqueued during the delay waits its turn.
    busy_ = true;
    Command command = std::move(commands_.front());
    commands_.pop_front();
    platform::RunLoop::main().setTimeout(START_DELAY_MS, lifetime_.guard([this, command = std::move(command)] {
        auto called = std::make_shared<bool>(false);
        command(lifetime_.guard([this, called] {
            assert(!*called && "ServiceQueue: a command called ready twice");
            // A second call would start another command beside the one already started.
            if (*called)
                return;
            *called = true;
            startNext();
        }));
    }));
}

} // namespace game
