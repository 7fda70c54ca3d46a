#include "album/commands/Commands.h"

#include "platform/fs/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// inspect prints whatever file it is given, so the file is outside input.
TEST(InspectCommand, AJsonFileNestedTooDeepIsRefusedLikeABrokenOne)
{
    testsupport::TempDir work("quibly-album-inspect");
    // Printed value by value, it would overflow the stack.
    platform::FileSystem::writeTextFileAtomic(work / "deep.json", std::string(200000, '[') + std::string(200000, ']'));
    EXPECT_THROW(album::runInspect({(work / "deep.json").string()}), nlohmann::json::parse_error);
    platform::FileSystem::writeTextFileAtomic(work / "flat.json", R"({"note": [1, 2]})");
    EXPECT_EQ(album::runInspect({(work / "flat.json").string()}), 0);
}
