/*
 * Builds leaderboard rows, describes them for the log and converts them to and from JSON. The
 * placeholder is an ordinary entry told apart by its player ID alone, so toString tests that
 * first.
 */
#include "game/data/LeaderboardEntry.h"

#include "game/base/JsonField.h"

namespace game {

// The parameters hide the members of the same name, so code added to the body would see the
// optionals, not the stored texts.
LeaderboardEntry::LeaderboardEntry(const std::optional<std::string>& playerID, const std::optional<std::string>& playerName,
                                   int score, int rank, std::string tag)
    : playerID(playerID.value_or("")), playerName(playerName.value_or("")), score(score), rank(rank), tag(std::move(tag))
{
}

LeaderboardEntry LeaderboardEntry::createPlaceholder()
{
    return LeaderboardEntry("...", "Placeholder", 0, -1);
}

std::string LeaderboardEntry::toString() const
{
    if (isPlaceholder())
        return "[LeaderboardEntry ...]";
    return "[LeaderboardEntry playerName=\"" + playerName + "\" score=\"" + std::to_string(score) + "\" rank=\"" +
           std::to_string(rank) + "\"]";
}

nlohmann::json LeaderboardEntry::toJson() const
{
    return {{"playerID", playerID}, {"playerName", playerName}, {"score", score}, {"rank", rank}, {"tag", tag}};
}

// The ID, name, score and rank must be present, or at() throws; a missing tag reads as empty text,
// so records without one still load.
std::shared_ptr<LeaderboardEntry> LeaderboardEntry::fromJson(const nlohmann::json& json)
{
    // Numbers are taken as they come (9e77 is a JSON number too) and clamped into an int.
    return std::make_shared<LeaderboardEntry>(json.at("playerID").get<std::string>(), json.at("playerName").get<std::string>(),
                                              JsonField::toInt32(json.at("score").get<double>()),
                                              JsonField::toInt32(json.at("rank").get<double>()), json.value("tag", std::string()));
}

} // namespace game
