#pragma once

#include "platform/display/assets/AssetReader.h"
#include "platform/display/text/Font.h"
#include "platform/display/textures/Texture.h"
#include "platform/display/textures/TextureAtlas.h"
#include "platform/runtime/Bytes.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/WorkerThread.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Loads the game's asset folders and finds assets by name (the file name without its
// extension): textures, texture atlases (an XML file whose root is TextureAtlas, with
// its image loaded in the same queue), other XML, JSON objects, fonts (TrueType and
// OpenType files become registered fonts named after the file), sounds (their paths;
// the sound player loads them) and the bytes of anything else.
//
// Files and folders are queued with the texture scale of their textures, then loaded
// together: files are read and decoded on a worker thread, one after another, and
// stored on the loop thread, with the progress reported from 0 to 1 after each. The
// worker is the manager's own unless it is given one that several managers share. A file
// that fails is reported by name and message (to the error callback, or as a warning
// in the log) and skipped; the rest loads. Quiet by default; verbose logs each asset.
//
// A later asset of the same name replaces an earlier one. getTexture also finds the
// regions of atlases, and "white" and "transparent" when no asset has those names.
//
// Loop thread only; a manager that is destroyed while loading drops what is still
// coming and never calls back, and its files that the worker has not begun are never
// read.

namespace display {

class AssetManager {
public:
    using Progress = std::function<void(double ratio)>;
    using Complete = std::function<void()>;
    using Error = std::function<void(const std::string& name, const std::string& message)>;

    explicit AssetManager(platform::RunLoop& loop, std::shared_ptr<platform::WorkerThread> worker = nullptr);
    ~AssetManager();
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    // A folder is queued with everything below it (hidden files left out), sorted.
    void enqueue(const std::filesystem::path& fileOrFolder, double textureScale = 1);
    int queueLength() const { return int(queue_.size()); }
    // Ranked ahead of the standard readers and of readers added before it.
    void addReader(std::shared_ptr<AssetReader> reader);
    void setVerbose(bool verbose) { verbose_ = verbose; }

    // Loads what is queued; onComplete runs after the last file (also for an empty
    // queue, in a later turn of the loop).
    void loadQueue(Complete onComplete, Progress onProgress = {}, Error onError = {});
    bool isLoading() const { return loading_; }

    std::shared_ptr<Texture> getTexture(std::string_view name) const;
    // Textures and atlas regions whose names start with prefix, sorted by name.
    std::vector<std::shared_ptr<Texture>> getTextures(std::string_view prefix) const;
    std::shared_ptr<TextureAtlas> getTextureAtlas(std::string_view name) const;
    std::shared_ptr<const pugi::xml_document> getXml(std::string_view name) const;
    const nlohmann::json* getObject(std::string_view name) const;
    std::shared_ptr<Font> getFont(std::string_view name) const;
    std::optional<std::filesystem::path> getSoundPath(std::string_view name) const;
    const platform::Bytes* getByteArray(std::string_view name) const;
    std::vector<std::string> getTextureNames(std::string_view prefix = {}) const;

    // What readers store with.
    void addTexture(const std::string& name, std::shared_ptr<Texture> texture);
    void addTextureAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas);
    void addXml(const std::string& name, std::shared_ptr<pugi::xml_document> xml);
    void addObject(const std::string& name, nlohmann::json object);
    void addFont(const std::string& name, std::shared_ptr<Font> font);
    void addSoundPath(const std::string& name, std::filesystem::path path);
    void addByteArray(const std::string& name, platform::Bytes bytes);

    void removeTexture(std::string_view name);
    // Drops every asset (textures are freed when nothing else holds them).
    void purge();

private:
    struct Queued {
        std::filesystem::path path;
        double scale;
    };
    void expand(const Queued& item, std::vector<AssetFile>& out) const;
    void finish();
    void resolveAtlases();
    void log(const std::string& line) const;

    platform::RunLoop& loop_;
    std::vector<Queued> queue_;
    std::vector<std::shared_ptr<AssetReader>> readers_;  // custom first, standard last
    bool verbose_ = false;
    bool loading_ = false;

    std::vector<AssetFile> files_;
    Complete onComplete_;
    Progress onProgress_;
    Error onError_;

    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::map<std::string, std::shared_ptr<TextureAtlas>, std::less<>> atlases_;
    std::map<std::string, std::shared_ptr<pugi::xml_document>, std::less<>> xmls_;
    std::map<std::string, nlohmann::json, std::less<>> objects_;
    std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts_;
    std::map<std::string, std::filesystem::path, std::less<>> sounds_;
    std::map<std::string, platform::Bytes, std::less<>> bytes_;

    std::shared_ptr<platform::WorkerThread> worker_;
    platform::Lifetime lifetime_;
};

} // namespace display
