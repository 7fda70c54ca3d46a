/*
 * Ties a player's identity to an album and to the statistics kept for that player. Activation
 * waits for both halves to be initialised before it hands out initial images, since the choice
 * needs the album's range as well as the images already owned. A change of player first prepares
 * the new statistics and only then replaces the ID, so the two stay matched while the work runs.
 * Asynchronous answers that use the player are wrapped by lifetime_.
 */
#include "game/data/Player.h"

#include "game/base/Helpers.h"
#include "game/base/JsonField.h"
#include "game/base/Random.h"
#include "game/data/Album.h"
#include "game/data/Config.h"
#include "game/data/GameKit.h"

#include <algorithm>
#include <cassert>

namespace game {

namespace {

std::unique_ptr<AlbumContent> makeAlbumStore(const std::string& albumName)
{
    return std::make_unique<Album>(albumName);
}

} // namespace

// The static is built on the first call, so the factory is ready whenever another static asks for
// it.
Player::AlbumFactory& Player::albumFactory()
{
    static AlbumFactory factory = makeAlbumStore;
    return factory;
}

void Player::setAlbumFactory(AlbumFactory factory)
{
    albumFactory() = factory ? std::move(factory) : makeAlbumStore;
}

void Player::logIn(std::function<void(std::unique_ptr<Player>, const std::optional<std::string>&)> onComplete)
{
    // A Player is made even when error is set; it then carries whatever ID and name authenticate
    // passed along.
    GameKit::authenticate([onComplete](const std::string& id, const std::string& name, const std::optional<std::string>& error) {
        if (onComplete)
            onComplete(std::make_unique<Player>(id, name), error);
    });
}

std::unique_ptr<AlbumContent> Player::prepareAlbum(const std::string& albumName)
{
    std::unique_ptr<AlbumContent> album = albumFactory()(albumName);
    // Nobody waits yet: the activation joins this init, or starts again after a failure.
    album->init([](const nlohmann::json&) {}, [](const std::string&) {});
    return album;
}

Player::Player(std::string id, std::string name) : id_(std::move(id)), name_(std::move(name)) {}

void Player::useAlbum(std::unique_ptr<AlbumContent> album)
{
    album_ = std::move(album);
}

Album* Player::albumStore() const
{
    return dynamic_cast<Album*>(album_.get());
}

bool Player::isGuest() const
{
    return id_ == GameKit::GUEST_PLAYER_ID;
}

void Player::setAlbumStats(std::unique_ptr<AlbumStats> stats)
{
    assert(stats && "AlbumStats must not be null");
    if (!stats)
        return;
    // The group is emptied while the old statistics still exist, because the assignment below
    // destroys them.
    statsListeners_.clear();
    albumStats_ = std::move(stats);
    // Listeners register with the player, not with the statistics, so the event is sent out again
    // under the same type and with the same data. Each lambda copies its type pointer, as the loop
    // variable is gone when the event comes.
    for (const char* type : {AlbumStats::CHANGED_NUM_RINGS, AlbumStats::CHANGED_NUM_IMAGES}) {
        statsListeners_ += albumStats_->addEventListener(
            type, [this, type](display::Event& event) { dispatchEventWith(type, display::Bubbles::No, event.data()); });
    }
}

void Player::activateAlbum(const std::string& albumName, std::function<void()> onComplete, ErrorCallback onError)
{
    // An album handed over by useAlbum is kept if its name matches; otherwise it is replaced here.
    if (!album_ || album_->name() != albumName)
        album_ = albumFactory()(albumName);
    if (!albumStats_ || albumStats_->name() != albumName)
        setAlbumStats(std::make_unique<AlbumStats>(albumName, id_, Config::deviceID()));

    // Counts down the answers of album and statistics, which may come in either order. With
    // pending at 2, the first answer leaves 1 and returns; the second leaves 0 and reports the
    // result. It is shared because the callbacks outlive this call.
    struct Halves {
        int pending = 2;
        std::vector<std::string> errors;
    };
    auto halves = std::make_shared<Halves>();
    auto answered = [this, halves, onComplete, onError](const std::optional<std::string>& error) {
        if (error)
            halves->errors.push_back(*error);
        if (--halves->pending > 0)
            return;
        if (halves->errors.empty()) {
            addInitialImagesIfRequired();
            if (onComplete)
                onComplete();
            return;
        }
        std::string errors;
        for (const std::string& text : halves->errors)
            errors += (errors.empty() ? "" : " - and - ") + text;
        if (onError)
            onError(errors);
    };
    // A half that is ready answers at once. If both are, onComplete runs before activateAlbum
    // returns.
    if (album_->isInitialized())
        answered(std::nullopt);
    else
        album_->init(lifetime_.guard([answered](const nlohmann::json&) { answered(std::nullopt); }),
                     lifetime_.guard([answered](const std::string& error) { answered(error); }));
    // The init of the statistics takes no error callback, so an error text can come only from the
    // album.
    if (albumStats_->isInitialized())
        answered(std::nullopt);
    else
        albumStats_->init(lifetime_.guard([answered] { answered(std::nullopt); }));
}

void Player::addInitialImagesIfRequired()
{
    // Someone who owns part of the initial number gets just the rest, and someone who owns that
    // many or more gets nothing, so this can be called again after each activation, reset or
    // change.
    int missing = Config::NUM_INITIAL_IMAGES - albumStats_->numOwnedImages();
    if (missing <= 0 || !album_)
        return;
    // The generator is made anew for each call, so the choice does not depend on earlier draws.
    // id_ must already be the right player's.
    Random random = Random::fromString(id_);
    std::vector<int> images = albumStats_->getRandomMissingImageIndices(missing, album_->standardImageRange(),
                                                                        AlbumStats::Order::Ascending, &random);
    // An empty acquisition would still count as the player's initial set.
    if (images.empty())
        return;
    albumStats_->acquireImages(0, images);
    albumStats_->saveEventually();
}

void Player::changeTo(const std::string& playerID, const std::string& name, std::function<void()> onComplete,
                      ErrorCallback onError)
{
    // The name changes at once, whereas id_ waits until the new player's data is ready.
    name_ = name;
    // For the same player, or before the first activation, there are no statistics to exchange. A
    // later activateAlbum creates them with the id_ set here.
    if (playerID == id_ || !albumStats_) {
        if (playerID != id_)
            id_ = playerID;
        if (onComplete)
            onComplete();
        return;
    }
    std::string albumName = albumStats_->name();
    std::string deviceID = albumStats_->deviceID();
    if (isGuest()) {
        // A player with data cached on this device continues with that data, and the guest's
        // statistics are not carried over.
        if (AlbumStats::hasCachedData(playerID)) {
            // A std::function must be copyable and a captured unique_ptr is not, hence the shared
            // holder. It keeps the new statistics alive during init, and the callback then moves
            // them out.
            auto stats = std::make_shared<std::unique_ptr<AlbumStats>>(std::make_unique<AlbumStats>(albumName, playerID, deviceID));
            AlbumStats* initialising = stats->get();
            initialising->init(lifetime_.guard([this, playerID, stats, onComplete] {
                finishGuestChange(playerID, std::move(*stats), onComplete);
            }));
            return;
        }
        // The guest's own statistics become the player's: saved under the new name, then
        // read again with the player's other devices.
        albumStats_->migrateGuest(
            playerID,
            lifetime_.guard([this, playerID, onComplete] {
                // The null statistics tell finishGuestChange that albumStats_ already holds the
                // player's data.
                albumStats_->init(lifetime_.guard([this, playerID, onComplete] { finishGuestChange(playerID, nullptr, onComplete); }));
            }),
            lifetime_.guard([onError](const std::string& error) {
                // id_ is still the guest's at this point.
                if (onError)
                    onError(error);
            }));
        return;
    }
    // The old statistics stay in use until the new ones are initialised.
    auto stats = std::make_shared<std::unique_ptr<AlbumStats>>(std::make_unique<AlbumStats>(albumName, playerID, deviceID));
    AlbumStats* initialising = stats->get();
    initialising->init(lifetime_.guard([this, playerID, stats, onComplete] {
        // Set before the initial images are chosen, because id_ seeds their generator.
        id_ = playerID;
        setAlbumStats(std::move(*stats));
        addInitialImagesIfRequired();
        if (onComplete)
            onComplete();
    }));
}

void Player::finishGuestChange(const std::string& playerID, std::unique_ptr<AlbumStats> stats, std::function<void()> onComplete)
{
    // Reached only after the player's statistics are initialised, so the guest's files are not
    // deleted before there is something to replace them.
    AlbumStats::deleteCache(GameKit::GUEST_PLAYER_ID);
    Helpers::logInfo("Deleted guest cache.");
    id_ = playerID;
    if (stats)
        setAlbumStats(std::move(stats));
    if (onComplete)
        onComplete();
}

// Needs the statistics, so activateAlbum must have been called before, as for save, saveEventually
// and refreshEventually. The initial images are topped up after a failure too, counted from what
// is owned by then.
void Player::reset(std::function<void()> onComplete, ErrorCallback onError)
{
    albumStats_->resetAllData(lifetime_.guard([this, onComplete] {
                                  addInitialImagesIfRequired();
                                  if (onComplete)
                                      onComplete();
                              }),
                              lifetime_.guard([this, onError](const std::string& error) {
                                  addInitialImagesIfRequired();
                                  if (onError)
                                      onError(error);
                              }));
}

void Player::save(std::function<void()> onComplete, ErrorCallback onError)
{
    albumStats_->save(std::move(onComplete), std::move(onError));
}

void Player::saveEventually()
{
    albumStats_->saveEventually();
}

void Player::refreshEventually()
{
    albumStats_->refreshEventually();
}

int Player::numMissingStandardImages() const
{
    if (!album_ || !albumStats_)
        return 0;
    // With a range of 100 images, 97 owned give 3 missing; 103 owned would give -3 and are
    // reported as 0.
    return std::max(0, album_->standardImageRange().length() - albumStats_->numOwnedImages());
}

// The sum is formed as a double because two clamped values may not fit an int together: 2147483647
// twice is 4294967294, which toInt32 then limits.
int Player::numGameOvers() const
{
    if (!album_ || !albumStats_)
        return 0;
    // Each range's sum is clamped to an int already; so is their total.
    return JsonField::toInt32(double(albumStats_->getNumGameOvers(album_->standardImageRange())) +
                              albumStats_->getNumGameOvers(album_->bonusImageRange()));
}

} // namespace game
