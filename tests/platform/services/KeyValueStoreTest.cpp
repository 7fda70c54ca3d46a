/*
 * Checks a store that keeps a tree of values in one JSON file: open() reads the file into root(),
 * callers change the tree in place and save() writes it back. Registered C++ types are stored as
 * an object with "$type" and "$data" and come back as shared objects. The tests close one store
 * and open another on the same folder, so values can pass only through the file. The rest covers
 * input that cannot be read, either a single object or the whole file.
 */
#include "platform/services/KeyValueStore.h"

#include "platform/fs/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>

using platform::FileSystem;
using platform::KeyValueStore;
using platform::StoreValue;

namespace {

struct Entry {
    std::string name;
    int score = 0;
};

// Ends up in the file as the "$type" of each Entry, so reading depends on the same text being
// registered again.
const char* kEntryType = "test.Entry";

// The reader throws when there is no score, which makes the store treat the object as unreadable;
// a missing name merely becomes empty.
void registerEntry()
{
    StoreValue::registerType<Entry>(
        kEntryType, [](const Entry& e) { return nlohmann::json{{"name", e.name}, {"score", e.score}}; },
        [](const nlohmann::json& j) {
            if (!j.is_object() || !j.contains("score"))
                throw std::runtime_error("no score");
            return std::make_shared<Entry>(Entry{j.value("name", ""), j["score"].get<int>()});
        });
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    // The type registry is static and outlives a single store, so each test fills it and clears it
    // again.
    void SetUp() override { registerEntry(); }
    void TearDown() override { StoreValue::resetTypes(); }

    // Finds or creates root[mode]["entries"]. A value of another kind on the way is replaced,
    // while existing entries are kept, so the same helper serves for writing and for reading back.
    // The reference points into the store's tree.
    StoreValue::Array& entriesOf(KeyValueStore& store, const std::string& mode)
    {
        StoreValue& board = store.root()[mode];
        if (!board.object())
            board = StoreValue::Object{};
        StoreValue& entries = (*board.object())["entries"];
        if (!entries.array())
            entries = StoreValue::Array{};
        return *entries.array();
    }

    testsupport::TempDir dir;
};

} // namespace

TEST_F(KeyValueStoreTest, AbsentFileStartsEmptyAndSaveCreatesIt)
{
    KeyValueStore store("quibly.game.data.Leaderboard", dir.path());
    EXPECT_EQ(store.filePath(), dir / "quibly.game.data.Leaderboard.store");
    store.save();  // never opened: nothing written
    EXPECT_FALSE(FileSystem::exists(store.filePath()));
    EXPECT_EQ(store.open(), std::nullopt);
    EXPECT_TRUE(store.root().empty());
    store.save();
    EXPECT_TRUE(FileSystem::exists(store.filePath()));
}

TEST_F(KeyValueStoreTest, TypedObjectsAndPlainValuesSurviveAReopen)
{
    auto first = std::make_shared<Entry>(Entry{"Ann", 900});
    {
        KeyValueStore store("board", dir.path());
        store.open();
        auto& entries = entriesOf(store, "modeClassic");
        // Stores the pointer, not a copy. The object is turned into JSON only by save(), which is
        // why the later change of name reaches the file.
        entries.push_back(StoreValue::typed(first));
        entries.push_back(StoreValue::typed(std::make_shared<Entry>(Entry{"", 10})));
        store.root()["count"] = nlohmann::json(2);
        // Has a "$type" key but is a plain object, so the store must not confuse it with its own
        // typed form when reading.
        store.root()["$odd"] = nlohmann::json{{"$type", "not a type"}, {"list", {1, "two", nullptr}}};
        // A holder changing its object changes what is written.
        first->name = "Anna";
        store.save();
    }
    KeyValueStore store("board", dir.path());
    EXPECT_EQ(store.open(), std::nullopt);
    auto& entries = entriesOf(store, "modeClassic");
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_NE(entries[0].as<Entry>(), nullptr);
    EXPECT_EQ(entries[0].as<Entry>()->name, "Anna");
    EXPECT_EQ(entries[0].as<Entry>()->score, 900);
    EXPECT_EQ(entries[0].typeName(), kEntryType);
    EXPECT_EQ(entries[1].as<Entry>()->score, 10);
    // Asking for a type other than the stored one gives null, not a failure.
    EXPECT_EQ(entries[0].as<int>(), nullptr);
    EXPECT_EQ(*store.root()["count"].scalar(), 2);
    // Plain objects keep keys that look like the typed form.
    const StoreValue::Object* odd = store.root()["$odd"].object();
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(*odd->at("$type").scalar(), "not a type");
    const StoreValue::Array* list = odd->at("list").array();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(*(*list)[1].scalar(), "two");
    EXPECT_TRUE((*list)[2].isNull());
}

// The type of "a" is not registered and the reader throws for "b". Neither fails open(); both read
// as null, and save() writes them back unchanged, so data this program does not understand is not
// lost.
TEST_F(KeyValueStoreTest, ObjectsThatCannotBeReadAreKeptAsStored)
{
    nlohmann::json stored = {
        {"a", {{"$type", "test.Unknown"}, {"$data", {{"x", 1}}}}},
        {"b", {{"$type", kEntryType}, {"$data", {{"name", "no score"}}}}},
        {"c", {{"$type", kEntryType}, {"$data", {{"name", "ok"}, {"score", 5}}}}},
    };
    FileSystem::writeTextFileAtomic(dir / "s.store", stored.dump());
    KeyValueStore store("s", dir.path());
    EXPECT_EQ(store.open(), std::nullopt);
    EXPECT_EQ(store.root()["a"].as<Entry>(), nullptr);
    EXPECT_EQ(store.root()["b"].as<Entry>(), nullptr);
    EXPECT_EQ(store.root()["c"].as<Entry>()->score, 5);
    store.save();
    EXPECT_EQ(nlohmann::json::parse(FileSystem::readTextFile(dir / "s.store")), stored);
}

TEST_F(KeyValueStoreTest, DamagedFilesAreReportedAndTheStoreStartsEmpty)
{
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"truncated", R"({"modeClassic": {"entries": [)"},
        {"not JSON", "\x78\x9c\x01\x02garbage"},
        {"an array", "[1, 2]"},
        {"a number", "7"},
        {"a typed root", R"({"$type": "test.Entry", "$data": {"score": 1}})"},
        // Read value by value, it would overflow the stack.
        {"nested 200,000 deep", R"({"modeClassic": )" + std::string(200000, '[') + std::string(200000, ']') + "}"},
    };
    for (const Case& c : cases) {
        FileSystem::writeFileAtomic(dir / "s.store", platform::toBytes(c.content));
        KeyValueStore store("s", dir.path());
        std::optional<std::string> message = store.open();
        ASSERT_TRUE(message.has_value()) << c.what;
        EXPECT_NE(message->find("Could not read the store s"), std::string::npos) << *message;
        EXPECT_TRUE(store.root().empty()) << c.what;
        // The failed open leaves a usable empty store, and its next save replaces the damaged file
        // with one that opens without a message.
        EXPECT_EQ(store.open(), std::nullopt);  // reported once
        store.root()["fresh"] = nlohmann::json(true);
        store.save();
        KeyValueStore again("s", dir.path());
        EXPECT_EQ(again.open(), std::nullopt) << c.what;
        EXPECT_EQ(*again.root()["fresh"].scalar(), true);
    }
}

TEST_F(KeyValueStoreTest, AFileThatCannotBeOpenedIsReported)
{
    // A directory in the file's place exists but cannot be read or replaced, so open() returns a
    // message while save() throws.
    FileSystem::createDirectories(dir / "s.store");
    KeyValueStore store("s", dir.path());
    EXPECT_TRUE(store.open().has_value());
    EXPECT_TRUE(store.root().empty());
    EXPECT_THROW(store.save(), platform::FileError);
}

TEST_F(KeyValueStoreTest, TextsThatAreNotUtf8DoNotFailTheSave)
{
    KeyValueStore store("s", dir.path());
    // \xC3 begins a two-byte UTF-8 character whose second byte is missing. By default
    // nlohmann::json throws when it writes such a text, which would lose the whole save for one
    // bad name.
    store.root()["e"] = StoreValue::typed(std::make_shared<Entry>(Entry{"cut \xC3", 1}));
    // open() was not called, yet this save writes, unlike the one on an untouched store in the
    // first test.
    store.save();
    KeyValueStore again("s", dir.path());
    EXPECT_EQ(again.open(), std::nullopt);
    EXPECT_EQ(again.root()["e"].as<Entry>()->score, 1);
}
