/*
 * Turns queued paths into a flat list of files, has a worker read them, and keeps the results in
 * one map per kind of asset. loadQueue picks a reader for each file and starts a job; the job
 * returns a store function that is posted back to the loop and fills the maps through the add
 * methods. Since the maps and counters are touched on the loop thread, they need no lock. When the
 * last file is counted, finish builds the atlases, which need both their XML and their image, and
 * then calls onComplete. Callbacks go through lifetime_, so they fall away with the manager.
 */
#include "platform/display/assets/AssetManager.h"

#include "platform/display/assets/StandardAssetReaders.h"
#include "platform/runtime/Log.h"

#include <algorithm>
#include <cassert>
#include <cctype>

namespace display {

namespace {
// "Hero.PNG" gives "png", and a name without an extension gives an empty string. The cast is
// needed because tolower is undefined for negative char values.
std::string lowerExtension(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    if (!ext.empty() && ext[0] == '.')
        ext.erase(0, 1);
    for (auto& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool isHidden(const std::filesystem::path& path)
{
    std::string name = path.filename().string();
    return name.empty() || name[0] == '.';
}
} // namespace

AssetManager::AssetManager(platform::RunLoop& loop, std::shared_ptr<platform::WorkerThread> worker)
    : loop_(loop), readers_(standardAssetReaders()), worker_(std::move(worker))
{
}

AssetManager::~AssetManager()
{
    // Completions still coming are dropped; the worker finishes its reads and stops.
    lifetime_.end();
}

void AssetManager::enqueue(const std::filesystem::path& fileOrFolder, double textureScale)
{
    // The disk is not looked at until loadQueue. Paths added during a load wait for the next one.
    queue_.push_back({fileOrFolder, textureScale});
}

void AssetManager::addReader(std::shared_ptr<AssetReader> reader)
{
    // loadQueue takes the first reader that accepts a file, so the front place lets this one
    // override the others. Files already handed to the worker keep their reader.
    readers_.insert(readers_.begin(), std::move(reader));
}

// Uses the error-code forms of the directory calls, so a folder that can't be walked further
// yields what was found up to then instead of throwing.
void AssetManager::expand(const Queued& item, std::vector<AssetFile>& out) const
{
    std::error_code ec;
    std::vector<std::filesystem::path> paths;
    if (std::filesystem::is_directory(item.path, ec)) {
        for (auto it = std::filesystem::recursive_directory_iterator(item.path, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (isHidden(it->path())) {
                // Skipping the entry alone would still list its contents: in ".cache/a.png" the
                // file's own name is not hidden.
                if (it->is_directory(ec))
                    it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file(ec))
                paths.push_back(it->path());
        }
        // Directory order is unspecified. Sorting fixes which of two files with the same name is
        // stored last and so wins.
        std::sort(paths.begin(), paths.end());
    } else {
        // A path that does not exist lands here too and still counts as one file of the load. The
        // hidden check does not apply to a file queued by itself.
        paths.push_back(item.path);
    }
    // "ui/Button.PNG" becomes name "Button" with extension "png"; the folder is not part of the
    // name, so equal names in different folders collide.
    for (auto& p : paths)
        out.push_back({p, p.stem().string(), lowerExtension(p), item.scale});
}

void AssetManager::log(const std::string& line) const
{
    platform::Log::write(line);
}

void AssetManager::loadQueue(Complete onComplete, Progress onProgress, Error onError)
{
    assert(!loading_ && "AssetManager::loadQueue: already loading");
    // The second call's callbacks are dropped and the queue is left as it is.
    if (loading_)
        return;
    loading_ = true;
    onComplete_ = std::move(onComplete);
    onProgress_ = std::move(onProgress);
    onError_ = std::move(onError);
    files_.clear();
    for (auto& item : queue_)
        expand(item, files_);
    queue_.clear();
    // Tested after expansion, so a queue of empty folders also ends here. loading_ stays true
    // until the timeout runs finish().
    if (files_.empty()) {
        loop_.setTimeout(0, lifetime_.guard([this] { finish(); }));
        return;
    }
    if (!worker_)
        worker_ = std::make_shared<platform::WorkerThread>();

    // Shared by the completions of this load. They run on the loop thread, so a plain counter is
    // enough.
    auto done = std::make_shared<std::size_t>(0);
    for (std::size_t i = 0; i < files_.size(); ++i) {
        // A copy, because the job outlives this loop and the worker must not read files_.
        const AssetFile file = files_[i];
        std::shared_ptr<AssetReader> reader;
        for (auto& r : readers_)
            if (r->canRead(file)) {
                reader = r;
                break;
            }
        // Runs on the loop thread, once for each file read. An empty error means the read worked;
        // a store that throws is reported just like a failed read.
        auto stored = lifetime_.guard([this, file, done](AssetReader::Store store, std::string error) {
            if (error.empty()) {
                try {
                    store(*this);
                    if (verbose_)
                        log("[Info] Loaded asset " + file.name);
                } catch (const std::exception& e) {
                    error = e.what();
                }
            }
            if (!error.empty()) {
                if (onError_)
                    onError_(file.name, error);
                else
                    log("[Warning] Could not load asset " + file.name + ": " + error);
            }
            // Failed files count as well, otherwise one bad file would keep the load from ending.
            // The third of four files reports 0.75.
            ++*done;
            if (onProgress_)
                onProgress_(double(*done) / double(files_.size()));
            if (*done == files_.size())
                finish();
        });
        // Parts are stored without being counted; progress moves with the file's own completion.
        auto partStored = lifetime_.guard([this](AssetReader::Store part) { part(*this); });
        worker_->run([file, reader, stored, partStored, alive = lifetime_.watch(), token = loop_.beginIo()]() mutable {
            // Checked when the job starts, which is what spares the reading of files still waiting
            // in the worker's queue.
            if (alive.expired())
                return;  // the manager is gone: nobody wants the file any more
            // Holds references to the job's own token and callback, so a reader may call it during
            // readInParts but must not keep it. Each part posts a copy of the token, as the
            // original is still needed for the completion.
            AssetReader::Part part = [&token, &partStored](AssetReader::Store store) {
                token.post([token, partStored, store = std::move(store)]() mutable { partStored(std::move(store)); });
            };
            AssetReader::Store store;
            std::string error;
            // Failures travel to the loop thread as text instead of escaping into the worker.
            try {
                store = reader->readInParts(file, part);
            } catch (const std::exception& e) {
                error = e.what();
                // An exception with an empty message would otherwise pass for success.
                if (error.empty())
                    error = "unknown failure";
            }
            // The token travels with the completion: the worker keeps no copy that
            // could hold the virtual clock after the completion ran.
            platform::RunLoop::IoToken done = std::move(token);
            done.post([stored, store = std::move(store), error = std::move(error), done]() mutable {
                stored(std::move(store), std::move(error));
            });
        });
    }
}

void AssetManager::finish()
{
    // Comes first, while onError_ is still set to receive atlas failures.
    resolveAtlases();
    loading_ = false;
    // The callback is moved out and the state cleared before it is called, so it can start another
    // loadQueue without having the new callbacks wiped afterwards.
    auto complete = std::move(onComplete_);
    onComplete_ = nullptr;
    onProgress_ = nullptr;
    onError_ = nullptr;
    if (complete)
        complete();
}

// Waits for the end of the load because an atlas XML may be stored before its image. It walks this
// load's files, but the image may come from an earlier load.
void AssetManager::resolveAtlases()
{
    for (auto& file : files_) {
        auto it = xmls_.find(file.name);
        // The extension is tested because names are shared: "ui.png" would also find the XML of
        // "ui.xml" and build the atlas twice.
        if (file.extension != "xml" || it == xmls_.end() || !it->second->child("TextureAtlas"))
            continue;
        const pugi::xml_document& xml = *it->second;
        try {
            // Reduced to an asset name: "sheets/ui.png" is looked up as "ui".
            std::string image = std::filesystem::path(TextureAtlas::imagePath(xml)).stem().string();
            auto texture = textures_.find(image);
            // Thrown to reach the handler below, which reports it like a broken atlas and goes on
            // with the next file.
            if (texture == textures_.end())
                throw std::runtime_error("its image '" + image + "' is not loaded");
            addTextureAtlas(file.name, std::make_shared<TextureAtlas>(texture->second, xml));
        } catch (const std::exception& e) {
            if (onError_)
                onError_(file.name, e.what());
            else
                log("[Warning] Could not load asset " + file.name + ": " + e.what());
        }
    }
    files_.clear();
}

std::shared_ptr<Texture> AssetManager::getTexture(std::string_view name) const
{
    if (auto it = textures_.find(name); it != textures_.end())
        return it->second;
    // Atlases are searched in order of their names, so the first one holding the region wins.
    // Whole textures come before regions, and the built-in ones come last.
    for (auto& [atlasName, atlas] : atlases_)
        if (auto texture = atlas->texture(name))
            return texture;
    if (name == "white")
        return Texture::white();
    if (name == "transparent")
        return Texture::transparent();
    return nullptr;
}

std::vector<std::string> AssetManager::getTextureNames(std::string_view prefix) const
{
    std::vector<std::string> names;
    for (auto& [name, texture] : textures_)
        if (name.starts_with(prefix))
            names.push_back(name);
    for (auto& [atlasName, atlas] : atlases_)
        for (auto& name : atlas->names(prefix))
            names.push_back(name);
    // A texture and a region may share a name; sorting brings equal names together for unique().
    // The order is by characters, so "walk10" comes before "walk2" and frame numbers need leading
    // zeros.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::shared_ptr<Texture>> AssetManager::getTextures(std::string_view prefix) const
{
    std::vector<std::shared_ptr<Texture>> out;
    // Goes through getTexture, so a shared name yields one texture, chosen by the same precedence.
    for (auto& name : getTextureNames(prefix))
        out.push_back(getTexture(name));
    return out;
}

std::shared_ptr<TextureAtlas> AssetManager::getTextureAtlas(std::string_view name) const
{
    auto it = atlases_.find(name);
    return it == atlases_.end() ? nullptr : it->second;
}

std::shared_ptr<const pugi::xml_document> AssetManager::getXml(std::string_view name) const
{
    auto it = xmls_.find(name);
    return it == xmls_.end() ? nullptr : it->second;
}

const nlohmann::json* AssetManager::getObject(std::string_view name) const
{
    auto it = objects_.find(name);
    // Points into the map: adding other names leaves it valid, storing the same name again changes
    // what it points to, and purge() makes it dangle. getByteArray works alike.
    return it == objects_.end() ? nullptr : &it->second;
}

std::shared_ptr<Font> AssetManager::getFont(std::string_view name) const
{
    auto it = fonts_.find(name);
    return it == fonts_.end() ? nullptr : it->second;
}

std::optional<std::filesystem::path> AssetManager::getSoundPath(std::string_view name) const
{
    auto it = sounds_.find(name);
    if (it == sounds_.end())
        return std::nullopt;
    return it->second;
}

const platform::Bytes* AssetManager::getByteArray(std::string_view name) const
{
    auto it = bytes_.find(name);
    return it == bytes_.end() ? nullptr : &it->second;
}

void AssetManager::addTexture(const std::string& name, std::shared_ptr<Texture> texture)
{
    // Replaces the manager's reference; whoever holds the old texture keeps it.
    textures_[name] = std::move(texture);
}

void AssetManager::addTextureAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas)
{
    atlases_[name] = std::move(atlas);
}

void AssetManager::addXml(const std::string& name, std::shared_ptr<pugi::xml_document> xml)
{
    xmls_[name] = std::move(xml);
}

void AssetManager::addObject(const std::string& name, nlohmann::json object)
{
    objects_[name] = std::move(object);
}

void AssetManager::addFont(const std::string& name, std::shared_ptr<Font> font)
{
    // Registered before the move below leaves the pointer empty.
    Font::registerFont(font);
    fonts_[name] = std::move(font);
}

void AssetManager::addSoundPath(const std::string& name, std::filesystem::path path)
{
    sounds_[name] = std::move(path);
}

void AssetManager::addByteArray(const std::string& name, platform::Bytes bytes)
{
    bytes_[name] = std::move(bytes);
}

void AssetManager::removeTexture(std::string_view name)
{
    // An unknown name does nothing. Atlas regions are not touched, so getTexture may still find
    // one under this name.
    if (auto it = textures_.find(name); it != textures_.end())
        textures_.erase(it);
}

void AssetManager::purge()
{
    // The queue and a load under way are left alone, so files still coming are stored after the
    // purge.
    textures_.clear();
    atlases_.clear();
    xmls_.clear();
    objects_.clear();
    fonts_.clear();
    sounds_.clear();
    bytes_.clear();
}

} // namespace display
