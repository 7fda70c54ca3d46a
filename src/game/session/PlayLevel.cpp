/*
 * Runs one level from a stored request to a "complete" event. The constructor starts loadImage,
 * which goes straight to the image data or first waits for a download and then enters itself
 * again; the loaded data leads to startLevel, and the level's own events lead to finish. Until
 * startLevel and again after finish there is no level, so the methods called from outside check
 * for that. Screen dimming is off only while a level is being played.
 */
#include "game/session/PlayLevel.h"

#include "game/base/Helpers.h"
#include "game/data/Album.h"
#include "game/data/AlbumStats.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/data/ImageData.h"
#include "game/data/Player.h"
#include "game/level/Level.h"
#include "game/session/LevelPreparation.h"

namespace game {

namespace {
std::optional<PlayLevel::Request>& pending()
{
    static std::optional<PlayLevel::Request> request;
    return request;
}
} // namespace

void PlayLevel::request(const Request& request)
{
    pending() = request;
}

std::optional<PlayLevel::Request> PlayLevel::takeRequest()
{
    // Taking empties the slot, so a request is played once and a second take gets nothing.
    return std::exchange(pending(), std::nullopt);
}

PlayLevel::PlayLevel(const Request& request, Player& player, const display::Rectangle& safeArea)
    : request_(request), mode_(request.mode ? *request.mode : Config::gameMode()), player_(player), area_(safeArea)
{
    loadImage();
}

PlayLevel::~PlayLevel() = default;

void PlayLevel::setSafeArea(const display::Rectangle& safeArea)
{
    // Stored even without a level: one still loading is then built for the new size.
    area_ = safeArea;
    if (!level_)
        return;
    level_->setSize(area_.width, area_.height);
    placeLevel();
}

void PlayLevel::placeLevel()
{
    // Centred vertically, since the level may be lower than the area: with y 40, height 800 and a
    // level 610 high it lands at 40 + 95 = 135.
    level_->setPosition(area_.x, area_.y + (area_.height - level_->levelHeight()) / 2);
}

void PlayLevel::dispose()
{
    // Ends first, so that neither a load still on its way nor a "complete" already queued calls
    // back into the disposed view.
    lifetime_.end();
    downloads_.reset();
    levelListeners_.clear();
    if (loading_)
        loading_->dispose();
    Helpers::enableScreenDimming(true);
    Container::dispose();
}

void PlayLevel::loadImage()
{
    Album* album = player_.albumStore();
    int index = request_.imageIndex;
    if (!album || index < 0 || index >= album->totalNumImages()) {
        Helpers::logWarning("There is no image {0} to play in the album.", index);
        finish();
        return;
    }
    if (!album->isImageAvailable(index)) {
        Helpers::logInfo("Downloading image {0} to play it.", index);
        // Listens before the download is requested, so an early arrival is not missed. The event
        // may concern another image, hence the renewed check.
        downloads_ = album->addEventListener(Album::IMAGE_DOWNLOADED, [this, album, index](display::Event&) {
            if (album->isImageAvailable(index)) {
                downloads_.reset();
                loadImage();
            }
        });
        album->downloadImages({index});
        return;
    }
    loading_ = album->getImageData(index);
    // The exchange empties loading_ as the data passes to the level, so dispose no longer disposes
    // of it from here.
    loading_->load(lifetime_.guard([this] { startLevel(std::exchange(loading_, nullptr)); }));
}

void PlayLevel::startLevel(std::shared_ptr<ImageData> data)
{
    AlbumStats& stats = *player_.albumStats();
    level_ = LevelPreparation::build(area_.width, area_.height, request_.imageIndex, std::move(data), mode_, stats);
    placeLevel();
    addChild(level_);
    LevelPreparation::setUp(*level_, 0, mode_);
    // Attached before the start, so events sent during activation are heard too.
    listenToLevel();
    Helpers::enableScreenDimming(false);
    LevelPreparation::start(*level_, stats, player_.numGameOvers());
}

void PlayLevel::listenToLevel()
{
    Level& level = *level_;
    levelListeners_ += level.addEventListener(Level::RINGS_EARNED, [this](display::Event& e) {
        Helpers::logInfo("Level event ringsEarned: {0}", e.data().toInt());
        player_.albumStats()->addRings(e.data().toInt());
    });
    levelListeners_ += level.addEventListener(Level::SCORE_CHANGED, [](display::Event& e) {
        Helpers::logInfo("Level event scoreChanged: {0}", e.data().toInt());
    });
    levelListeners_ += level.addEventListener(Level::LEVEL_DECIDED, [this](display::Event& e) {
        bool won = e.data().toBool();
        const LevelResult& result = *level_->result();
        std::string entries;
        for (const ResultEntry& entry : result.entries())
            entries += (entries.empty() ? "" : ", ") + entry.description() + " " + std::to_string(entry.numRings());
        Helpers::logInfo("Level event levelDecided: {0} ({1} found, {2} by wildcard, {3} s with penalties): {4} {5}", won,
                         level_->numDiffsFoundUnaided(), level_->numWildcardsUsed(), level_->elapsedTime(),
                         result.motivationText(), entries);
        // Recorded and saved at the decision, not at completion, so the result counts even if the
        // view goes in between. Differences found by wildcard are passed separately from the
        // unaided ones.
        player_.albumStats()->endLevel(level_->imageIndex(), level_->numDiffsFoundUnaided(), level_->numWildcardsUsed(), won);
        player_.saveEventually();
    });
    levelListeners_ += level.addEventListener(Level::LEVEL_COMPLETE, [this](display::Event& e) {
        bool won = e.data().toBool();
        Helpers::logInfo("Level event levelComplete: {0}", won);
        std::string album = player_.album() ? player_.album()->name() : std::string();
        Helpers::logEvent("LevelComplete", nlohmann::json{{"mode", mode_.id()}, {"album", album}});
        if (!won)
            Helpers::logEvent("GameComplete", nlohmann::json{{"mode", mode_.id()}, {"level", level_->index() + 1}});
        // Must stay last: it empties level_, which the lines above still read.
        finish();
    });
}

void PlayLevel::advanceTime(double passedSeconds)
{
    if (level_)
        level_->advanceTime(passedSeconds);
}

// Also reached without a level, when the image index is out of range.
void PlayLevel::finish()
{
    levelListeners_.clear();
    if (level_) {
        // The level's event is still being dispatched: it goes once that is over.
        std::shared_ptr<Level> done = std::move(level_);
        // Hidden at once because it stays a child until the timeout, whose callback keeps the
        // level alive by itself.
        done->setVisible(false);
        platform::RunLoop::main().setTimeout(0, [done] { done->removeFromParent(display::Dispose::Yes); });
    }
    Helpers::enableScreenDimming(true);
    // Deferred because finish can run inside the constructor, before the owner has had a chance to
    // listen.
    platform::RunLoop::main().setTimeout(0, lifetime_.guard([this] { dispatchEventWith(display::Event::COMPLETE); }));
}

} // namespace game
