/*
 * Checks the shipped particle configurations and font files against the catalog, starting from the
 * catalog's entries and reading the file behind each one.
 */
#include "AssetTree.h"

#include <gtest/gtest.h>

using namespace assets_test;
using platform::FileSystem;

TEST(ParticleSystems, EveryConfigurationParsesAndNamesAListedTexture)
{
    const char* numbers[] = {"maxParticles", "duration", "lifespan", "lifespanVariance", "emitAngle",
                             "emitAngleVariance", "speed", "speedVariance", "startSize", "startSizeVariance",
                             "endSize", "endSizeVariance", "startRotation", "endRotation"};
    for (const auto& [name, entry] : catalog()["particleSystems"].items()) {
        SCOPED_TRACE(name);
        // A file that is not valid JSON makes the parser throw, which fails the test.
        const nlohmann::json config = readJson(assetsDir() / "particle-systems" / (name + ".json"));
        // The texture is named in both places, and the two must agree.
        EXPECT_EQ(config["texture"], entry["texture"]);
        EXPECT_TRUE(catalog()["textures"].contains(config["texture"].get<std::string>()));
        for (const char* key : numbers) EXPECT_TRUE(config[key].is_number()) << key;
        EXPECT_GT(config["maxParticles"].get<int>(), 0);
        EXPECT_GT(config["lifespan"].get<double>(), 0);
        // A plain number has size 1 and null has size 0, so a value that is not a list fails here
        // too.
        for (const char* key : {"startColor", "startColorVariance", "endColor", "endColorVariance"})
            EXPECT_EQ(config[key].size(), 4u) << key;
        for (const char* key : {"gravity", "sourcePositionVariance"}) EXPECT_EQ(config[key].size(), 2u) << key;
        EXPECT_TRUE(config["blend"] == "normal" || config["blend"] == "add");
    }
    // The loop proves that each listed system has its file; equal counts then show that the folder
    // holds nothing unlisted.
    EXPECT_EQ(FileSystem::list(assetsDir() / "particle-systems").size(), catalog()["particleSystems"].size());
}

TEST(Fonts, EveryFaceIsATrueTypeFileWithItsLicenceBeside)
{
    for (const auto& [face, entry] : catalog()["fonts"].items()) {
        for (const char* key : {"file", "boldFile"}) {
            // A face may lack either key, such as one without a bold file.
            if (!entry.contains(key)) continue;
            const auto bytes = FileSystem::readFile(assetsDir() / entry[key].get<std::string>());
            // Asserted, not just expected, because the test must stop before indexing a shorter
            // file.
            ASSERT_GE(bytes.size(), 4u) << face;
            EXPECT_EQ(bytes[0], 0);
            EXPECT_EQ(bytes[1], 1);  // TrueType outlines: 0x00010000
            EXPECT_EQ(bytes[2], 0);
            EXPECT_EQ(bytes[3], 0);
        }
    }
    for (const char* licence : {"fonts/bmp/OpenSans-LICENSE.txt", "fonts/bmp/Comfortaa-LICENSE.txt"})
        EXPECT_TRUE(FileSystem::exists(assetsDir() / licence)) << licence;
}
