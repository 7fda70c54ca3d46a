/*
 * Implements sign-in, saved games and leaderboards as file operations in a shared folder. A
 * request is checked on the loop thread, then perform() hands its work to the file worker together
 * with a copy of the paths, and the outcome comes back to the loop, where members are updated and
 * the caller's callback runs. Sign-in must succeed before the other file requests are let through.
 * Saved games are guarded by a revision: a save that meets a different stored version is recorded
 * as a conflict, which resolveConflict later settles by name.
 */
#include "platform/services/FolderGameServices.h"

#include "platform/fs/AsyncFileSystem.h"
#include "platform/fs/FileLock.h"
#include "platform/fs/SafeFileName.h"
#include "platform/fs/TemporaryFiles.h"
#include "platform/runtime/RunLoop.h"
#include "platform/services/FolderLeaderboard.h"
#include "platform/services/FolderProfile.h"

#include <cerrno>
#include <set>
#include <sys/stat.h>

namespace platform {

namespace fs = std::filesystem;

// A snapshot that the worker can use without touching the object's members. The player ID is
// filled in whenever a player was given, even before sign-in, because sign-in itself needs that
// player's lock and profile paths.
struct FolderGameServices::Paths {
    fs::path folder;
    std::string playerID;  // empty before sign-in
    fs::path player() const { return folder / "players" / playerID; }
    fs::path profile() const { return player() / "profile.json"; }
    fs::path savedGames() const { return player() / "savedgames"; }
    fs::path savedGame(const std::string& name) const { return savedGames() / name; }
    fs::path lock() const { return player() / ".lock"; }
};

namespace {

// Which stored version a file is. Every write replaces the file by a rename, so a new
// version has a new inode even when size and time happen to match. Empty: no file.
std::string revisionOf(const fs::path& file)
{
    // An inode of 812, 340 bytes and a time of 5 s and 70 ns give "812-340-5.70". The text is only
    // compared for equality, so its format can change as long as it still tells versions apart. A
    // stat that fails for another reason also counts as no file.
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return {};
    return std::to_string(status.st_ino) + "-" + std::to_string(status.st_size) + "-" + std::to_string(status.st_mtim.tv_sec) +
           "." + std::to_string(status.st_mtim.tv_nsec);
}

// A conflict travels as a result and not as an exception, because the error path carries only a
// message and would lose the stored version.
struct SaveOutcome {
    bool saved = false;
    SavedGame stored;  // the version found instead, when not saved
};

// What requests without a result complete with.
struct Nothing {};

} // namespace

FolderGameServices::FolderGameServices(fs::path folder, std::optional<GameServicePlayer> player)
    : folder_(std::move(folder)), player_(std::move(player))
{
}

std::string FolderGameServices::checkName(const char* what, const std::string& name)
{
    return isSafeFileName(name) ? std::string() : std::string("Invalid ") + what + ": '" + name + "'";
}

// Posting keeps the order the same for every failure: the request returns first and the error
// callback runs later, so a caller never finds itself called back in the middle of its own call.
void FolderGameServices::answerError(ErrorCallback onError, std::string message)
{
    RunLoop::main().post(lifetime_.guard([onError = std::move(onError), message = std::move(message)] {
        if (onError)
            onError(message);
    }));
}

// The connection and sign-in checks happen once, when the request is made; going offline later
// does not stop work already queued. Only the two callbacks are tied to this object's lifetime.
// The work itself is not, so it must capture values and never this. It reports failure by throwing
// FileError.
template <typename Result>
void FolderGameServices::perform(Needs needs, std::function<Result(const Paths&)> work, std::function<void(Result)> onDone,
                                 ErrorCallback onError)
{
    if (!online_)
        return answerError(std::move(onError), "Game services folder not reachable: offline");
    if (needs == Needs::SignedIn && !signedIn_)
        return answerError(std::move(onError), "Not signed in");
    Paths paths{folder_, player_ ? player_->id : std::string()};
    AsyncFileSystem::run<Result>(
        [paths, work = std::move(work)] {
            // Looked up on the worker for each request, as the shared folder can vanish at any
            // time and asking the disk could block the loop.
            if (!FileSystem::isDirectory(paths.folder))
                throw FileError("Game services folder not reachable: " + paths.folder.string(), ENOENT);
            return work(paths);
        },
        lifetime_.guard([onDone = std::move(onDone)](Result result) {
            if (onDone)
                onDone(std::move(result));
        }),
        lifetime_.guard([onError = std::move(onError)](const FileError& error) {
            if (onError)
                onError(error.what());
        }));
}

// Touches neither the folder nor the connection state, so it also completes while offline. The
// arguments make no difference here.
void FolderGameServices::initialize(GameServiceKind, const std::string&, Done onInitialized)
{
    RunLoop::main().post(lifetime_.guard([onInitialized = std::move(onInitialized)] {
        if (onInitialized)
            onInitialized();
    }));
}

void FolderGameServices::signIn(Done onSignedIn, ErrorCallback onError)
{
    if (!player_)
        return answerError(std::move(onError), "No player given for the game services folder " + folder_.string());
    // The ID becomes a directory name under "players", so it has to pass before a path built from
    // it is used.
    if (std::string bad = checkName("player ID", player_->id); !bad.empty())
        return answerError(std::move(onError), bad);
    std::string alias = player_->alias;
    perform<std::string>(
        Needs::Folder,
        [alias](const Paths& paths) {
            // Held until the profile is written, so that two devices of one player cannot both
            // read the old profile and then overwrite each other's change.
            FileLock lock(paths.lock(), FileLock::Mode::Exclusive);
            // What a device of this player left behind when it died in the middle of a write.
            TemporaryFiles::sweep({paths.player(), paths.folder / "leaderboards"});
            FolderProfile profile = FolderProfile::read(paths.profile(), paths.playerID);
            bool known = FileSystem::exists(paths.profile());
            // The profile is written when it is missing or when a new alias was given. With "Owl"
            // stored, an empty alias leaves the file alone and "Owl" is returned, while "Fox"
            // rewrites it. The other profile fields go back as they were read.
            if (!known || (!alias.empty() && alias != profile.alias)) {
                profile.alias = alias.empty() ? profile.alias : alias;
                profile.write(paths.profile());
            }
            return profile.alias;
        },
        [this, onSignedIn = std::move(onSignedIn)](std::string knownAlias) {
            // Members change here, on the loop, and only after the worker succeeded; a failed
            // attempt leaves the sign-in state as it was.
            signedIn_ = true;
            player_->alias = std::move(knownAlias);
            if (onSignedIn)
                onSignedIn();
        },
        std::move(onError));
}

void FolderGameServices::loadPlayer(std::function<void(GameServicePlayer)> onLoaded, ErrorCallback onError)
{
    // Offline, the player who signed in here is still known, as on a phone.
    if (signedIn_ && !online_) {
        // The player is copied when the request is made, and the answer is posted so that it
        // arrives later, just as the online one does. Someone not signed in falls through to
        // perform() and gets the offline error.
        RunLoop::main().post(lifetime_.guard([player = *player_, onLoaded = std::move(onLoaded)] {
            if (onLoaded)
                onLoaded(player);
        }));
        return;
    }
    perform<GameServicePlayer>(
        Needs::SignedIn,
        [](const Paths& paths) {
            return GameServicePlayer{paths.playerID, FolderProfile::read(paths.profile(), paths.playerID).alias};
        },
        [this, onLoaded = std::move(onLoaded)](GameServicePlayer player) {
            // Another device may have changed the alias in the profile, so the remembered copy is
            // refreshed for later offline answers.
            player_->alias = player.alias;
            if (onLoaded)
                onLoaded(std::move(player));
        },
        std::move(onError));
}

void FolderGameServices::listSavedGames(std::function<void(std::vector<SavedGame>)> onListed, ErrorCallback onError)
{
    perform<std::vector<SavedGame>>(
        Needs::SignedIn,
        [](const Paths& paths) {
            std::vector<SavedGame> games;
            // A player without this directory has no saved games yet, which is an empty list and
            // not an error.
            if (!FileSystem::isDirectory(paths.savedGames()))
                return games;
            FileLock lock(paths.lock(), FileLock::Mode::Shared);
            for (const std::string& name : FileSystem::list(paths.savedGames())) {
                fs::path file = paths.savedGame(name);
                // The data stays empty to keep listing cheap; only name and revision are filled
                // in. Callers must open a game to get its bytes: saving a listed entry as it is
                // would match the revision and store zero bytes.
                if (isSafeFileName(name) && fs::is_regular_file(file))
                    games.push_back({name, {}, revisionOf(file)});
            }
            return games;
        },
        std::move(onListed), std::move(onError));
}

void FolderGameServices::openSavedGame(const std::string& name, std::function<void(std::optional<SavedGame>)> onOpened,
                                       ErrorCallback onError)
{
    if (std::string bad = checkName("saved-game name", name); !bad.empty())
        return answerError(std::move(onError), bad);
    perform<std::optional<SavedGame>>(
        Needs::SignedIn,
        [name](const Paths& paths) {
            // The shared lock keeps writers out between reading the bytes and taking the revision.
            // Otherwise old bytes could be paired with a new revision, and a later save would
            // replace the newer version without a conflict.
            FileLock lock(paths.lock(), FileLock::Mode::Shared);
            fs::path file = paths.savedGame(name);
            // A missing game goes to the error callback, so onOpened is not called with an empty
            // optional from here.
            if (!FileSystem::exists(file))
                throw FileError("Saved game not found: " + name, ENOENT);
            SavedGame game{name, FileSystem::readFile(file), revisionOf(file)};
            return std::optional<SavedGame>(std::move(game));
        },
        std::move(onOpened), std::move(onError));
}

// Does no file work of its own, yet goes through perform() so that it fails like other requests
// when offline, not signed in or without the folder.
void FolderGameServices::createSavedGame(const std::string& name, std::function<void(SavedGame)> onCreated,
                                         ErrorCallback onError)
{
    if (std::string bad = checkName("saved-game name", name); !bad.empty())
        return answerError(std::move(onError), bad);
    // Nothing is stored until the first save. Its revision is "no file": should another
    // device store one meanwhile, that save becomes a conflict instead of replacing it.
    perform<SavedGame>(
        Needs::SignedIn, [name](const Paths&) { return SavedGame{name, {}, {}}; }, std::move(onCreated), std::move(onError));
}

void FolderGameServices::saveSavedGame(const SavedGame& game, Done onSaved, ErrorCallback onError)
{
    if (std::string bad = checkName("saved-game name", game.uniqueName); !bad.empty())
        return answerError(std::move(onError), bad);
    perform<SaveOutcome>(
        Needs::SignedIn,
        [game](const Paths& paths) {
            // Comparing the revision and writing must happen under one exclusive lock. If the lock
            // were released in between, another device could store a version that this write would
            // then replace unnoticed.
            FileLock lock(paths.lock(), FileLock::Mode::Exclusive);
            fs::path file = paths.savedGame(game.uniqueName);
            std::string stored = revisionOf(file);
            // A game made by createSavedGame has an empty revision and matches only while no file
            // exists. On a mismatch nothing is written, and the stored bytes go back with their
            // own revision so that both versions can be offered.
            if (stored != game.revision)
                return SaveOutcome{false, {game.uniqueName, FileSystem::readFile(file), stored}};
            FileSystem::writeFileAtomic(file, game.data);
            return SaveOutcome{true, {}};
        },
        [this, game, onSaved = std::move(onSaved), onError](SaveOutcome outcome) {
            if (outcome.saved) {
                if (onSaved)
                    onSaved();
                return;
            }
            std::string conflictID = "conflict-" + std::to_string(nextConflict_++);
            // Recorded before the listener runs, so that the listener may call resolveConflict
            // with this ID straight away. IDs count up within this object ("conflict-1",
            // "conflict-2") and mean nothing to another one.
            conflicts_[conflictID] = game.uniqueName;
            // The listener hears of the conflict first, then the save fails through onError. The
            // conflict passed in is a temporary, so a listener has to copy what it wants to keep.
            if (conflictListener_)
                conflictListener_({conflictID, game, std::move(outcome.stored)});
            if (onError)
                onError("Saved game " + game.uniqueName + " was changed on another device");
        },
        onError);
}

// No revision is compared: whichever version is stored when the lock is obtained gets removed.
void FolderGameServices::deleteSavedGame(const std::string& name, Done onDeleted, ErrorCallback onError)
{
    if (std::string bad = checkName("saved-game name", name); !bad.empty())
        return answerError(std::move(onError), bad);
    perform<Nothing>(
        Needs::SignedIn,
        [name](const Paths& paths) {
            FileLock lock(paths.lock(), FileLock::Mode::Exclusive);
            FileSystem::remove(paths.savedGame(name));
            return Nothing{};
        },
        [onDeleted = std::move(onDeleted)](Nothing) {
            if (onDeleted)
                onDeleted();
        },
        std::move(onError));
}

// There is one listener at a time; a new one replaces it and an empty one turns the notification
// off. Conflicting saves still fail through onError then.
void FolderGameServices::setConflictListener(std::function<void(const SavedGameConflict&)> listener)
{
    conflictListener_ = std::move(listener);
}

void FolderGameServices::resolveConflict(const std::string& conflictID, const SavedGame& chosen, Done onResolved,
                                         ErrorCallback onError)
{
    auto conflict = conflicts_.find(conflictID);
    if (conflict == conflicts_.end())
        return answerError(std::move(onError), "Unknown conflict: " + conflictID);
    // The file name comes from the recorded conflict, and only the bytes are taken from the chosen
    // game, so its uniqueName and revision have no effect.
    std::string name = conflict->second;
    perform<Nothing>(
        Needs::SignedIn,
        [name, data = chosen.data](const Paths& paths) {
            FileLock lock(paths.lock(), FileLock::Mode::Exclusive);
            // Written without comparing revisions: the choice replaces what is stored now, even a
            // version that arrived after the conflict was raised.
            FileSystem::writeFileAtomic(paths.savedGame(name), data);
            return Nothing{};
        },
        [this, conflictID, onResolved = std::move(onResolved)](Nothing) {
            // Forgotten only once the write succeeded, so after a failure the same conflict ID can
            // be used to try again.
            conflicts_.erase(conflictID);
            if (onResolved)
                onResolved();
        },
        std::move(onError));
}

void FolderGameServices::submitScore(const std::string& leaderboardID, std::int64_t score, const std::string& tag,
                                     Done onSubmitted, ErrorCallback onError)
{
    if (std::string bad = checkName("leaderboard ID", leaderboardID); !bad.empty())
        return answerError(std::move(onError), bad);
    // Taken on the loop at the moment of the request, so time spent waiting for the file worker
    // does not shift the score's timestamp.
    double nowMs = RunLoop::main().wallNowMs();
    perform<Nothing>(
        Needs::SignedIn,
        [leaderboardID, score, tag, nowMs](const Paths& paths) {
            // The alias is read from the profile at this point, and the entry carries it beside
            // the player ID. The score becomes a double, which holds whole numbers exactly up to
            // 2^53.
            std::string alias = FolderProfile::read(paths.profile(), paths.playerID).alias;
            FolderLeaderboard(paths.folder, leaderboardID).submit({paths.playerID, alias, double(score), tag, nowMs});
            return Nothing{};
        },
        [onSubmitted = std::move(onSubmitted)](Nothing) {
            if (onSubmitted)
                onSubmitted();
        },
        std::move(onError));
}

// Both kinds of page share this path: read the board, rank it for the time span and collection,
// then cut out the requested part. The work captures its parameters by value; using a member
// inside it would capture this and read the object from the worker thread.
void FolderGameServices::loadScores(Page page, const std::string& leaderboardID, int maxResults, LeaderboardTimeSpan timeSpan,
                                    LeaderboardCollection collection,
                                    std::function<void(std::vector<LeaderboardScore>)> onLoaded, ErrorCallback onError)
{
    if (std::string bad = checkName("leaderboard ID", leaderboardID); !bad.empty())
        return answerError(std::move(onError), bad);
    double nowMs = RunLoop::main().wallNowMs();
    perform<std::vector<LeaderboardScore>>(
        Needs::SignedIn,
        [=](const Paths& paths) {
            std::set<std::string> players;
            if (collection == LeaderboardCollection::Social) {
                std::vector<std::string> friends = FolderProfile::read(paths.profile(), paths.playerID).friends;
                players.insert(friends.begin(), friends.end());
                // The player is added to the friends, as the profile's list need not contain its
                // owner, whose own score would then be missing from the social board. The set also
                // absorbs duplicates.
                players.insert(paths.playerID);
            }
            auto ranked = FolderLeaderboard::rank(FolderLeaderboard(paths.folder, leaderboardID).read(), timeSpan,
                                                  nowMs, collection == LeaderboardCollection::Social ? &players : nullptr);
            // The page is cut from the ranking made above, so a page around the player is centred
            // among the scores that passed the filters and not within the whole file.
            return page == Page::Top ? FolderLeaderboard::topPage(ranked, maxResults)
                                     : FolderLeaderboard::pageAround(ranked, paths.playerID, maxResults);
        },
        std::move(onLoaded), std::move(onError));
}

// This and loadPlayerCenteredScores differ only in the page they ask for, so checks and ranking
// rules belong in loadScores.
void FolderGameServices::loadTopScores(const std::string& leaderboardID, int maxResults, LeaderboardTimeSpan timeSpan,
                                       LeaderboardCollection collection,
                                       std::function<void(std::vector<LeaderboardScore>)> onLoaded, ErrorCallback onError)
{
    loadScores(Page::Top, leaderboardID, maxResults, timeSpan, collection, std::move(onLoaded), std::move(onError));
}

void FolderGameServices::loadPlayerCenteredScores(const std::string& leaderboardID, int maxResults,
                                                  LeaderboardTimeSpan timeSpan, LeaderboardCollection collection,
                                                  std::function<void(std::vector<LeaderboardScore>)> onLoaded,
                                                  ErrorCallback onError)
{
    loadScores(Page::AroundPlayer, leaderboardID, maxResults, timeSpan, collection, std::move(onLoaded), std::move(onError));
}

} // namespace platform
