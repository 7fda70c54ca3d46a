/*
 * Checks how leftover temporary files are recognised and cleared away. A name carries the number
 * of the process that wrote it, and the sweep uses that number and the file's age to tell
 * leftovers from files still being written. The first test covers reading the number from a name,
 * the second runs a sweep over a small tree of stale and kept files.
 */
#include "platform/fs/TemporaryFiles.h"

#include "platform/fs/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

using platform::FileSystem;
using platform::TemporaryFiles;

namespace {
// Far above any process number the system gives (at most 4194304), so never running.
const std::string kGone = "99999999";
} // namespace

TEST(TemporaryFiles, NamesOfOursNameTheirProcess)
{
    long self = long(::getpid());
    EXPECT_EQ(TemporaryFiles::writerOf(TemporaryFiles::siblingOf("/a/local.config").filename().string()), self);
    std::string download = std::filesystem::path(TemporaryFiles::downloadTemplate("/tmp")).filename().string();
    // Fills in the last six characters of the template, as mkstemp does when it creates the file.
    download.replace(download.size() - 6, 6, "a1B2c3");
    EXPECT_EQ(TemporaryFiles::writerOf(download), self);

    // Near misses matter most here: a name wrongly taken for a temporary one could cost a user's
    // file in the sweep.
    const std::pair<const char*, std::optional<long>> names[] = {
        {".local.config.tmp-123-4", 123},
        {".a.tmp-b.tmp-77-0", 77},
        {"download-123-abcDEF", 123},
        {"local.config", std::nullopt},
        {".hidden", std::nullopt},
        {"x.tmp-1-2", std::nullopt},        // no leading dot
        {"..tmp-1-2", std::nullopt},        // no name before the mark
        {".x.tmp-12", std::nullopt},        // no counter
        {".x.tmp-1-2b", std::nullopt},
        {".x.tmp--2", std::nullopt},
        {".x.tmp-1234567890-2", std::nullopt},  // no process number
        {"download-abcdef", std::nullopt},
        {"download-12-abcde", std::nullopt},
        {"download-x-abcdef", std::nullopt},
    };
    for (const auto& [name, writer] : names)
        EXPECT_EQ(TemporaryFiles::writerOf(name), writer) << name;
}

TEST(TemporaryFiles, TheSweepRemovesOnlyStaleTemporariesOfOurs)
{
    testsupport::TempDir root("quibly-sweep");
    std::string self = std::to_string(::getpid());
    auto write = [&](const std::string& path) { FileSystem::writeTextFileAtomic(root / path, "x"); };
    // Four of these name a process that is not running. The fifth names process 1, which does run,
    // so its age alone makes it stale.
    const std::vector<std::string> stale = {
        "storage/.local.config.tmp-" + kGone + "-0",
        "storage/savegames/.albumStats_p_default_d.saveGame.tmp-" + kGone + "-12",
        "cache/game/albums/default/512/etc2/images/.image-00.atf.tmp-" + kGone + "-3",
        "tmp/download-" + kGone + "-Ab12Cd",
        "tmp/.old.tmp-1-0",  // a running process's, but untouched for hours
    };
    const std::vector<std::string> kept = {
        "storage/local.config",
        "storage/.local.config.tmp-" + self + "-5",  // a writer of ours may be at work
        "tmp/.fresh.tmp-1-0",                         // a running process's, just written
        "tmp/download-abcdef",
        "storage/.x.tmp-12",
        "elsewhere/.local.config.tmp-" + kGone + "-0",  // not below the swept folders
    };
    for (const std::string& path : stale)
        write(path);
    for (const std::string& path : kept)
        write(path);
    // Set after the files are written, since writing would renew the time. Its twin .fresh.tmp-1-0
    // differs just in age and must stay.
    std::filesystem::last_write_time(root / "tmp/.old.tmp-1-0",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    // A sweep that followed this link would reach the stale-looking file in "elsewhere" and delete
    // it.
    std::filesystem::create_symlink(root / "elsewhere", root / "storage/link");

    // The missing folder has to be passed over without an error. The count returned is that of the
    // files removed, five here.
    EXPECT_EQ(TemporaryFiles::sweep({root / "storage", root / "cache", root / "tmp", root / "missing"}), int(stale.size()));
    for (const std::string& path : stale)
        EXPECT_FALSE(FileSystem::exists(root / path)) << path;
    for (const std::string& path : kept)
        EXPECT_TRUE(FileSystem::exists(root / path)) << path;
    // A second sweep finds nothing left to remove, so the kept files stay kept when it is
    // repeated.
    EXPECT_EQ(TemporaryFiles::sweep({root / "storage", root / "cache", root / "tmp"}), 0);
}
