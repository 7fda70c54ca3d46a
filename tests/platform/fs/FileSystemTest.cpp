/*
 * Checks the synchronous file calls on real files in a temporary directory: writes replace a file
 * whole or leave it alone, moves overwrite on request, and errors carry the path and the system's
 * code.
 */
#include "platform/fs/FileSystem.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <unistd.h>

using platform::FileError;
using platform::FileSystem;

TEST(FileSystem, WriteCreatesFoldersAndReplacesWholeFile)
{
    testsupport::TempDir dir;
    auto file = dir / "a/b/local.config";
    FileSystem::writeTextFileAtomic(file, "a long first version");
    // Shorter than the first version, so a write over the old bytes would leave a tail of them
    // behind.
    FileSystem::writeTextFileAtomic(file, "short");
    EXPECT_EQ(FileSystem::readTextFile(file), "short");
    FileSystem::writeTextFileAtomic(file, "");
    EXPECT_EQ(FileSystem::readFile(file).size(), 0u);
    // No temporary file is left beside it.
    EXPECT_EQ(FileSystem::list(dir / "a/b"), std::vector<std::string>{"local.config"});
}

TEST(FileSystem, FailedWriteKeepsTheOldFile)
{
    testsupport::TempDir dir;
    auto file = dir / "store";
    FileSystem::writeTextFileAtomic(file, "old");
    // A directory where the temporary file would go cannot be written.
    auto blocked = dir / "ro";
    FileSystem::createDirectories(blocked);
    FileSystem::writeTextFileAtomic(blocked / "f", "old");
    // The file itself stays writable; it is the folder that takes no new entries, so the temporary
    // file cannot be created beside it.
    std::filesystem::permissions(blocked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::geteuid() != 0) {  // root writes anywhere
        EXPECT_THROW(FileSystem::writeTextFileAtomic(blocked / "f", "new"), FileError);
        EXPECT_EQ(FileSystem::readTextFile(blocked / "f"), "old");
    }
    // Given back so that the temporary directory can be deleted afterwards.
    std::filesystem::permissions(blocked, std::filesystem::perms::owner_all);
    EXPECT_EQ(FileSystem::readTextFile(file), "old");
}

TEST(FileSystem, MoveNeverOverwritesUnlessAsked)
{
    testsupport::TempDir dir;
    FileSystem::writeTextFileAtomic(dir / "from", "from");
    FileSystem::writeTextFileAtomic(dir / "to", "to");
    // The target is read again after the throw, since a refusal that had already replaced it would
    // be no protection.
    EXPECT_THROW(FileSystem::move(dir / "from", dir / "to", FileSystem::Overwrite::No), FileError);
    EXPECT_EQ(FileSystem::readTextFile(dir / "to"), "to");
    FileSystem::move(dir / "from", dir / "to", FileSystem::Overwrite::Yes);
    EXPECT_EQ(FileSystem::readTextFile(dir / "to"), "from");
    EXPECT_FALSE(FileSystem::exists(dir / "from"));
}

TEST(FileSystem, ErrorsNameThePath)
{
    testsupport::TempDir dir;
    try {
        FileSystem::readFile(dir / "missing");
        FAIL();
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("missing"), std::string::npos);
        EXPECT_EQ(error.code(), ENOENT);
    }
    // A file that is already gone is no error for a removal, unlike for a read.
    EXPECT_NO_THROW(FileSystem::remove(dir / "missing"));
}
