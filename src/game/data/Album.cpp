/*
 * Mirrors an album from the server into the cache folder: status, manifest, versions table, images
 * and thumbnail atlas, each below a folder for the device's image size and texture format. init
 * comes first, since it fills manifest_, on which the lookups by index and the downloads rest.
 * downloadImages then works through a queue one file at a time, and loadThumbAtlas fetches the two
 * atlas files together. A recorded version is dropped before its file is replaced and written
 * again afterwards. Callbacks of asynchronous work pass through lifetime_.guard, which ties them
 * to the album.
 */
#include "game/data/Album.h"

#include "game/data/GameMode.h"
#include "game/data/ImageData.h"
#include "game/data/ImageDataFactory.h"
#include "game/data/ServiceSettings.h"
#include "game/base/Helpers.h"
#include "game/base/JsonField.h"
#include "game/base/IO.h"
#include "platform/display/assets/AssetManager.h"
#include "platform/display/textures/TextureAtlas.h"
#include "platform/fs/FileSystem.h"
#include "platform/runtime/Device.h"
#include "platform/runtime/JsonInput.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace game {

namespace {

using platform::FileSystem;

// In seconds, like RETRY_DELAY, which retryLater multiplies by 1000 for the timer. useManifest
// switches to this longer delay once a manifest has been read.
constexpr double kRetryDelayOnceRead = 30;
constexpr int kDefaultDimension = 1024;
constexpr const char* kDefaultFormat = "etc2";
constexpr const char* kServerFolder = "/media/quibly/albums/";

struct DeviceProfile {
    int dimension = kDefaultDimension;
    std::string format = kDefaultFormat;
};

// One profile serves all albums. It is part of each path, local and remote, so it has to be chosen
// before the first download; a later change makes the albums look in another folder, where the
// files fetched so far are not found.
DeviceProfile& deviceProfile()
{
    static DeviceProfile profile;
    return profile;
}

} // namespace

Album::Album(std::string name) : name_(std::move(name)), versions_(nlohmann::json::object()) {}

Album::~Album()
{
    // Steps still waiting in retryLater would otherwise stay in the run loop after the album is
    // gone.
    for (platform::TimerId timer : retryTimers_)
        platform::RunLoop::main().cancelTimer(timer);
}

// Device profile ---------------------------------------------------------------------

int Album::imageDimensionFor(double stageHeightPixels)
{
    // The fraction is cut off first, so 568.9 counts as 568 and gives 512. Each limit belongs to
    // the smaller size: 1334 gives 1024, 1335 gives 1536, and from 1701 on it is 2048.
    int h = int(stageHeightPixels);
    if (h <= 568)
        return 512;
    if (h <= 1334)
        return 1024;
    if (h <= 1700)
        return 1536;
    return 2048;
}

std::string Album::textureFormatFor(std::string_view renderProfile, bool iOS)
{
    // The names are compared in full. "baseline" gives "pvrtc" on iOS and "etc" elsewhere; a name
    // that is not listed, known or not, falls through to "etc2".
    for (std::string_view older : {"standard", "standardConstrained", "baselineExtended", "baseline", "baselineConstrained"})
        if (renderProfile == older)
            return iOS ? "pvrtc" : "etc";
    return "etc2";
}

void Album::chooseDeviceProfile(double stageHeightPixels, std::string_view renderProfile)
{
    deviceProfile() = {imageDimensionFor(stageHeightPixels), textureFormatFor(renderProfile, platform::Device::isIOS())};
}

int Album::imageDimension()
{
    return deviceProfile().dimension;
}

const std::string& Album::textureFormat()
{
    return deviceProfile().format;
}

// Takes back what chooseDeviceProfile and useManifest change beyond a single album: the profile
// and the retry delay.
void Album::resetClassState()
{
    RETRY_DELAY = 1;
    deviceProfile() = {};
}

// Paths ------------------------------------------------------------------------------

std::string Album::resolvePath(std::string_view ownPath) const
{
    // With the default profile "images/a.atf" becomes "1024/etc2/images/a.atf". Local and remote
    // paths both go through here, so the cache has the same layout as the server below the album's
    // name.
    return Helpers::format("{0}/{1}/{2}", imageDimension(), textureFormat(), ownPath);
}

std::string Album::getRemoteUrl(std::string_view ownPath) const
{
    return ServiceSettings::albumServer() + kServerFolder + name_ + "/" + resolvePath(ownPath);
}

std::filesystem::path Album::getLocalUrl(std::string_view ownPath) const
{
    return getBasePath() / resolvePath(ownPath);
}

std::filesystem::path Album::getBasePath() const
{
    return Config::cacheDirectory() / "albums" / name_;
}

std::string Album::getImagePath(std::string_view imageID)
{
    return "images/" + std::string(imageID) + ".atf";
}

void Album::downloadFile(std::string_view ownPath, std::function<void()> onComplete,
                         std::function<void(const std::string&)> onError)
{
    // The local target comes from the same own path as the address, so callers name a file once.
    // Both callbacks are guarded here and callers can pass plain lambdas that capture this.
    IO::downloadFile(getRemoteUrl(ownPath), getLocalUrl(ownPath).string(), lifetime_.guard(std::move(onComplete)),
                     lifetime_.guard(std::move(onError)), &lifetime_);
}

void Album::retryLater(std::function<void()> step)
{
    if (!retryTimers_.empty())
        Helpers::logWarning("Multiple simultaneous 'retryLater' calls");
    // Each caller's step runs after its own delay; the list only marks what is pending.
    auto timer = std::make_shared<platform::TimerId>();
    *timer = platform::RunLoop::main().setTimeout(RETRY_DELAY * 1000, lifetime_.guard([this, timer, step = std::move(step)] {
        // The timer's id is known only after setTimeout returns, so the lambda reads it through
        // the shared pointer. It leaves the list before the step runs; a step that calls
        // retryLater again would otherwise find its own finished timer there and log the warning.
        std::erase(retryTimers_, *timer);
        step();
    }));
    retryTimers_.push_back(*timer);
}

// Initialisation ---------------------------------------------------------------------

void Album::init(ManifestCallback onComplete, ErrorCallback onError)
{
    // Once a manifest is in memory the answer comes at once, inside this call, without asking the
    // server again.
    if (manifest_) {
        if (onComplete)
            onComplete(manifest_->json());
        return;
    }
    initWaiters_.push_back({std::move(onComplete), std::move(onError)});
    if (initWaiters_.size() > 1)
        return;  // one status request answers everybody who asks meanwhile
    ManifestCallback completed = [this](const nlohmann::json& manifest) {
        // The list is emptied before the first callback runs, so a callback that calls init again
        // does not change the list being walked.
        for (auto& waiter : std::exchange(initWaiters_, {}))
            if (waiter.onComplete)
                waiter.onComplete(manifest);
    };
    ErrorCallback failed = [this](const std::string& message) {
        // Emptied first here too. A waiter that calls init again from its error callback is then
        // the first in a new list and starts a new status request, instead of waiting for an
        // answer that has already been given.
        for (auto& waiter : std::exchange(initWaiters_, {}))
            if (waiter.onError)
                waiter.onError(message);
    };
    downloadStatus([this, completed, failed](StatusCheck result, const std::string& serverStatus) {
        // A changed version fetches the manifest, and so does an unchanged one whose manifest file
        // is gone. A failed status request goes on with the local copy, which lets the album start
        // offline; without a copy readManifest reports the error.
        if (result == StatusCheck::Changed ||
            (result == StatusCheck::Unchanged && !FileSystem::exists(getLocalUrl(MANIFEST_FILE))))
            downloadManifest(completed, failed, serverStatus);
        else
            readManifest(completed, failed);
    });
}

// A status that is missing or cannot be read gives an empty text instead of an error, so init can
// still go on to ask the server.
std::string Album::getLocalVersion() const
{
    std::filesystem::path file = getLocalUrl(STATUS_FILE);
    if (!FileSystem::exists(file))
        return "";
    try {
        return JsonField::text(platform::JsonInput::parse(IO::readTextFromFile(file)), "version");
    } catch (const std::exception& error) {
        Helpers::logWarning("Could not read local album version: " + std::string(error.what()));
        return "";
    }
}

void Album::downloadStatus(std::function<void(StatusCheck, const std::string&)> onResult)
{
    std::string localVersion = getLocalVersion();
    auto failed = [onResult](int httpStatus, const std::string& message) {
        Helpers::logInfo("Cannot load album status from server. HttpStatus: {0}, message: {1}", httpStatus, message);
        onResult(StatusCheck::Failed, "");
    };
    IO::makeUrlRequest(
        getRemoteUrl(STATUS_FILE),
        lifetime_.guard([this, localVersion, onResult, failed](const std::string& text) {
            nlohmann::json status;
            try {
                status = platform::JsonInput::parse(text);
            } catch (const nlohmann::json::exception& error) {
                // A reply that is not JSON counts as a failed request, reported with HTTP status
                // 0, and init falls back to the local manifest.
                return failed(0, error.what());
            }
            // The versions are compared for equality, not order, so a server that goes back from
            // "3" to "2" also counts as changed. The whole text is handed on because
            // downloadManifest writes it to disk as it came.
            onResult(JsonField::text(status, "version") == localVersion ? StatusCheck::Unchanged : StatusCheck::Changed, text);
        }),
        lifetime_.guard([failed](const std::string& message, int httpStatus) { failed(httpStatus, message); }), &lifetime_);
}

void Album::downloadManifest(ManifestCallback onComplete, ErrorCallback onError, std::optional<std::string> serverStatus)
{
    // A status on disk always describes the manifest beside it, or a start would trust a
    // manifest that is not the one the status names: the status goes before the manifest
    // is replaced and comes back, the server's, once the new one is in place. A crash or
    // a failed fetch in between leaves no status, and the next start fetches again.
    try {
        FileSystem::remove(getLocalUrl(STATUS_FILE));
    } catch (const platform::FileError& error) {
        Helpers::logWarning("Could not remove album status: " + std::string(error.what()));
    }
    downloadFile(
        MANIFEST_FILE,
        [this, onComplete, onError, serverStatus] {
            Helpers::logInfo("Downloaded manifest for {0} album.", name_);
            // The retry from readManifest passes no status. None is written then, as there is no
            // server text known to belong to this manifest.
            if (!serverStatus)
                return readManifest(onComplete, onError);
            IO::writeTextToFileAsync(
                getLocalUrl(STATUS_FILE), *serverStatus, lifetime_.guard([this, onComplete, onError] {
                    readManifest(onComplete, onError);
                }),
                lifetime_.guard([this, onComplete, onError](const std::string& message) {
                    Helpers::logWarning("Error writing album status to disk: " + message);
                    // A status that could not be written costs just another fetch later; the new
                    // manifest is in place and is used.
                    readManifest(onComplete, onError);
                }));
        },
        [this, onComplete, onError](const std::string& message) {
            Helpers::logInfo("Could not download manifest: " + message);
            // A failed fetch is not yet an error: an older manifest may still be on disk, and
            // readManifest decides.
            readManifest(onComplete, onError);
        });
}

// Reports an error only when there is no file at all. A file that cannot be read or used leads to
// another download after the retry delay, and the callers of init keep waiting through as many
// rounds as that takes.
void Album::readManifest(ManifestCallback onComplete, ErrorCallback onError)
{
    std::filesystem::path file = getLocalUrl(MANIFEST_FILE);
    if (!FileSystem::exists(file)) {
        if (onError)
            onError("Unable to download manifest, and no local copy available");
        return;
    }
    auto unusable = [this, onComplete, onError](const std::string& message) {
        Helpers::logWarning("Could not read or parse manifest: " + message);
        retryLater([this, onComplete, onError] { downloadManifest(onComplete, onError); });
    };
    IO::readTextFromFileAsync(
        file,
        lifetime_.guard([this, onComplete, unusable](std::string text) {
            if (manifest_) {
                // Another init read it meanwhile.
                if (onComplete)
                    onComplete(manifest_->json());
                return;
            }
            try {
                // Inside the try, so JSON that parses but is refused as a manifest is also fetched
                // again.
                useManifest(platform::JsonInput::parse(text));
            } catch (const std::exception& error) {
                return unusable(error.what());
            }
            // Outside the try, so an exception from the caller's callback is not mistaken for a
            // bad manifest and does not start a new download.
            if (onComplete)
                onComplete(manifest_->json());
        }),
        lifetime_.guard(unusable));
}

void Album::useManifest(nlohmann::json manifest)
{
    // Built in a local first: if the JSON is refused with an exception, manifest_, the retry delay
    // and the modes' ranges stay as they were.
    AlbumManifest read(std::move(manifest));
    for (const std::string& entry : read.skippedEntries())
        Helpers::logWarning("Skipping image {0} of the manifest: an image ID holds only letters, digits, \"-\" and \"_\"",
                            entry);
    RETRY_DELAY = kRetryDelayOnceRead;
    manifest_ = std::move(read);
    // The ranges are set on the modes themselves, not kept per album, so the album read last
    // decides them. Classic and zen share the standard range; bonus has its own.
    GameMode::classic().setImageRange(manifest_->standardRange());
    GameMode::zen().setImageRange(manifest_->standardRange());
    GameMode::bonus().setImageRange(manifest_->bonusRange());
}

// Lookups ----------------------------------------------------------------------------

std::optional<std::string> Album::getImageID(int index) const
{
    if (index < 0 || index >= totalNumImages())
        return std::nullopt;
    return manifest_->imageIDs()[std::size_t(index)];
}

std::shared_ptr<display::Texture> Album::getThumbnail(const display::TextureAtlas* atlas, int index) const
{
    std::optional<std::string> id = getImageID(index);
    // Null without an atlas as well as for an index outside the album, so callers have one case to
    // check.
    return atlas && id ? atlas->texture(*id) : nullptr;
}

// Looks for the file under the current device profile. The version is not compared, so an image
// that is due for an update still counts as available.
bool Album::isImageAvailable(int index) const
{
    std::optional<std::string> id = getImageID(index);
    return id && FileSystem::exists(getLocalUrl(getImagePath(*id)));
}

std::shared_ptr<ImageData> Album::getImageData(int index) const
{
    if (!isImageAvailable(index))
        return nullptr;
    // The id can be used without a check, because isImageAvailable has just found one for this
    // index.
    return std::make_shared<ImageData>(getLocalUrl(getImagePath(*getImageID(index))));
}

ImageCredits Album::getImageCredits(int index) const
{
    // Here a missing manifest is a caller's mistake and throws, whereas getImageSafeXRatio answers
    // with a default.
    if (!manifest_)
        throw std::logic_error("Album not initialized!");
    // A JSON null that stands in for an origin or author the manifest does not give, so unknown
    // indices still get credits, with nothing in them.
    static const nlohmann::json none;
    const nlohmann::json* entry = nullptr;
    if (std::optional<std::string> id = getImageID(index))
        entry = manifest_->find("images/" + *id);
    const nlohmann::json* origin = entry ? JsonField::find(*entry, "origin") : nullptr;
    const nlohmann::json* author = entry ? JsonField::find(*entry, "author") : nullptr;
    // A portrait the album serves itself is named relative to the album's folder, so it
    // works on whatever server (host and port) the game is pointed at.
    nlohmann::json resolved = author && author->is_object() ? *author : none;
    std::string portrait = JsonField::text(resolved, "profile_image_url");
    // "people/a.png" becomes an address on the album server. A full web address contains a colon,
    // which isOwnPath refuses, so it is kept as it is. An absent portrait is refused too and adds
    // no member.
    if (isOwnPath(portrait))
        resolved["profile_image_url"] = getRemoteUrl(portrait);
    return ImageCredits(origin ? *origin : none, resolved);
}

bool Album::isOwnPath(std::string_view path)
{
    // Segments of letters, digits, "-", "_" and ".", none empty or starting with a dot:
    // never a scheme, a host, a parent folder or an absolute path.
    if (path.empty())
        return false;
    // "a/b.png" is checked as "a" and then "b.png" and passes. "/a", "a//b" and "a/" each contain
    // an empty segment and fail, as does "../a" for its leading dot.
    std::size_t start = 0;
    while (true) {
        std::size_t end = path.find('/', start);
        std::string_view segment = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        bool plain = !segment.empty() && segment.front() != '.' && std::all_of(segment.begin(), segment.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        });
        if (!plain)
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

double Album::getImageSafeXRatio(int index) const
{
    // Two defaults: 0.5 while no manifest is read, 0 for an index the manifest does not have.
    if (!manifest_)
        return 0.5;
    std::optional<std::string> id = getImageID(index);
    if (!id)
        return 0;
    return manifest_->safeXRatio(*id);
}

std::vector<int> Album::getRandomImageIndices(int count, std::optional<IndexRange> range, bool sorted) const
{
    IndexRange from = range.value_or(standardImageRange());
    // Keeps the loop finite. The indices drawn are all different, so asking for 5 from a range of
    // 3 would go on for good; this way it returns 3.
    count = std::min(count, from.length());
    std::vector<int> indices;
    // Draws again on a repeat. That is quick for a few out of many, but takes more and more draws
    // as count nears the length of the range.
    while (int(indices.size()) < count) {
        int index = Helpers::getRandomInt(from.startIndex(), from.endIndex());
        if (std::find(indices.begin(), indices.end(), index) == indices.end())
            indices.push_back(index);
    }
    if (sorted)
        std::sort(indices.begin(), indices.end());
    return indices;
}

// Versions ---------------------------------------------------------------------------

std::optional<std::string> Album::manifestVersion(std::string_view path) const
{
    return manifest_ ? manifest_->version(path) : std::nullopt;
}

// A member that is not a string counts as no version, the same as an absent one, so a damaged
// entry does not throw.
std::optional<std::string> Album::tableVersion(const nlohmann::json& table, const std::string& member)
{
    const nlohmann::json* version = JsonField::find(table, member);
    return version && version->is_string() ? std::optional(version->get<std::string>()) : std::nullopt;
}

// Returns a JSON object in each case, an empty one on failure, so callers can use contains and
// erase without checking the type.
nlohmann::json Album::readVersionsFile() const
{
    std::filesystem::path file = getLocalUrl(VERSIONS_FILE);
    if (!FileSystem::exists(file))
        return nlohmann::json::object();
    std::string text;
    try {
        text = IO::readTextFromFile(file);
    } catch (const platform::FileError& error) {
        Helpers::logWarning("Could not read versions file: " + std::string(error.what()));
        return nlohmann::json::object();
    }
    std::optional<nlohmann::json> table = platform::JsonInput::tryParse(text);
    if (!table || !table->is_object()) {
        Helpers::logWarning("Could not parse versions file: " + std::string(table ? "not an object" : "not JSON"));
        return nlohmann::json::object();
    }
    return std::move(*table);
}

void Album::setVersionInfo(const std::string& member, const std::optional<std::string>& version) const
{
    std::filesystem::path file = getLocalUrl(VERSIONS_FILE);
    try {
        // Reads the table afresh instead of writing versions_, so entries that others have set
        // since, such as "thumbs" during an image run, are kept.
        nlohmann::json table = FileSystem::exists(file) ? platform::JsonInput::parse(IO::readTextFromFile(file))
                                                        : nlohmann::json::object();
        // Throwing leaves the damaged file as it is; the catch below turns this into a warning, so
        // callers do not learn of the failure.
        if (!table.is_object())
            throw std::runtime_error("the versions file holds no JSON object");
        if (version)
            table[member] = *version;
        else
            table.erase(member);
        IO::writeTextToFile(file, table.dump());
    } catch (const std::exception& error) {
        Helpers::logWarning("Could not set version info: " + std::string(error.what()));
    }
}

// Image downloads --------------------------------------------------------------------

void Album::downloadImages(const std::vector<int>& indices)
{
    if (indices.empty())
        return;
    // New indices join at the end, without those already queued. For a queue of 4, 7 a request for
    // 7, 9 gives 4, 7, 9.
    if (queue_.empty()) {
        queue_ = indices;
    } else {
        for (int index : indices)
            if (std::find(queue_.begin(), queue_.end(), index) == queue_.end())
                queue_.push_back(index);
    }
    // Set for the whole run, also while a transfer or a retry delay is pending. A second call then
    // just lengthens the queue; calling downloadNextImage again would start a second transfer
    // beside the first.
    if (queueWorking_)
        return;
    queueWorking_ = true;
    // Read once for each run. From here on downloadNextImage changes this copy and the file
    // together.
    versions_ = readVersionsFile();
    downloadNextImage();
}

void Album::clearDownloadQueue()
{
    // Does not stop the transfer under way. When that succeeds, downloadNextImage finds the queue
    // empty and ends the run.
    queue_.clear();
}

// Passes over entries that need no download, starts one transfer and returns. The callbacks call
// it again, directly after success or after a delay, so images arrive one after another.
void Album::downloadNextImage()
{
    while (!queue_.empty()) {
        int index = queue_.front();
        queue_.erase(queue_.begin());
        std::optional<std::string> id = getImageID(index);
        if (!id)
            continue;
        std::optional<std::string> version = manifestVersion("images/" + *id + "/version");
        // With "2" in the table, "2" in the manifest skips the image and "3" fetches it. An image
        // not yet in the table differs from any version the manifest gives.
        if (tableVersion(versions_, *id) == version)
            continue;
        // A version in the table always describes the file beside it: it goes before the
        // file may be replaced. Otherwise a crash between the new file and its version
        // would leave the old version beside the new bytes, and a manifest that goes back
        // to that version (a rollback) would never fetch the image again.
        if (versions_.contains(*id)) {
            versions_.erase(*id);
            setVersionInfo(*id, std::nullopt);
        }
        downloadFile(
            getImagePath(*id),
            [this, id = *id, version] {
                Helpers::logInfo("Successfully downloaded image " + id);
                if (version)
                    versions_[id] = *version;
                else
                    versions_.erase(id);
                // The file is in place by now, so its version may be recorded. It is written
                // before the event goes out, so listeners find file and table in step.
                setVersionInfo(id, version);
                dispatchEventWith(IMAGE_DOWNLOADED, display::Bubbles::No, id);
                downloadNextImage();
            },
            [this, index](const std::string& message) {
                Helpers::logInfo("Image download failed. " + message);
                // The failed image goes to the back: with 7 and 9 still queued, a failed 4 gives
                // 7, 9, 4, and one bad file does not hold up the others.
                queue_.push_back(index);
                retryLater([this] { downloadNextImage(); });
            });
        return;
    }
    // Reached only with an empty queue; the next downloadImages starts a new run and reads the
    // table again.
    queueWorking_ = false;
    Helpers::logInfo("No more images to download.");
}

// Thumbnail atlas --------------------------------------------------------------------

void Album::loadThumbAtlas(AtlasCallback onComplete, ErrorCallback onError, double textureScale)
{
    // The manifest holds the atlas's version, which downloadThumbAtlas compares with the local
    // one.
    if (!manifest_)
        throw std::logic_error("Album must be initialized before downloading thumb atlas.");
    downloadThumbAtlas([this, onComplete, onError, textureScale](const std::optional<std::string>& error) {
        if (error) {
            if (onError)
                onError(*error);
            return;
        }
        // Quiet: a file that does not load shows only as the missing atlas.
        auto loader = std::make_shared<display::AssetManager>(platform::RunLoop::main());
        loader->addReader(std::make_shared<ImageDataFactory>());
        loader->enqueue(getLocalUrl(THUMB_TEXTURE_FILE), textureScale);
        loader->enqueue(getLocalUrl(THUMB_XML_FILE), textureScale);
        // The loader lives until it is done; a completion for a gone album is dropped.
        loader->loadQueue(
            [loader, done = lifetime_.guard([onComplete, onError](std::shared_ptr<display::TextureAtlas> atlas) {
                 if (atlas && onComplete)
                     onComplete(std::move(atlas));
                 else if (!atlas && onError)
                     onError("Could not create thumb texture atlas.");
             })]() mutable {
                // Taken before the loader is moved away below. If the files did not load this is
                // null, which done turns into the error.
                auto atlas = loader->getTextureAtlas(THUMB_ATLAS_NAME);
                // Not inside its own completion: the loader goes in the next turn.
                platform::RunLoop::main().post([gone = std::move(loader)] {});
                done(std::move(atlas));
            },
            {}, [](const std::string&, const std::string&) {});
    });
}

void Album::downloadThumbAtlas(std::function<void(const std::optional<std::string>&)> onEnd)
{
    // The pointer doubles as the mark of a running download: set means running, and later callers
    // join the list instead of fetching the same two files again.
    if (thumbWaiters_) {
        Helpers::logInfo("Thumb atlas download already in progress.");
        thumbWaiters_->push_back([onEnd](const std::optional<std::string>& error) {
            Helpers::logInfo("Thumb atlas download signal received.");
            onEnd(error);
        });
        return;
    }
    thumbWaiters_ = std::make_unique<std::vector<std::function<void(const std::optional<std::string>&)>>>();
    std::optional<std::string> version = manifestVersion("thumbs/version");
    auto bothPresent = [this] {
        return FileSystem::exists(getLocalUrl(THUMB_TEXTURE_FILE)) && FileSystem::exists(getLocalUrl(THUMB_XML_FILE));
    };
    // A local copy from disk; versions_ belongs to the image queue and may not have been read yet.
    nlohmann::json versions = readVersionsFile();
    // A matching version alone is not enough, since one of the two files may have gone from the
    // cache.
    if (tableVersion(versions, "thumbs") == version && bothPresent()) {
        Helpers::logInfo("Using existing local thumb atlas.");
        return endThumbDownload(onEnd, std::nullopt);
    }
    // As for an image: the atlas's version goes before its files may be replaced.
    if (versions.contains("thumbs"))
        setVersionInfo("thumbs", std::nullopt);
    struct Pair {
        int ended = 0;
        bool failed = false;
    };
    // The two transfers may end in either order, so both count in one shared state, which lives as
    // long as a callback holds it.
    auto pair = std::make_shared<Pair>();
    auto ended = [this, pair, version, onEnd, bothPresent](bool succeeded) {
        // A failure sticks. If the texture arrives and the XML fails, the first call returns with
        // a count of 1 and the second goes on with 2 and failed set.
        pair->failed |= !succeeded;
        if (++pair->ended < 2)
            return;
        if (!pair->failed) {
            Helpers::logInfo("Successfully downloaded thumb atlas.");
            setVersionInfo("thumbs", version);
            endThumbDownload(onEnd, std::nullopt);
        } else if (bothPresent()) {
            // No version is recorded here, since the files do not come from a complete download.
            Helpers::logInfo("Thumb atlas download failed. Continuing with old atlas.");
            endThumbDownload(onEnd, std::nullopt);
        } else {
            Helpers::logInfo("Thumb atlas download failed.");
            endThumbDownload(onEnd, "Thumb atlas download failed.");
        }
    };
    for (const char* file : {THUMB_TEXTURE_FILE, THUMB_XML_FILE})
        downloadFile(file, [ended] { ended(true); }, [ended](const std::string&) { ended(false); });
}

void Album::endThumbDownload(const std::function<void(const std::optional<std::string>&)>& onEnd,
                             const std::optional<std::string>& error)
{
    // Runs while thumbWaiters_ is still set, so a new request made inside onEnd joins the list and
    // is answered by the loop below.
    onEnd(error);
    // Moving the list out clears the mark before the waiters run. A waiter that asks again starts
    // a new download and does not add to the list being walked.
    auto waiters = std::move(thumbWaiters_);
    if (waiters)
        for (auto& waiter : *waiters)
            waiter(error);
}

} // namespace game
