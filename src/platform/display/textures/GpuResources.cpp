/*
 * Queues GPU names for deletion, filed by the generation of the context that made them.
 * newGeneration() makes a generation live, release() accepts names for live ones, drain() hands
 * them over, and endGeneration() forgets both the generation and its queue. One mutex guards the
 * list of live generations and the queue.
 */
#include "platform/display/textures/GpuResources.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace display {

namespace {
struct Queue {
    std::mutex mutex;
    std::vector<GpuResources::Release> releases;
    std::vector<std::uint32_t> live;
    bool isLive(std::uint32_t g) const { return std::find(live.begin(), live.end(), g) != live.end(); }
};
// Never destroyed, like the texture sources' registry: class-level owners of GPU names
// release them during the program's exit.
Queue& queue()
{
    static Queue& q = *new Queue;
    return q;
}
std::atomic<std::uint32_t> lastGeneration{0};
} // namespace

void GpuResources::release(Kind kind, GpuName name)
{
    if (!name.isValid())
        return;
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    // Checked under the same lock as the push, so endGeneration() cannot slip in between and leave
    // a stale entry behind.
    if (q.isLive(name.generation))
        q.releases.push_back({kind, name});
}

void GpuResources::drain(std::uint32_t generation, std::vector<Release>& out)
{
    out.clear();
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    // Entries of other generations stay queued for their own renderer.
    std::erase_if(q.releases, [&](const GpuResources::Release& r) {
        if (r.name.generation != generation)
            return false;
        out.push_back(r);
        return true;
    });
}

std::uint32_t GpuResources::newGeneration()
{
    // Counting starts at 1, so the generation 0 of a default GpuName is not live.
    std::uint32_t g = ++lastGeneration;
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    q.live.push_back(g);
    return g;
}

bool GpuResources::isLive(std::uint32_t generation)
{
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    return q.isLive(generation);
}

void GpuResources::endGeneration(std::uint32_t generation)
{
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    std::erase(q.live, generation);
    std::erase_if(q.releases, [&](const GpuResources::Release& r) { return r.name.generation == generation; });
}

} // namespace display
