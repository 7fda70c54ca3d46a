/*
 * Runs the program on autoplay again and again, kills it at a random moment or right after a
 * chosen file replace, and checks what the kill left on disk. A kill is drawn from the seeded
 * generator; a run may first switch the served album, then counts the stored rings, launches,
 * waits for the end and compares the rings the next start reports. After that the settings, saves,
 * service files and album store are read back. The device, the service folder, the process IDs and
 * the first device ID seen carry over between runs, so later runs start from what earlier kills
 * left. Findings are collected as text in the totals, not thrown.
 */
#include "CrashCampaign.h"

#include "game/base/createUID.h"
#include "game/data/DeviceAlbumStats.h"
#include "game/data/ImageDataFile.h"
#include "game/data/LocalSettings.h"
#include "game/data/SavedGameData.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/TemporaryFiles.h"
#include "platform/runtime/JsonInput.h"
#include "platform/runtime/Zlib.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <regex>
#include <set>
#include <thread>

namespace testsupport {

namespace fs = std::filesystem;
using platform::FileSystem;
using platform::JsonInput;

namespace {

constexpr int kDimension = 512;
constexpr const char* kStartedMenu = "Album activated - started main menu.";
// Both the list of kinds and the comparisons in randomKill use this constant, so a board is
// recognised by the same text that is handed to the shim.
constexpr const char* kBoards = "/leaderboards/quibly";


// filesBelow leaves these out of the readability checks. The search for leftover temporaries in
// checkFiles walks the folders itself and still sees them.
bool isDotFile(const fs::path& file)
{
    return file.filename().string().starts_with(".");
}

// Only a file error is turned into nullopt here; an exception of another type passes through to
// the caller.
std::optional<nlohmann::json> expandRecord(const fs::path& file)
{
    try {
        return game::SavedGameData::expand(FileSystem::readFile(file)).object;
    } catch (const platform::FileError&) {
        return std::nullopt;
    }
}

std::optional<nlohmann::json> readJson(const fs::path& file)
{
    try {
        return JsonInput::tryParse(FileSystem::readFile(file));
    } catch (const platform::FileError&) {
        return std::nullopt;
    }
}

// The version the manifest gives an image, or "".
std::string manifestVersion(const nlohmann::json& manifest, const std::string& id)
{
    // Each level is tested before it is entered, because operator[] on a const JSON object must
    // not be given a missing key. A null manifest therefore ends as "" too.
    const nlohmann::json* entry = manifest.is_object() && manifest.contains("images") && manifest["images"].is_object() &&
                                          manifest["images"].contains(id)
                                      ? &manifest["images"][id]
                                      : nullptr;
    return entry && entry->is_object() && entry->contains("version") && (*entry)["version"].is_string()
               ? (*entry)["version"].get<std::string>()
               : "";
}

// The second version of the album: every version text changed, and every image's bytes
// (its data record names the version), as a new build on the server would have them.
std::map<std::string, platform::Bytes> secondVersionOf(const std::map<std::string, platform::Bytes>& first)
{
    // The result has the same paths as the first version, which lets serve() overwrite one version
    // with the other without leaving stray files.
    std::map<std::string, platform::Bytes> second;
    for (const auto& [path, bytes] : first) {
        if (path == "status.json" || path == "manifest.json") {
            nlohmann::json json = JsonInput::parse(bytes);
            if (path == "status.json")
                json["version"] = json["version"].get<std::string>() + "-second";
            else
                for (auto& [id, entry] : json["images"].items())
                    entry["version"] = entry["version"].get<std::string>() + "-second";
            second[path] = platform::toBytes(json.dump());
        } else if (path.starts_with("thumbs/")) {
            second[path] = bytes;  // the same atlas: its version stays
        } else {
            // The first containerSize bytes are kept as they are and only the data record is
            // rebuilt with one more field. The file stays a well-formed image file, yet its bytes
            // differ, and that difference is how checkAlbumStore tells the versions apart.
            game::ImageDataFile::Parsed parsed = game::ImageDataFile::parse(bytes);
            nlohmann::json record = *parsed.record;
            record["build"] = "second";
            second[path] = game::ImageDataFile::build(
                platform::Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(parsed.containerSize)), record);
        }
    }
    return second;
}

} // namespace

// The service folder is derived from the device's scratch folder, so device_ has to be initialised
// before services_.
CrashCampaign::CrashCampaign(ProgramRun::Clock clock, unsigned seed)
    : device_(true, ProgramRun::Served::LevelAlbum), services_(device_.scratch("services")), random_(seed)
{
    device_.useClock(clock);
    fs::create_directories(services_);
    // Version 0 is a copy of what the device serves at the start, so it must be taken before
    // serve() overwrites those files.
    versions_[0].files["status.json"] = FileSystem::readFile(device_.served("status.json", kDimension));
    versions_[0].files["manifest.json"] = FileSystem::readFile(device_.served("manifest.json", kDimension));
    for (const char* folder : {"images", "thumbs"})
        for (const std::string& name : FileSystem::list(device_.served(folder, kDimension)))
            versions_[0].files[std::string(folder) + "/" + name] =
                FileSystem::readFile(device_.served(std::string(folder) + "/" + name, kDimension));
    versions_[1].files = secondVersionOf(versions_[0].files);
}

// Parts of paths, matched against the file being replaced. The album stats appear twice because
// the device's cache keeps them under "savegames" and the game service under "savedgames".
const std::vector<std::string>& CrashCampaign::replaceKinds()
{
    static const std::vector<std::string> kinds = {
        "/local.config",   "/app-rating.json", "/profile.json",  "/savegames/albumStats", "/savedgames/albumStats",
        "/status.json",    "/manifest.json",   "/versions.json", "/images/image-",        "/thumbs/thumbs.",
        kBoards,
    };
    return kinds;
}

// Draws the next kill. The draws come from one generator in a fixed order, so adding or moving one
// changes every later kill for the same seed.
CrashCampaign::Kill CrashCampaign::randomKill()
{
    std::uniform_real_distribution<double> unit(0, 1);
    Kill kill;
    // Half of the kills are timed: between 0.3 and 45 seconds after the launch, a quarter of them
    // with the album switched first.
    if (unit(random_) < 0.5) {
        kill.seconds = std::uniform_real_distribution<double>(0.3, 45)(random_);
        kill.newAlbum = unit(random_) < 0.25;
        return kill;
    }
    const std::vector<std::string>& kinds = replaceKinds();
    std::string kind = kinds[std::uniform_int_distribution<std::size_t>(0, kinds.size() - 1)(random_)];
    // These kinds get a new album every time: status, manifest and images differ between the two
    // versions, which gives the device something to replace. The atlas files are equal in both, so
    // they are not listed.
    bool albumFile = kind == "/status.json" || kind == "/manifest.json" || kind == "/versions.json" || kind == "/images/image-";
    // How many matching replaces to choose among: up to 20 for images and their version table, up
    // to 4 for album stats, otherwise just the first. A draw of 3 for an albumStats kind aims at
    // the third such replace.
    int most = kind == "/images/image-" || kind == "/versions.json" ? 20 : kind.find("albumStats") != std::string::npos ? 4 : 1;
    kill.replace = Replace{kind, std::uniform_int_distribution<int>(1, most)(random_)};
    kill.newAlbum = albumFile || unit(random_) < 0.2;
    // A board gets its score when a game is lost: a weaker player loses sooner.
    kill.skill = kind == kBoards ? 0.3 : 1;
    // For an aimed kill this is the longest wait for the replace, not the moment of the kill. A
    // board gets more time, as a game has to be lost first.
    kill.seconds = kind == kBoards ? 240 : 90;
    return kill;
}

ChildProcess::Environment CrashCampaign::shimEnvironment(const std::optional<Replace>& replace)
{
    // The shim comes before the sanitizer's runtime, and the sanitizer's leak check would
    // only see a process that is killed.
    const char* inherited = std::getenv("ASAN_OPTIONS");
    // The inherited options come first and these last, since the sanitizer lets a later setting
    // win: "a=1" becomes "a=1:verify_asan_link_order=0:detect_leaks=0".
    ChildProcess::Environment environment = {
        {"LD_PRELOAD", QUIBLY_KILL_SHIM},
        {"ASAN_OPTIONS", (inherited ? std::string(inherited) + ":" : "") + "verify_asan_link_order=0:detect_leaks=0"}};
    // A timed run still loads the shim, but gets neither variable and so names no replace.
    if (replace) {
        environment.emplace_back("QUIBLY_KILL_AFTER_REPLACE", replace->pathPart);
        environment.emplace_back("QUIBLY_KILL_AFTER_REPLACE_COUNT", std::to_string(replace->count));
    }
    return environment;
}

// Takes the count from the first matching line, so "Autoplay opens My Images with 12 rings" gives
// 12. Nothing is returned when the run was killed before it logged such a line.
std::optional<int> CrashCampaign::firstRings(const std::string& log)
{
    static const std::regex seen(R"(Autoplay (?:starts game 1 \(\w+\)|opens My Images) with (-?\d+) rings)");
    std::smatch rings;
    return std::regex_search(log, rings, seen) ? std::optional(std::stoi(rings[1])) : std::nullopt;
}

void CrashCampaign::serve(int version)
{
    for (const auto& [path, bytes] : versions_[version].files)
        FileSystem::writeFileAtomic(device_.served(path, kDimension), bytes);
    // Remembered so that run() can switch to the other version with 1 - served_.
    served_ = version;
}

void CrashCampaign::run(const Kill& kill)
{
    if (kill.newAlbum)
        serve(1 - served_);
    // Counted before the launch: the run itself collects and spends rings, and the comparison
    // needs what the earlier runs had stored.
    int stored = storedRings();
    ChildProcess& process = device_.launch({"--autoplay=" + std::to_string(kill.skill), "--game-services",
                                            "folder:" + services_.string(), "--player", "p1:Anna"},
                                           {}, shimEnvironment(kill.replace));
    // The newest process is last in the list; checkFiles relies on that to tell its temporaries
    // from older ones.
    pids_.push_back(process.pid());
    int waitMs = int(kill.seconds * 1000);
    int status = 0;
    // An aimed run is ended from inside by the shim, so here it is only waited for. A timed run is
    // killed from here, and the second wait collects its status.
    if (kill.replace) {
        status = process.wait(waitMs);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        process.signal(SIGKILL);
        status = process.wait(ProgramRun::kTimeoutMs);
    }
    ++totals_.runs;
    std::string aim = kill.replace ? kill.replace->pathPart + " #" + std::to_string(kill.replace->count) : "a random moment";
    // A process ended by SIGKILL reports 128 + 9 = 137. That counts as aimed if a replace was
    // chosen; 137 without one, or -1, counts as another kill. Other statuses mean the program
    // ended on its own, which is recorded as a problem.
    if (kill.replace && status == 128 + SIGKILL)
        ++totals_.aimedKills;
    else if (status == 128 + SIGKILL || status == -1)
        ++totals_.otherKills;
    else
        problem("the program ended by itself with status " + std::to_string(status) + " (aimed at " + aim + ")\n" +
                process.output());

    std::string output = process.output();
    if (std::optional<int> shown = firstRings(output)) {
        ++totals_.ringChecks;
        // Only fewer rings are a loss: 12 stored and 10 shown adds 2 to ringsLost, while a higher
        // number passes.
        if (*shown < stored) {
            totals_.ringsLost += stored - *shown;
            problem("started with " + std::to_string(*shown) + " rings after " + std::to_string(stored) +
                    " were stored (the run before was killed at " + aim + ")");
        }
    }
    // The menu line in the log shows that the start got far enough to have swept old temporaries;
    // without it their presence proves nothing.
    checkFiles(output.find(kStartedMenu) != std::string::npos);
}

int CrashCampaign::storedRings() const
{
    // Per device the copy with the most rings, of the cache's and the service's.
    std::map<std::string, int> best;
    for (const fs::path& folder : {device_.storage() / "savegames", services_ / "players/p1/savedgames"})
        for (const fs::path& file : filesBelow(folder)) {
            if (!file.filename().string().starts_with("albumStats_"))
                continue;
            std::optional<nlohmann::json> object = expandRecord(file);
            // A copy that cannot be expanded is left out of the sum, and the other copy of that
            // device may still supply its rings.
            if (!object)
                continue;
            game::DeviceAlbumStats record = game::DeviceAlbumStats::fromObject(*object);
            int rings = int(record.numCollectedRings() - record.numSpentRings());
            // emplace inserts only for a device not met yet, and max then settles a second copy.
            // With 12 in the cache and 9 at the service for one device, and 5 for another, the sum
            // is 17.
            auto [it, added] = best.emplace(record.deviceID(), rings);
            it->second = std::max(it->second, rings);
        }
    int sum = 0;
    for (const auto& [device, rings] : best)
        sum += rings;
    return sum;
}

// Reads back what the last run left. Call it after the process has ended and its ID was added,
// because the final part compares temporaries with the list of IDs.
void CrashCampaign::checkFiles(bool sweptBefore)
{
    fs::path settings = device_.storage() / "local.config";
    if (FileSystem::exists(settings)) {
        std::optional<game::LocalSettings> read;
        // Decompressing, parsing and converting may each throw; whichever does, read stays empty
        // and the check below counts the file as unreadable.
        try {
            read = game::LocalSettings::fromJson(
                JsonInput::parse(platform::Zlib::decompress(FileSystem::readFile(settings))));
        } catch (const std::exception&) {
        }
        check(settings, read && game::isUID(read->deviceID));
        // The first ID that could be read becomes the reference for the rest of the campaign, so
        // settings that were lost and created anew show up as a changed ID.
        if (read && deviceID_.empty())
            deviceID_ = read->deviceID;
        if (read && read->deviceID != deviceID_)
            problem("the device ID changed from " + deviceID_ + " to " + read->deviceID);
    }
    // Files are chosen by their ending, so local.config, already checked above, is not counted
    // twice.
    for (const fs::path& file : filesBelow(device_.storage())) {
        std::string name = file.filename().string();
        if (name.ends_with(".saveGame"))
            check(file, expandRecord(file).has_value());
        else if (name.ends_with(".json") || name.ends_with(".store"))
            check(file, readJson(file).has_value());
    }
    for (const fs::path& file : filesBelow(services_ / "players")) {
        if (file.parent_path().filename() == "savedgames")
            check(file, expandRecord(file).has_value());
        else if (file.filename() == "profile.json")
            check(file, readJson(file).has_value());
    }
    for (const fs::path& file : filesBelow(services_ / "leaderboards")) {
        std::optional<nlohmann::json> board = readJson(file);
        check(file, board && board->is_object() && board->contains("scores") && (*board)["scores"].is_array());
    }
    checkAlbumStore();

    // The start of the last run swept what the runs before it left; its own may stay.
    if (!sweptBefore || pids_.size() < 2)
        return;
    // With the IDs 10, 11 and 12, the set holds 10 and 11: a temporary written by 12 is accepted,
    // one written by 10 or 11 is a problem.
    std::set<long> earlier(pids_.begin(), pids_.end() - 1);
    for (const fs::path& root : {device_.root(), services_}) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            std::optional<long> writer = platform::TemporaryFiles::writerOf(entry.path().filename().string());
            if (writer && earlier.count(*writer))
                problem("a temporary of an earlier run was not swept: " + entry.path().string());
        }
    }
}

void CrashCampaign::checkAlbumStore()
{
    fs::path store = device_.albumStore();
    // Finds the album version whose file has exactly these bytes, trying version 0 first. The path
    // must exist in the served album, as at() throws otherwise; callers pass fixed names or look
    // the path up beforehand.
    auto versionHolding = [this](const std::string& path, const platform::Bytes& bytes) -> std::optional<int> {
        for (int version : {0, 1})
            if (versions_[version].files.at(path) == bytes)
                return version;
        return std::nullopt;
    };
    std::optional<int> status, manifest;
    if (FileSystem::exists(store / "status.json")) {
        status = versionHolding("status.json", FileSystem::readFile(store / "status.json"));
        check(store / "status.json", status.has_value(), "not a status the server sent");
    }
    if (FileSystem::exists(store / "manifest.json")) {
        manifest = versionHolding("manifest.json", FileSystem::readFile(store / "manifest.json"));
        check(store / "manifest.json", manifest.has_value(), "not a manifest the server sent");
    }
    // A status names the manifest the device holds: otherwise the device would trust an
    // old manifest for as long as the server's status stays.
    if (status && manifest != status)
        problem("the status of album version " + std::to_string(*status) + " stands beside " +
                (manifest ? "the manifest of version " + std::to_string(*manifest) : std::string("no manifest")));

    std::optional<nlohmann::json> table;
    if (FileSystem::exists(store / "versions.json")) {
        table = readJson(store / "versions.json");
        check(store / "versions.json", table && table->is_object());
    }
    // Taken from the stored copy of the version that was recognised. Without one it stays null,
    // and manifestVersion then gives "" for every image.
    nlohmann::json localManifest =
        manifest ? JsonInput::parse(versions_[*manifest].files.at("manifest.json")) : nlohmann::json();
    for (const fs::path& file : filesBelow(store / "thumbs")) {
        std::string path = "thumbs/" + file.filename().string();
        // Names the server does not have are skipped, since there is nothing to compare them with.
        if (versions_[0].files.count(path))
            check(file, versionHolding(path, FileSystem::readFile(file)).has_value(), "not an atlas file the server sent");
    }
    for (const fs::path& file : filesBelow(store / "images")) {
        std::string path = "images/" + file.filename().string();
        if (!versions_[0].files.count(path))
            continue;
        std::optional<int> holds = versionHolding(path, FileSystem::readFile(file));
        check(file, holds.has_value(), "not an image file the server sent");
        // Where the table and the manifest agree, the device never fetches the image again:
        // the bytes must then be those of that version.
        std::string id = file.stem().string();
        // If the table and the local manifest both say "v1-second" while the bytes are those of
        // version 0, whose manifest says "v1", the image is stale for good. If table and manifest
        // disagree, nothing is reported, as the device can still fetch it again.
        if (holds && table && table->is_object() && table->contains(id) && (*table)[id].is_string()) {
            std::string recorded = (*table)[id].get<std::string>();
            nlohmann::json holdingManifest = JsonInput::parse(versions_[*holds].files.at("manifest.json"));
            if (recorded == manifestVersion(localManifest, id) && recorded != manifestVersion(holdingManifest, id))
                problem("versions.json gives " + id + " the version " + recorded + " for the bytes of album version " +
                        std::to_string(*holds));
        }
    }
}

// Counts the file in either case, so that the summary shows how much was looked at, and adds a
// problem only for an unreadable one.
void CrashCampaign::check(const fs::path& file, bool readable, const std::string& why)
{
    ++totals_.filesChecked;
    if (readable)
        return;
    ++totals_.unreadableFiles;
    problem(why + ": " + file.string());
}

// The run counter goes up before a run's results are judged, so the number is that of the run just
// ended, counted from 1.
void CrashCampaign::problem(const std::string& text)
{
    totals_.problems.push_back("run " + std::to_string(totals_.runs) + ": " + text);
}

// With the error code, a folder that does not exist yet gives an empty list instead of an
// exception, which is normal after an early kill. An error on the way ends the walk with the files
// found so far.
std::vector<fs::path> CrashCampaign::filesBelow(const fs::path& folder) const
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && !isDotFile(it->path()))
            files.push_back(it->path());
    // Directory order is unspecified; sorting keeps the order of the reported problems steady.
    std::sort(files.begin(), files.end());
    return files;
}

std::string CrashCampaign::summary() const
{
    return "crash campaign: runs " + std::to_string(totals_.runs) + ", kills " +
           std::to_string(totals_.aimedKills + totals_.otherKills) + " (" + std::to_string(totals_.aimedKills) +
           " right after the chosen replace), files checked " + std::to_string(totals_.filesChecked) +
           ", unreadable files " + std::to_string(totals_.unreadableFiles) + ", starts that counted their rings " +
           std::to_string(totals_.ringChecks) + ", rings lost " + std::to_string(totals_.ringsLost) + ", problems " +
           std::to_string(totals_.problems.size());
}

} // namespace testsupport
