#include "AssetTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

// Every texture, sound, particle system and text the game's code names by a literal is
// in the catalog (whose files the other asset tests check at every scale). A literal
// that is only the start of a name ("drrr-" + count) must start at least one name.

namespace {

struct Asked {
    std::string name;
    bool isPrefix;
    std::string where;
};

std::vector<Asked> askedIn(const std::string& call)
{
    // call("name") or call("prefix" + ...
    const std::regex pattern(call + R"re(\("([^"]+)"\s*([)+,]))re");
    std::vector<Asked> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(QUIBLY_SOURCE_DIR) / "src")) {
        auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h")
            continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), pattern), end; it != end; ++it)
            found.push_back({(*it)[1], (*it)[2] == "+", entry.path().filename().string()});
    }
    return found;
}

std::set<std::string> namesOf(const nlohmann::json& section)
{
    std::set<std::string> names;
    if (section.is_object())
        for (const auto& [name, value] : section.items())
            names.insert(name);
    else
        for (const auto& name : section)
            names.insert(name.get<std::string>());
    return names;
}

void expectListed(const std::string& call, const std::set<std::string>& names, size_t atLeast)
{
    auto asked = askedIn(call);
    EXPECT_GE(asked.size(), atLeast) << call << ": the scan found too few calls to mean anything";
    for (const auto& ask : asked) {
        bool listed = ask.isPrefix ? std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            return name.rfind(ask.name, 0) == 0;
        })
                                   : names.count(ask.name) > 0;
        EXPECT_TRUE(listed) << ask.where << " asks for " << call << "(\"" << ask.name << (ask.isPrefix ? "\" + ...)" : "\")")
                            << ", which the catalog does not list";
    }
}

} // namespace

TEST(CodeNames, EveryTextureSoundEffectAndTextTheCodeNamesIsCatalogued)
{
    const auto& catalog = assets_test::catalog();
    expectListed("getTexture", namesOf(catalog["textures"]), 5);
    expectListed("playSound", namesOf(catalog["sounds"]), 3);
    expectListed("createParticleSystem", namesOf(catalog["particleSystems"]), 1);
    expectListed("getText", namesOf(catalog["texts"]["ids"]), 10);
}
