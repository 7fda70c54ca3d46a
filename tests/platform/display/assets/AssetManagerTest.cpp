/*
 * Runs AssetManager against real files: the tests write pictures, atlases, JSON, fonts and
 * deliberately broken files to a temporary folder, enqueue them, start loadQueue and then look the
 * results up by name. Files are read on a worker and the callbacks arrive while the test runs its
 * loop, so the loop has to run between loadQueue and the checks. A reader takes part in two steps:
 * read() fetches a file and returns a closure, and that closure later stores the result in the
 * manager it is handed. The TextureAtlas test calls the parser directly and needs neither files
 * nor loop.
 */
#include "platform/display/assets/AssetManager.h"
#include "platform/display/textures/XmlInput.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/TextureContainer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "platform/runtime/WorkerThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>

using namespace display;
using platform::FileSystem;

namespace {
// Gives a real, decodable PNG of w by h pixels. The tests compare sizes and names, so nothing is
// drawn into the bitmap.
platform::Bytes png(int w, int h)
{
    return platform::ImageCodec::encodePng(platform::Bitmap(w, h));
}

// A reader of the game's own files, asked before the standard ones.
class ReversedNameReader : public AssetReader {
public:
    bool canRead(const AssetFile& file) const override { return file.extension == "png" && file.name == "special"; }
    Store read(const AssetFile& file) const override
    {
        // The closure runs after read() has returned, so it holds the bytes through a shared_ptr;
        // copies of the closure then share one buffer.
        auto bytes = std::make_shared<platform::Bytes>(FileSystem::readFile(file.path));
        return [bytes](AssetManager& assets) {
            // Stored under the file's name spelled backwards, which shows in a lookup that this
            // reader handled the file.
            assets.addTexture("laiceps", Texture::fromEncoded(*bytes));
        };
    }
};

struct AssetFixture : ::testing::Test {
    testsupport::TempDir dir;
    platform::RunLoop loop{{platform::TimeMode::Virtual}};

    // Starts the queue and runs the loop until the completion callback has come, so the caller can
    // check results straight away. Progress and errors are collected only if the caller passes a
    // vector; an error becomes "name: message".
    void loadAll(AssetManager& assets, std::vector<double>* progress = nullptr,
                 std::vector<std::string>* errors = nullptr)
    {
        bool done = false;
        assets.loadQueue([&] { done = true; },
                         [&](double r) {
                             if (progress)
                                 progress->push_back(r);
                         },
                         [&](const std::string& name, const std::string& message) {
                             if (errors)
                                 errors->push_back(name + ": " + message);
                         });
        // A failed ASSERT returns from this helper alone, and the calling test goes on to its own
        // checks.
        ASSERT_TRUE(loop.runUntil([&] { return done; }, 10000));
    }
};
} // namespace

TEST_F(AssetFixture, LoadsEveryKindFindsThemByNameAndReportsProgress)
{
    FileSystem::writeFileAtomic(dir / "any/sheet.png", png(64, 32));
    FileSystem::writeTextFileAtomic(dir / "any/sheet.xml",
                                    "<TextureAtlas imagePath='sheet.png'>"
                                    "<SubTexture name='ring' x='0' y='0' width='32' height='32'/>"
                                    "<SubTexture name='star' x='32' y='0' width='32' height='32'/>"
                                    "</TextureAtlas>");
    FileSystem::writeTextFileAtomic(dir / "any/sparkles.json", R"({"maxParticles": 40})");
    FileSystem::writeTextFileAtomic(dir / "any/notes.xml", "<notes><n>1</n></notes>");
    FileSystem::writeFileAtomic(dir / "any/Ubuntu-R.ttf",
                                FileSystem::readFile("/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf"));
    // A name with a leading dot is passed over when the folder is enqueued: it yields neither a
    // texture nor a progress step.
    FileSystem::writeFileAtomic(dir / "any/.hidden.png", png(1, 1));
    FileSystem::writeFileAtomic(dir / "2x/title.qtex",
                                platform::TextureContainer::encode(platform::Bitmap(200, 100),
                                                                   platform::TexturePayloadFormat::Png));
    FileSystem::writeTextFileAtomic(dir / "fx/pling.mp3", "ID3 not really");
    FileSystem::writeTextFileAtomic(dir / "data.bin", "raw");

    AssetManager assets(loop);
    assets.enqueue(dir / "any");
    // The second argument is the texture scale for what is found in this folder; the other calls
    // leave it at its default.
    assets.enqueue(dir / "2x", 2);
    assets.enqueue(dir / "fx");
    assets.enqueue(dir / "data.bin");
    std::vector<double> progress;
    std::vector<std::string> errors;
    loadAll(assets, &progress, &errors);

    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // One report for each file taken: five from "any" (the hidden one is left out), one from "2x",
    // one from "fx" and data.bin make eight. ASSERT stops here on a mismatch, before back() is
    // used below.
    ASSERT_EQ(progress.size(), 8u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1);

    ASSERT_TRUE(assets.getTexture("sheet"));
    ASSERT_TRUE(assets.getTexture("ring"));  // atlas regions are found as textures
    EXPECT_DOUBLE_EQ(assets.getTexture("star")->width(), 32);
    EXPECT_EQ(assets.getTextures("").size(), 4u);  // sheet, ring, star, title
    EXPECT_TRUE(assets.getTextureAtlas("sheet"));
    EXPECT_TRUE(assets.getXml("notes"));
    EXPECT_EQ((*assets.getObject("sparkles"))["maxParticles"], 40);
    EXPECT_TRUE(assets.getFont("Ubuntu-R"));
    EXPECT_TRUE(Font::find("Ubuntu-R"));
    EXPECT_EQ(assets.getSoundPath("pling"), dir / "fx/pling.mp3");
    EXPECT_EQ(platform::toText(*assets.getByteArray("data")), "raw");
    EXPECT_FALSE(assets.getTexture(".hidden"));
    // Texture scale: 200 pixels at scale 2 are 100 points.
    EXPECT_DOUBLE_EQ(assets.getTexture("title")->width(), 100);
    // No file is called "white"; the name leads to the shared built-in texture.
    EXPECT_EQ(assets.getTexture("white"), Texture::white());
    // The loaded font can also be found through the static Font::find, outside the manager, so
    // that state is reset before other tests run.
    Font::reset();
}

TEST_F(AssetFixture, FailuresAreReportedByNameAndSkipped)
{
    // In the .qtex below, the explicit length of 17 (8 bytes of header text, 4 of length, 5 of
    // content) is needed because a string built from the literal alone would end at its first zero
    // byte.
    FileSystem::writeTextFileAtomic(dir / "broken.png", "not a picture");
    // The length field promises 4096 bytes; five follow.
    FileSystem::writeTextFileAtomic(dir / "truncated.qtex", std::string("QTEXPNG \x00\x00\x10\x00short", 17));
    FileSystem::writeTextFileAtomic(dir / "bad.json", "{");
    // Well-formed XML, but the atlas names a picture that is not among the queued files.
    FileSystem::writeTextFileAtomic(dir / "lonely.xml", "<TextureAtlas imagePath='missing.png'/>");
    FileSystem::writeFileAtomic(dir / "good.png", png(2, 2));

    AssetManager assets(loop);
    assets.enqueue(dir.path());
    assets.enqueue(dir / "nowhere.png");
    std::vector<std::string> errors;
    loadAll(assets, nullptr, &errors);
    ASSERT_EQ(errors.size(), 5u);
    // Compares the start alone, so the test depends on the asset name and not on the wording of
    // the message or the order of the errors.
    auto has = [&](const std::string& start) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.starts_with(start); });
    };
    EXPECT_TRUE(has("broken: "));
    EXPECT_TRUE(has("truncated: "));
    EXPECT_TRUE(has("bad: "));
    EXPECT_TRUE(has("lonely: "));
    EXPECT_TRUE(has("nowhere: "));
    EXPECT_TRUE(assets.getTexture("good"));

    // Without an error callback the failure is a warning in the log.
    testsupport::LogCapture log;
    AssetManager quiet(loop);
    quiet.enqueue(dir / "broken.png");
    bool done = false;
    quiet.loadQueue([&] { done = true; });
    loop.runUntil([&] { return done; }, 10000);
    EXPECT_TRUE(log.contains("[Warning] Could not load asset broken: "));
}

TEST_F(AssetFixture, CustomReadersComeFirstAndEmptyQueuesComplete)
{
    FileSystem::writeFileAtomic(dir / "special.png", png(3, 3));
    FileSystem::writeFileAtomic(dir / "plain.png", png(3, 3));
    AssetManager assets(loop);
    assets.addReader(std::make_shared<ReversedNameReader>());
    assets.enqueue(dir.path());
    loadAll(assets);
    // Finding "laiceps" but not "special" shows that the first reader to accept a file is the one
    // that gets it; the standard PNG reader still takes plain.png.
    EXPECT_TRUE(assets.getTexture("laiceps"));
    EXPECT_FALSE(assets.getTexture("special"));
    EXPECT_TRUE(assets.getTexture("plain"));

    // Nothing has been enqueued since the last load, so this queue is empty. It must still
    // complete, but later, through the loop.
    bool done = false;
    assets.loadQueue([&] { done = true; });
    EXPECT_FALSE(done);  // never inside the call
    // A turn may first deliver what the earlier load's worker posted last.
    loop.runUntil([&] { return done; }, 100);
    EXPECT_TRUE(done);
}

// The manager goes out of scope right after loadQueue, before the loop has run at all. The
// callbacks refer to a local of the test, and neither may be called afterwards.
TEST_F(AssetFixture, ADestroyedManagerNeverCallsBack)
{
    FileSystem::writeFileAtomic(dir / "a.png", png(8, 8));
    bool called = false;
    {
        AssetManager assets(loop);
        assets.enqueue(dir.path());
        assets.loadQueue([&] { called = true; }, [&](double) { called = true; });
    }
    loop.runFor(100);
    EXPECT_FALSE(called);
    // The abandoned load must not leave the loop counting work that is still to come.
    EXPECT_EQ(loop.pendingIoCount(), 0);
}

TEST(TextureAtlas, ParsesRegionsFramesAndSkipsBadEntries)
{
    platform::Bitmap pixels(128, 64);
    auto texture = Texture::fromBitmap(std::move(pixels), 2);  // 64 x 32 points
    // Three entries are unusable: "outside" would reach to pixel 100 + 64 = 164 in a picture 128
    // wide, one has no name, and "empty" has a width of 0. They are counted and left out, and the
    // rest of the atlas stays usable.
    TextureAtlas atlas(texture, R"(<TextureAtlas imagePath="thumbs.png">
        <SubTexture name="thumb-1" x="0" y="0" width="64" height="64"/>
        <SubTexture name="thumb-2" x="64" y="0" width="60" height="60" frameX="-2" frameY="-2" frameWidth="64" frameHeight="64"/>
        <SubTexture name="outside" x="100" y="0" width="64" height="64"/>
        <SubTexture x="0" y="0" width="8" height="8"/>
        <SubTexture name="empty" x="0" y="0" width="0" height="8"/>
      </TextureAtlas>)");
    EXPECT_EQ(atlas.names(), (std::vector<std::string>{"thumb-1", "thumb-2"}));
    EXPECT_EQ(atlas.skippedEntries(), 3);
    EXPECT_DOUBLE_EQ(atlas.texture("thumb-1")->width(), 32);  // pixels at scale 2
    EXPECT_DOUBLE_EQ(atlas.texture("thumb-2")->width(), 32);  // the untrimmed frame
    // Regions stay in pixels of the sheet, while width() is in points: the trimmed region is 60
    // pixels wide, but its frame of 64 pixels at scale 2 gives 32 points.
    EXPECT_EQ(atlas.texture("thumb-2")->region(), Rectangle(64, 0, 60, 60));
    EXPECT_EQ(atlas.textures("thumb-").size(), 2u);
    EXPECT_EQ(TextureAtlas::imagePath("<TextureAtlas imagePath='a/b.png'/>"), "a/b.png");
    // Unlike a bad entry, broken XML or a wrong root element refuses the whole atlas.
    EXPECT_THROW(TextureAtlas(texture, "<TextureAtlas"), AtlasError);
    EXPECT_THROW(TextureAtlas(texture, "<Other/>"), AtlasError);
}

TEST_F(AssetFixture, XmlNestedTooDeepOrTooLargeFailsAndTheRestLoads)
{
    // The thumbnail atlas comes from the album server. Written out again, a document this
    // deep would have taken some hundred megabytes of indentation alone.
    FileSystem::writeFileAtomic(dir / "any/sheet.png", png(64, 32));
    std::string deep = "<TextureAtlas imagePath='sheet.png'><SubTexture name='ring' x='0' y='0' width='32' height='32'>";
    for (int i = 0; i < 10000; ++i)
        deep += "<a>";
    for (int i = 0; i < 10000; ++i)
        deep += "</a>";
    FileSystem::writeTextFileAtomic(dir / "any/deep.xml", deep + "</SubTexture></TextureAtlas>");
    // The tags add seven bytes to MAX_BYTES spaces, so the document is just over the limit.
    FileSystem::writeTextFileAtomic(dir / "any/large.xml", "<n>" + std::string(XmlInput::MAX_BYTES, ' ') + "</n>");
    FileSystem::writeTextFileAtomic(dir / "any/sheet.xml", "<TextureAtlas imagePath='sheet.png'>"
                                                           "<SubTexture name='star' x='32' y='0' width='32' height='32'/>"
                                                           "</TextureAtlas>");
    AssetManager assets(loop);
    assets.enqueue(dir / "any");
    std::vector<std::string> errors;
    loadAll(assets, nullptr, &errors);
    // Sorted first, so the comparison does not depend on the order in which the files were read.
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, (std::vector<std::string>{"deep: XML nests deeper than 64 levels", "large: XML is larger than 16 MB"}));
    EXPECT_FALSE(assets.getTextureAtlas("deep"));
    // The entry "ring" has a valid region itself, but the nesting inside it fails the whole
    // document, and nothing of it is stored.
    EXPECT_FALSE(assets.getTexture("ring"));
    EXPECT_TRUE(assets.getTexture("star"));
}

namespace {
// Holds every read until the test opens the gate, and counts the reads.
class GatedReader : public AssetReader {
public:
    bool canRead(const AssetFile& file) const override { return file.extension == "gate"; }
    // Runs on the worker's thread. It counts the read before it blocks, so waitForReads can return
    // while the gate is still closed; waiting on the condition releases the mutex, which lets
    // open() and reads() in meanwhile.
    Store read(const AssetFile& file) const override
    {
        std::unique_lock lock(mutex_);
        ++reads_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        // The name is copied into the closure, which therefore does not depend on the AssetFile
        // after read() returns.
        return [name = file.name](AssetManager& assets) { assets.addByteArray(name, {1}); };
    }
    void waitForReads(int count) const
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return reads_ >= count; });
    }
    void open()
    {
        std::lock_guard lock(mutex_);
        // The gate is never closed again, so reads that start later pass straight through.
        open_ = true;
        changed_.notify_all();
    }
    int reads() const
    {
        std::lock_guard lock(mutex_);
        return reads_;
    }

private:
    // Mutable because read() is const in the interface and still has to lock, count and wait. The
    // mutex guards both reads_ and open_.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable int reads_ = 0;
    bool open_ = false;
};
} // namespace

TEST_F(AssetFixture, LoadersSharingAWorkerReadInTurnAndTheFilesOfAGoneOneAreNeverRead)
{
    FileSystem::writeTextFileAtomic(dir / "first.gate", "1");
    FileSystem::writeTextFileAtomic(dir / "second.gate", "2");
    auto worker = std::make_shared<platform::WorkerThread>();
    auto reader = std::make_shared<GatedReader>();
    AssetManager first(loop, worker);
    // Held by pointer so that the test can destroy it in the middle of the load.
    auto second = std::make_unique<AssetManager>(loop, worker);
    for (AssetManager* assets : {&first, second.get()})
        assets->addReader(reader);
    first.enqueue(dir / "first.gate");
    second->enqueue(dir / "second.gate");
    bool firstDone = false, secondDone = false;
    first.loadQueue([&] { firstDone = true; });
    second->loadQueue([&] { secondDone = true; });
    reader->waitForReads(1);  // the first file is being read, the second waits its turn
    // At this point the worker is stuck in the first file, so the second manager's file is
    // certainly still waiting when its manager goes.
    second.reset();
    reader->open();
    ASSERT_TRUE(loop.runUntil([&] { return firstDone; }, 10000));
    EXPECT_NE(first.getByteArray("first"), nullptr);
    // Once the worker has got past the second file, it has not read it.
    std::promise<void> past;
    // The worker takes its jobs in turn, so once this one has run, whatever was queued before it
    // has been dealt with and the count of reads is final.
    worker->run([&] { past.set_value(); });
    past.get_future().wait();
    EXPECT_EQ(reader->reads(), 1);
    EXPECT_FALSE(secondDone);
}
