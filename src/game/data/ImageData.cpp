#include "game/data/ImageData.h"

#include "game/base/JsonField.h"
#include "game/data/ImageDataFactory.h"
#include "platform/display/assets/AssetManager.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/WorkerThread.h"

#include <algorithm>
#include <cassert>

namespace game {

namespace {
// One thread reads and decodes the image data of every level and viewer page, a file at
// a time in the order asked: what a level prepares behind the one in play never
// competes with it for more than one core, and no thread is started per image.
const std::shared_ptr<platform::WorkerThread>& loaderThread()
{
    static const auto worker = std::make_shared<platform::WorkerThread>();
    return worker;
}
} // namespace

ImageData::ImageData(std::filesystem::path file) : file_(std::move(file))
{
    prepareLoader();
}

ImageData::~ImageData() = default;

void ImageData::prepareLoader()
{
    loader_ = std::make_unique<display::AssetManager>(platform::RunLoop::main(), loaderThread());
    loader_->addReader(std::make_shared<ImageDataFactory>());
    loader_->enqueue(file_);
}

void ImageData::load(std::function<void()> onComplete)
{
    // The loader dies with this object or with dispose, and its completion with it.
    loader_->loadQueue([this, onComplete = std::move(onComplete)] {
        loaded_ = true;
        if (onComplete)
            onComplete();
    });
}

void ImageData::dispose()
{
    loaded_ = false;
    origTexture_.reset();
    diffTexture_.reset();
    differences_.reset();
    // A fresh loader with an empty queue: the old one takes its texture, its record and
    // whatever it was still reading with it.
    loader_ = std::make_unique<display::AssetManager>(platform::RunLoop::main(), loaderThread());
}

const nlohmann::json* ImageData::data() const
{
    return loader_->getObject(ImageDataFactory::DATA_NAME);
}

double ImageData::imageWidth() const
{
    const nlohmann::json* record = data();
    return record ? JsonField::number(*record, "width") : 0;
}

double ImageData::imageHeight() const
{
    const nlohmann::json* record = data();
    return record ? JsonField::number(*record, "height") : 0;
}

double ImageData::safeX() const
{
    const nlohmann::json* record = data();
    return record ? JsonField::number(*record, "safe_x") : 0;
}

std::shared_ptr<display::Texture> ImageData::texture() const
{
    // By its own name only: the loader would answer "white" with a stand-in.
    std::string name = file_.stem().string();
    std::vector<std::string> names = loader_->getTextureNames(name);
    return std::find(names.begin(), names.end(), name) != names.end() ? loader_->getTexture(name) : nullptr;
}

std::shared_ptr<display::Texture> ImageData::pictureRegion(int row) const
{
    std::shared_ptr<display::Texture> whole = texture();
    if (!loaded_ || !whole || !data())
        return nullptr;
    double width = imageWidth(), height = imageHeight();
    return display::Texture::fromTexture(whole, display::Rectangle(0, row * height, width, height));
}

std::shared_ptr<display::Texture> ImageData::origTexture() const
{
    if (!origTexture_)
        origTexture_ = pictureRegion(0);
    return origTexture_;
}

std::shared_ptr<display::Texture> ImageData::diffTexture() const
{
    if (!diffTexture_)
        diffTexture_ = pictureRegion(1);
    return diffTexture_;
}

const std::vector<Difference>& ImageData::differences() const
{
    static const std::vector<Difference> none;
    const nlohmann::json* record = data();
    if (!loaded_ || !record)
        return none;
    if (!differences_) {
        differences_.emplace();
        for (const nlohmann::json& object : JsonField::array(*record, "differences"))
            differences_->push_back(Difference::fromObject(object));
    }
    return *differences_;
}

int ImageData::numDifferences() const
{
    return int(differences().size());
}

Difference ImageData::getDifferenceAt(int index) const
{
    const std::vector<Difference>& list = differences();
    assert(index >= 0 && index < int(list.size()) && "ImageData::getDifferenceAt: index out of range");
    if (index < 0 || index >= int(list.size()))
        return Difference(0, 0, 0, 0);
    return list[std::size_t(index)];
}

} // namespace game
