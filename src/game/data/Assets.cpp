/*
 * Keeps the asset store, the sound board and the dispatcher for restored textures in one
 * process-wide state shared by the static methods. useSound and useDecodedPicture leave their
 * objects there, and the first loadBasicAssets creates the manager and gives it their readers.
 * When the basic queue is done, onBasicAssetsLoaded adds grids and the outline font before the
 * caller's completion runs. Lookups and sound calls check for a missing manager or board, so
 * before loading they give null, a stock texture or silence.
 */
#include "game/data/Assets.h"

#include "game/base/Helpers.h"
#include "game/data/Config.h"
#include "game/data/SoundBoard.h"
#include "platform/display/assets/StandardAssetReaders.h"
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/runtime/RunLoop.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace game {

namespace {

constexpr const char* kTexturesRestored = "texturesRestored";
constexpr const char* kUbuntuTTF = "Ubuntu-TTF";

// basicLoadStarted tells that the basic load has begun, not that it has finished. decodedPicture
// is held only until the manager is created, and restored is independent of the manager, so
// listeners can register before any load.
struct State {
    std::unique_ptr<display::AssetManager> manager;
    std::unique_ptr<SoundBoard> sound;
    double defaultScale = 1;
    bool basicLoadStarted = false;
    std::shared_ptr<display::AssetReader> decodedPicture;
    display::EventDispatcher restored;
};

// Built on the first call, so it does not depend on the order in which static objects of different
// source files are initialized.
State& S()
{
    static State state;
    return state;
}

std::filesystem::path assetPath(const std::string& folder)
{
    return platform::Directories::application() / "assets" / folder;
}

} // namespace

void Assets::useSound(platform::SoundEffectPlayer& effects, platform::MusicMixer& mixer, display::Juggler& mainClock)
{
    S().sound = std::make_unique<SoundBoard>(effects, mixer, mainClock);
}

void Assets::logFailure(const std::string& name, const std::string& message)
{
    Helpers::logError(LOAD_ERROR, "Could not load asset {0}: {1}", name, message);
}

void Assets::useDecodedPicture(platform::Bytes encoded, std::shared_ptr<display::Texture> texture)
{
    S().decodedPicture = display::decodedImageReader(std::move(encoded), std::move(texture));
}

void Assets::loadBasicAssets(double assetScale, std::function<void()> onComplete, std::function<void(double)> onProgress)
{
    State& s = S();
    // The readers are registered only when the manager is created, ahead of the queued folders; a
    // sound board or decoded picture supplied later is not picked up by another basic load. Such a
    // load also leaves the default scale as it is.
    if (!s.manager) {
        s.manager = std::make_unique<display::AssetManager>(platform::RunLoop::main());
        s.defaultScale = assetScale;
        if (s.sound)
            s.manager->addReader(s.sound->musicReader());
        if (s.decodedPicture)
            s.manager->addReader(std::move(s.decodedPicture));
    }
    s.basicLoadStarted = true;
    s.manager->enqueue(assetPath("audio/music"));
    s.manager->enqueue(assetPath("fonts/bmp"));
    s.manager->enqueue(assetPath("textures/any"));
    s.manager->enqueue(assetPath(Helpers::format("textures/{0}x", assetScale)), assetScale);
    s.manager->loadQueue(
        [onComplete] {
            onBasicAssetsLoaded();
            if (onComplete)
                onComplete();
        },
        std::move(onProgress), logFailure);
}

void Assets::onBasicAssetsLoaded()
{
    display::AssetManager& manager = *S().manager;
    // The grids are the catalog's, in the textures' points, so they hold at every scale.
    std::filesystem::path catalogFile = platform::Directories::application() / "assets/catalog.json";
    // A missing or malformed catalog is logged and does not stop the load: grids set up to that
    // point stay, and the outline font below is still made.
    try {
        nlohmann::json catalog = nlohmann::json::parse(platform::FileSystem::readTextFile(catalogFile));
        for (const auto& [name, entry] : catalog.at("textures").items()) {
            // The entry is const, and operator[] on const JSON requires the key to exist, so
            // contains has to be asked first.
            const nlohmann::json* grid = entry.contains("scale9") ? &entry["scale9"] : nullptr;
            auto texture = manager.getTexture(name);
            // Entries without a grid, without a loaded texture or with other than four members are
            // passed over silently. A member that is not a number throws in get and ends the whole
            // loop.
            if (!grid || !texture || !grid->is_array() || grid->size() != 4)
                continue;
            texture->setScale9Grid(display::Rectangle((*grid)[0].get<double>(), (*grid)[1].get<double>(),
                                                      (*grid)[2].get<double>(), (*grid)[3].get<double>()));
        }
    } catch (const std::exception& e) {
        logFailure("catalog", e.what());
    }
    auto light = manager.getFont(Config::FONT_LIGHT), bold = manager.getFont(Config::FONT_BOLD);
    // The outline font needs both faces; with either missing it is not registered, and
    // getBitmapFont gives null for its name.
    if (light && bold) {
        auto outline = std::make_shared<display::Font>(kUbuntuTTF, light->regularFace(), bold->regularFace());
        manager.addFont(kUbuntuTTF, outline);
    }
}

void Assets::loadSupplementAssets(std::function<void()> onComplete)
{
    State& s = S();
    // The flag is set only after the manager has been created and both are cleared together in
    // reset, so past this check the manager can be used without a test.
    if (!s.basicLoadStarted)
        throw std::logic_error("Must load initial assets first");
    s.manager->enqueue(assetPath("particle-systems"));
    s.manager->loadQueue(
        [onComplete] {
            if (onComplete)
                onComplete();
        },
        {}, logFailure);
}

std::shared_ptr<display::Texture> Assets::getTexture(std::string_view name)
{
    return S().manager ? S().manager->getTexture(name) : nullptr;
}

std::shared_ptr<const pugi::xml_document> Assets::getXml(std::string_view name)
{
    return S().manager ? S().manager->getXml(name) : nullptr;
}

std::shared_ptr<display::Font> Assets::getBitmapFont(std::string_view name)
{
    return S().manager ? S().manager->getFont(name) : nullptr;
}

std::shared_ptr<display::ParticleSystem> Assets::createParticleSystem(std::string_view name)
{
    const nlohmann::json* config = S().manager ? S().manager->getObject(name) : nullptr;
    auto texture = getTexture(name);
    // Configuration and texture are looked up under the same name. When both are missing, the
    // message names the configuration.
    if (!config || !texture) {
        logFailure(std::string(name), config ? "no particle texture" : "no particle configuration");
        return nullptr;
    }
    // Errors thrown while reading the configuration or building the emitter become a log entry and
    // null, so callers have one failure case to test for.
    try {
        return std::make_shared<display::ParticleSystem>(display::ParticleConfig::fromJson(*config), texture);
    } catch (const std::exception& e) {
        logFailure(std::string(name), e.what());
        return nullptr;
    }
}

// Never depends on the load having succeeded: the stock texture stands in when the named one is
// not there.
std::shared_ptr<display::Texture> Assets::getWhiteTexture()
{
    auto texture = getTexture("white");
    return texture ? texture : display::Texture::white();
}

std::shared_ptr<display::Texture> Assets::getTransparentTexture()
{
    auto texture = getTexture("transparent");
    return texture ? texture : display::Texture::transparent();
}

display::ListenerHandle Assets::addTexturesRestoredEventListener(std::function<void()> listener)
{
    return S().restored.addEventListener(kTexturesRestored, [listener](display::Event&) { listener(); });
}

void Assets::notifyTexturesRestored()
{
    S().restored.dispatchEventWith(kTexturesRestored);
}

void Assets::playMusic(double fadeTime)
{
    if (S().sound)
        S().sound->playMusic(fadeTime);
}

void Assets::pauseMusic(double fadeTime)
{
    if (S().sound)
        S().sound->pauseMusic(fadeTime);
}

// Without a sound board onStart is dropped uncalled, so nothing essential may wait for it.
void Assets::playSound(const std::string& name, std::function<void(platform::StreamId)> onStart)
{
    if (S().sound)
        S().sound->playSound(name, std::move(onStart));
}

void Assets::stopSound(platform::StreamId stream)
{
    // Zero is what onStart reports when no stream could start, so a caller may pass on what it got
    // without testing it.
    if (S().sound && stream != 0)
        S().sound->stopSound(stream);
}

void Assets::playTriumphSound()
{
    if (S().sound)
        S().sound->playTriumphSound();
}

SoundBoard* Assets::soundBoard()
{
    return S().sound.get();
}

double Assets::defaultScale()
{
    return S().defaultScale;
}

// A value set before the first basic load is overwritten by it; one set afterwards stays until
// reset.
void Assets::setDefaultScale(double scale)
{
    S().defaultScale = scale;
}

display::AssetManager* Assets::manager()
{
    return S().manager.get();
}

// Pointers obtained from manager and soundBoard are invalid after this. The manager goes before
// the board whose music reader it was given, and clearing the flag makes loadSupplementAssets
// throw again until a new basic load.
void Assets::reset()
{
    State& s = S();
    s.manager.reset();
    s.sound.reset();
    s.defaultScale = 1;
    s.basicLoadStarted = false;
    s.decodedPicture.reset();
    s.restored.removeEventListeners();
}

} // namespace game
