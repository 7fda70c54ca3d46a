#pragma once

#include "game/base/IndexRange.h"
#include "game/data/AlbumContent.h"
#include "game/data/AlbumManifest.h"
#include "game/data/Config.h"
#include "game/data/ImageCredits.h"
#include "platform/display/events/EventDispatcher.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/RunLoop.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace display {
class Texture;
class TextureAtlas;
}

// The content side of one album: its manifest (which images exist, in which order,
// with which version, credits and safe centre), a local store that mirrors the album
// server's files for this device's image dimension and texture format, the downloads
// of the image data files it is told to fetch, and the thumbnail atlas. Everything
// outside names an image by its index; IDs appear only in file names and the manifest.
// Which images the player owns is not its business (the album statistics know).
//
// The store lies in the game's cache directory, "albums/<name>/<dimension>/<format>/",
// beside the server's "/media/quibly/albums/<name>/<dimension>/<format>/": status.json,
// manifest.json, thumbs/thumbs.atf, thumbs/thumbs.xml, images/<ID>.atf, and the
// device's own versions.json (the version of each file downloaded).
//
// Hazards. Everything from the server is outside input: an image ID that is not
// letters, digits, "-" and "_" never becomes a path (the image is left out of the
// album with a warning), and a version is recorded only once its file is in place, so
// a download broken off at any byte leaves the previous file and version as they were
// and is fetched again on its next turn. Failed downloads retry after RETRY_DELAY on
// the run loop's clock, for as long as the album lives.
//
// Owned by the player, which sees it as its AlbumContent. Loop thread only; completions that arrive after the album is
// gone are dropped and its transfers stopped.

namespace game {

class ImageData;

class Album : public display::EventDispatcher, public AlbumContent {
public:
    // Raised after each image download, with the image ID as its data.
    static constexpr const char* IMAGE_DOWNLOADED = "imageDownloaded";
    // Seconds before a failed step is tried again: 1 until any album has read a
    // manifest, 30 from then on (class-wide).
    static inline double RETRY_DELAY = 1;

    static constexpr const char* STATUS_FILE = "status.json";
    static constexpr const char* MANIFEST_FILE = "manifest.json";
    static constexpr const char* VERSIONS_FILE = "versions.json";
    static constexpr const char* THUMB_TEXTURE_FILE = "thumbs/thumbs.atf";
    static constexpr const char* THUMB_XML_FILE = "thumbs/thumbs.xml";
    static constexpr const char* THUMB_ATLAS_NAME = "thumbs";

    using ManifestCallback = std::function<void(const nlohmann::json& manifest)>;
    using AtlasCallback = std::function<void(std::shared_ptr<display::TextureAtlas> atlas)>;
    using ErrorCallback = std::function<void(const std::string& message)>;

    explicit Album(std::string name = Config::DEFAULT_ALBUM_NAME);
    ~Album() override;

    // Brings the manifest up to date with the server and reads it; works offline on a
    // local copy. onComplete gets the manifest (at once when it was read before). A
    // call while an init runs waits for that one.
    void init(ManifestCallback onComplete, ErrorCallback onError) override;
    bool isInitialized() const override { return manifest_.has_value(); }

    const std::string& name() const override { return name_; }
    int totalNumImages() const override { return manifest_ ? int(manifest_->imageIDs().size()) : 0; }
    const IndexRange& standardImageRange() const override { return manifest_ ? manifest_->standardRange() : kNoRange; }
    const IndexRange& bonusImageRange() const override { return manifest_ ? manifest_->bonusRange() : kNoRange; }

    // None for an index outside the album.
    std::optional<std::string> getImageID(int index) const;
    // The image's thumbnail in an atlas of loadThumbAtlas; null without an atlas, or for
    // an image the album or the atlas does not have.
    std::shared_ptr<display::Texture> getThumbnail(const display::TextureAtlas* atlas, int index) const;
    // Whether the image's data file is in the local store.
    bool isImageAvailable(int index) const override;
    // A new, unloaded ImageData of the image's local file; null when it is not present.
    std::shared_ptr<ImageData> getImageData(int index) const;
    // Throws std::logic_error "Album not initialized!" before init has completed.
    // A portrait address relative to the album's folder ("portraits/ab12.png", as the
    // sample album's are) becomes the address of that file on the album server.
    ImageCredits getImageCredits(int index) const;
    // A relative path of plain segments (letters, digits, "-", "_", ".", none starting
    // with a dot), such as the album's own files have.
    static bool isOwnPath(std::string_view path);
    // The entry's safe_x_ratio (0 when it has none); 0.5 before init has completed.
    double getImageSafeXRatio(int index) const;
    // count distinct random indices of range (the standard range by default): all of
    // them when count exceeds its length. Sorted ascending, or in drawing order.
    std::vector<int> getRandomImageIndices(int count, std::optional<IndexRange> range = std::nullopt,
                                           bool sorted = true) const;

    // Queues images for download: a list given to an empty queue is taken as it is, and
    // added to a busy one without the indices it already holds.
    void downloadImages(const std::vector<int>& indices) override;
    // Empties the queue; a download in progress still completes.
    void clearDownloadQueue() override;
    const std::vector<int>& downloadQueue() const { return queue_; }

    // Brings the thumbnail atlas up to date and loads it, its regions named by image
    // IDs; textureScale is the asset scale of the game's textures. Throws
    // std::logic_error before init has completed.
    void loadThumbAtlas(AtlasCallback onComplete, ErrorCallback onError, double textureScale = 1);

    // The device's share of every album path: "<dimension>/<format>". The dimension
    // follows the stage height in device pixels, the format the render profile of the
    // GPU. Chosen once at start-up; until then 1024 and "etc2".
    static void chooseDeviceProfile(double stageHeightPixels, std::string_view renderProfile);
    static int imageDimension();
    static const std::string& textureFormat();
    static int imageDimensionFor(double stageHeightPixels);
    static std::string textureFormatFor(std::string_view renderProfile, bool iOS);
    // RETRY_DELAY and the device profile as at start (tests).
    static void resetClassState();

    // Where the album's files lie: relative paths are "<dimension>/<format>/<own path>".
    std::string resolvePath(std::string_view ownPath) const;
    std::string getRemoteUrl(std::string_view ownPath) const;
    std::filesystem::path getLocalUrl(std::string_view ownPath) const;
    std::filesystem::path getBasePath() const;
    static std::string getImagePath(std::string_view imageID);

private:
    enum class StatusCheck { Failed, Unchanged, Changed };

    // serverStatus: the server's answer, written once the manifest it describes is in
    // place (none: the status stays away until a start fetches both).
    void downloadStatus(std::function<void(StatusCheck result, const std::string& serverStatus)> onResult);
    std::string getLocalVersion() const;
    void downloadManifest(ManifestCallback onComplete, ErrorCallback onError, std::optional<std::string> serverStatus = {});
    void readManifest(ManifestCallback onComplete, ErrorCallback onError);
    // Throws std::runtime_error for a manifest that is no object or lacks an ID list.
    void useManifest(nlohmann::json manifest);

    void downloadNextImage();
    void downloadThumbAtlas(std::function<void(const std::optional<std::string>& error)> onEnd);
    void endThumbDownload(const std::function<void(const std::optional<std::string>&)>& onEnd,
                          const std::optional<std::string>& error);

    nlohmann::json readVersionsFile() const;
    void setVersionInfo(const std::string& member, const std::optional<std::string>& version) const;
    std::optional<std::string> manifestVersion(std::string_view path) const;
    static std::optional<std::string> tableVersion(const nlohmann::json& table, const std::string& member);

    void retryLater(std::function<void()> step);
    void downloadFile(std::string_view ownPath, std::function<void()> onComplete, std::function<void(const std::string&)> onError);

    static constexpr IndexRange kNoRange{};

    std::string name_;
    std::optional<AlbumManifest> manifest_;
    struct InitWaiter {
        ManifestCallback onComplete;
        ErrorCallback onError;
    };
    // Not empty while an init runs.
    std::vector<InitWaiter> initWaiters_;
    std::vector<platform::TimerId> retryTimers_;
    std::vector<int> queue_;
    bool queueWorking_ = false;
    nlohmann::json versions_;  // the versions table of the working run
    // Present while a thumbnail download runs: the requests that wait for it.
    std::unique_ptr<std::vector<std::function<void(const std::optional<std::string>&)>>> thumbWaiters_;
    platform::Lifetime lifetime_;
};

} // namespace game
