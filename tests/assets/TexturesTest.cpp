#include "AssetTree.h"

#include "platform/image/ImageCodec.h"

#include <gtest/gtest.h>

#include <set>

using namespace assets_test;
using platform::Bitmap;
using platform::FileSystem;
using platform::ImageCodec;

namespace {

constexpr int kScales[] = {1, 2, 3, 4};

Bitmap load(const std::filesystem::path& path)
{
    if (!FileSystem::exists(path)) {
        ADD_FAILURE() << "missing " << path;
        return {};
    }
    return ImageCodec::decode(FileSystem::readFile(path));
}

std::string fileOf(const std::string& name, const nlohmann::json& entry)
{
    return entry.value("file", name + ".png");
}

} // namespace

TEST(Textures, EveryCatalogTextureExistsAtEveryScaleAtItsSize)
{
    for (const auto& [name, entry] : catalog()["textures"].items()) {
        SCOPED_TRACE(name);
        if (entry["folder"] == "any") {
            Bitmap b = load(assetsDir() / "textures/any" / fileOf(name, entry));
            if (entry.contains("size")) {
                EXPECT_EQ(b.width, entry["size"][0].get<int>());
                EXPECT_EQ(b.height, entry["size"][1].get<int>());
            }
            continue;
        }
        ASSERT_EQ(entry["folder"], "scaled");
        const int w = entry["size"][0], h = entry["size"][1];
        for (int s : kScales) {
            Bitmap b = load(assetsDir() / ("textures/" + std::to_string(s) + "x") / fileOf(name, entry));
            EXPECT_EQ(b.width, w * s) << "at scale " << s;
            EXPECT_EQ(b.height, h * s) << "at scale " << s;
        }
    }
}

TEST(Textures, NoFileIsLeftOverFromATextureNoLongerListed)
{
    std::set<std::string> listed;
    for (const auto& [name, entry] : catalog()["textures"].items()) listed.insert(fileOf(name, entry));
    for (const char* folder : {"textures/any", "textures/1x", "textures/2x", "textures/3x", "textures/4x"})
        for (const std::string& file : FileSystem::list(assetsDir() / folder))
            EXPECT_TRUE(listed.count(file)) << folder << "/" << file;
}

TEST(Textures, NineSliceGridsAreTheOnesTheGameStretches)
{
    // The stretchable rectangle (x, y, width, height) in points that the loader sets up.
    const auto& box = catalog()["textures"]["rounded-box-r16"];
    const int bw = box["size"][0], bh = box["size"][1];
    EXPECT_EQ(box["scale9"], nlohmann::json::array({18, 18, bw - 36, bh - 36}));
    const auto& arrow = catalog()["textures"]["big-arrow-right"];
    EXPECT_EQ(arrow["scale9"], nlohmann::json::array({8, 0, 8, arrow["size"][1].get<int>()}));

    for (const auto& [name, entry] : catalog()["textures"].items())
        if (entry.contains("scale9")) {
            const auto& g = entry["scale9"];
            EXPECT_LE(g[0].get<int>() + g[2].get<int>(), entry["size"][0].get<int>()) << name;
            EXPECT_LE(g[1].get<int>() + g[3].get<int>(), entry["size"][1].get<int>()) << name;
        }
}

TEST(Textures, LineTexturesHaveTheirThicknessAndRepeatableMiddle)
{
    // createLine centres a line on its y at half the texture height and stretches the
    // middle third; the scroll bar stretches the middle half of the 3-point line.
    const std::pair<const char*, double> lines[] = {{"line1.5pt", 1.5}, {"line2pt", 2}, {"line3pt", 3}};
    for (const auto& [name, thickness] : lines) {
        SCOPED_TRACE(name);
        Bitmap b = load(assetsDir() / "textures/4x" / (std::string(name) + ".png"));
        // Coverage summed down the middle column is the thickness (4 pixels per point).
        double covered = 0;
        for (int y = 0; y < b.height; ++y) covered += b.pixel(b.width / 2, y)[3] / 255.0;
        EXPECT_NEAR(covered / 4, thickness, 0.05);
        for (int x = b.width / 3; x < b.width * 2 / 3; ++x)
            for (int y = 0; y < b.height; ++y)
                EXPECT_EQ(b.pixel(x, y)[3], b.pixel(b.width / 2, y)[3]) << "column " << x;
    }
}

TEST(Textures, DistanceFieldRingHasItsEdgeAtHalfAlpha)
{
    // The ring's edges lie 7 and 14 points from the centre; the field is 0.5 there and
    // rises inwards by 1/8 per point.
    const auto& e = catalog()["textures"]["df-ring"];
    ASSERT_EQ(e["distanceField"]["spread"].get<int>(), 4);
    Bitmap b = load(assetsDir() / "textures/4x/df-ring.png");
    const int c = b.width / 2;
    auto alphaAt = [&](double points) { return b.pixel(c + int(points * 4), c)[3] / 255.0; };
    EXPECT_NEAR(alphaAt(7), 0.5, 0.03);
    EXPECT_NEAR(alphaAt(14), 0.5, 0.03);
    EXPECT_NEAR(alphaAt(10.5), 0.9375, 0.03);
    EXPECT_NEAR(alphaAt(2), 0.0, 0.01);
}

TEST(Textures, RippedPaperIsOpaqueAlongItsTopRow)
{
    // The paper rip repeats the top row for the plain part of each strip.
    Bitmap b = load(assetsDir() / "textures/2x/ripped-paper.png");
    for (int x = 0; x < b.width; ++x) ASSERT_EQ(b.pixel(x, 0)[3], 255) << "column " << x;
}

TEST(Textures, LaunchPictureIsTheSquareBlurredTitle)
{
    // Shown as a square of the screen's height before the display framework runs.
    const auto launch = FileSystem::readFile(std::filesystem::path(QUIBLY_SOURCE_DIR) / "title-blurred.jpg");
    EXPECT_EQ(launch, FileSystem::readFile(assetsDir() / "textures/any/title-blurred.jpg"));
    Bitmap b = ImageCodec::decode(launch);
    EXPECT_EQ(b.width, b.height);
    Bitmap title = load(assetsDir() / "textures/any/title.jpg");
    EXPECT_EQ(title.width, title.height);
}
