/*
 * Checks file operations that run off the loop and report back through callbacks on the main run
 * loop, and then the set of folders the program keeps its files in. Each asynchronous test gets a
 * fresh main loop with a virtual clock, starts its operations, and turns the loop until no I/O is
 * pending before it looks at the results. Files are prepared and inspected with the synchronous
 * calls, so just the operation under test is in flight. The folder tests move the device root into
 * a temporary directory and must reset it at the end, since that setting is shared by the process.
 */
#include "platform/fs/AsyncFileSystem.h"
#include "platform/fs/Directories.h"
#include "platform/runtime/RunLoop.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

using platform::AsyncFileSystem;
using platform::Bytes;
using platform::FileError;
using platform::FileSystem;
using platform::RunLoop;

namespace {

class AsyncFileSystemTest : public ::testing::Test {
protected:
    // A new main loop for each test, so that no timer or completion of an earlier one can run in
    // it.
    void SetUp() override { RunLoop::resetMain({platform::TimeMode::Virtual}); }
    void TearDown() override { RunLoop::resetMain(); }

    // Runs the loop until no operation is in flight.
    void settle() { RunLoop::main().runUntil([] { return RunLoop::main().pendingIoCount() == 0; }, 60000); }

    testsupport::TempDir dir;
};

} // namespace

TEST_F(AsyncFileSystemTest, WriteThenReadRoundTripsAndCompletesOnTheLoopLater)
{
    bool written = false;
    std::optional<Bytes> read;
    // Neither folder exists yet, so the write has to create both. The read is asked for before the
    // write has reported back, and finds the file because the operations keep their order.
    AsyncFileSystem::writeFileAtomic(dir / "a/b/file", platform::toBytes("hello"), [&] { written = true; }, nullptr);
    AsyncFileSystem::readFile(dir / "a/b/file", [&](Bytes data) { read = std::move(data); }, nullptr);
    EXPECT_FALSE(written);  // never inside the call
    settle();
    EXPECT_TRUE(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(platform::toText(*read), "hello");  // operations run in the order asked
}

TEST_F(AsyncFileSystemTest, VirtualClockWaitsForTheDisk)
{
    // A timer due "now" must not run before the completion that was asked for first.
    std::string order;
    FileSystem::writeTextFileAtomic(dir / "f", "x");
    AsyncFileSystem::readFile(dir / "f", [&](Bytes) { order += "read "; }, nullptr);
    // The clock may not jump ahead to 1 ms while the read is still in flight, although the loop
    // has nothing else to do; otherwise the timer would come first.
    RunLoop::main().setTimeout(1, [&] { order += "timer "; });
    RunLoop::main().runFor(10);
    EXPECT_EQ(order, "read timer ");
}

TEST_F(AsyncFileSystemTest, FailuresReachTheErrorCallbackWithTheSystemsCode)
{
    // Empty until the callback runs, which tells a missing report from a wrong code.
    std::optional<FileError> readError, moveError;
    AsyncFileSystem::readFile(dir / "missing", nullptr, [&](const FileError& e) { readError = e; });
    FileSystem::writeTextFileAtomic(dir / "from", "new");
    FileSystem::writeTextFileAtomic(dir / "to", "old");
    AsyncFileSystem::move(dir / "from", dir / "to", FileSystem::Overwrite::No, nullptr, [&](const FileError& e) { moveError = e; });
    settle();
    ASSERT_TRUE(readError);
    EXPECT_EQ(readError->code(), ENOENT);
    ASSERT_TRUE(moveError);
    EXPECT_EQ(moveError->code(), EEXIST);
    // A refused move must leave the target's old content in place.
    EXPECT_EQ(FileSystem::readTextFile(dir / "to"), "old");
}

TEST_F(AsyncFileSystemTest, MoveWithOverwriteAndRemove)
{
    FileSystem::writeTextFileAtomic(dir / "from", "new");
    FileSystem::writeTextFileAtomic(dir / "to", "old");
    int done = 0;
    // The folder "sub" does not exist; the move has to make it.
    AsyncFileSystem::move(dir / "from", dir / "sub/to", FileSystem::Overwrite::Yes, [&] { ++done; }, nullptr);
    AsyncFileSystem::remove(dir / "to", [&] { ++done; }, nullptr);
    // Removing what is not there counts as success, so its callback is the third one expected
    // below.
    AsyncFileSystem::remove(dir / "never-was", [&] { ++done; }, nullptr);
    settle();
    EXPECT_EQ(done, 3);
    EXPECT_EQ(FileSystem::readTextFile(dir / "sub/to"), "new");
    EXPECT_FALSE(FileSystem::exists(dir / "to"));
}

TEST_F(AsyncFileSystemTest, CompletionForALoopThatIsGoneIsDropped)
{
    bool called = false;
    // The callback holds a reference to a local variable, as real callers hold references to
    // objects that may be gone by then.
    AsyncFileSystem::writeFileAtomic(dir / "f", platform::toBytes("x"), [&] { called = true; }, nullptr);
    RunLoop::resetMain({platform::TimeMode::Virtual});  // the old loop dies with the write in flight
    settle();                                           // the new loop never sees it
    EXPECT_FALSE(called);
}

TEST(Directories, DeviceRootHoldsStorageCacheAndTemporary)
{
    testsupport::TempDir root;
    platform::Directories::useDeviceRoot(root.path());
    EXPECT_EQ(platform::Directories::applicationStorage(), root / "storage");
    EXPECT_EQ(platform::Directories::cache(), root / "cache");
    EXPECT_EQ(platform::Directories::gameCache(), root / "cache/com.orvane.quibly.go");
    EXPECT_EQ(platform::Directories::temporary(), root / "tmp");
    // The application's own folder is not part of the device root and stays where the sources are.
    EXPECT_EQ(platform::Directories::application(), std::filesystem::path(QUIBLY_SOURCE_DIR));
    platform::Directories::reset();
    // Shows that the reset really took effect, as later tests in this process rely on it.
    EXPECT_NE(platform::Directories::applicationStorage(), root / "storage");
}

TEST(Directories, CheckWritableMakesEveryFolderAndNamesOneThatCannotBe)
{
    testsupport::TempDir root;
    platform::Directories::useDeviceRoot(root.path());
    platform::Directories::checkWritable();
    for (const char* folder : {"storage", "cache/com.orvane.quibly.go", "tmp"}) {
        EXPECT_TRUE(std::filesystem::is_directory(root / folder)) << folder;
        // Whatever the check writes to try a folder has to be removed again.
        EXPECT_TRUE(std::filesystem::is_empty(root / folder)) << folder;
    }

    // A file where the temporary folder belongs: nothing can be written below it.
    std::filesystem::remove(root / "tmp");
    platform::FileSystem::writeTextFileAtomic(root / "tmp", "");
    try {
        platform::Directories::checkWritable();
        // Adds a failure without returning, unlike FAIL, so the reset at the end still runs.
        ADD_FAILURE() << "a file for a folder passed";
    } catch (const platform::FileError& error) {
        // The message has to name the folder at fault, so that a user can tell which of the three
        // to repair.
        EXPECT_NE(std::string(error.what()).find((root / "tmp").string()), std::string::npos) << error.what();
    }
    platform::Directories::reset();
}
