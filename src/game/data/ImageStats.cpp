/*
 * Counts sessions, finds, wildcards and lost levels for one image, and converts the counts to and
 * from JSON. startLevel and endLevel record play as it happens, and mergeWith sums another set
 * into this one. Every counter change goes through add, which keeps the limits in one place.
 */
#include "game/data/ImageStats.h"

#include "game/base/JsonField.h"
#include "platform/runtime/RunLoop.h"

namespace game {

namespace {

// The sum is formed as a double, where two 32-bit values cannot overflow, and then clamped:
// 2147483647 plus 1 stays 2147483647.
void add(std::int32_t& counter, double amount)
{
    counter = JsonField::toInt32(double(counter) + amount);
}

Instant instantField(const nlohmann::json& record, const char* key)
{
    double ms = JsonField::number(record, key);
    return ms > 0 ? Instant(ms) : Instant();
}

} // namespace

ImageStats ImageStats::fromObject(const nlohmann::json& record)
{
    ImageStats stats;
    stats.numSessions_ = JsonField::count(record, "numSessions");
    stats.numDiffsFound_ = JsonField::count(record, "numDiffsFound");
    stats.numWildcardsUsed_ = JsonField::count(record, "numWildcardsUsed");
    stats.numGameOvers_ = JsonField::count(record, "numGameOvers");
    stats.lastPlayedAt_ = instantField(record, "lastPlayedAt");
    return stats;
}

nlohmann::json ImageStats::toObject() const
{
    // An absent last play is written as 0, which instantField reads back as absent. ownedSince is
    // left out.
    return {{"numSessions", numSessions_},
            {"numDiffsFound", numDiffsFound_},
            {"numWildcardsUsed", numWildcardsUsed_},
            {"numGameOvers", numGameOvers_},
            {"lastPlayedAt", JsonField::whole(lastPlayedAt_.value_or(0))}};
}

void ImageStats::startLevel()
{
    add(numSessions_, 1);
    lastPlayedAt_ = platform::RunLoop::main().wallNowMs();
}

void ImageStats::endLevel(int diffsFound, int wildcardsUsed, LevelEnd end)
{
    add(numDiffsFound_, diffsFound);
    add(numWildcardsUsed_, wildcardsUsed);
    if (end == LevelEnd::NotCompleted)
        add(numGameOvers_, 1);
}

void ImageStats::mergeWith(const ImageStats& other)
{
    add(numSessions_, other.numSessions_);
    add(numDiffsFound_, other.numDiffsFound_);
    add(numWildcardsUsed_, other.numWildcardsUsed_);
    add(numGameOvers_, other.numGameOvers_);
    // This object's own instant goes second in both calls, which lets it win a tie.
    lastPlayedAt_ = laterOf(other.lastPlayedAt_, lastPlayedAt_);
    ownedSince_ = soonerOf(other.ownedSince_, ownedSince_);
}

} // namespace game
