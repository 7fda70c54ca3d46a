/*
 * Holds a file lock in each mode and tries, through a second open of the same file, which other
 * locks are still granted.
 */
#include "platform/fs/FileLock.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using platform::FileLock;

TEST(FileLockTest, HeldLocksKeepOtherWritersOut)
{
    // Another open of the lock file stands for another device.
    testsupport::TempDir dir;
    auto tryLock = [&](int operation) {
        // Opens without O_CREAT, so the lock file must already exist, and must still be there
        // after the release.
        int fd = ::open((dir / "x.lock").c_str(), O_RDWR | O_CLOEXEC);
        bool locked = ::flock(fd, operation | LOCK_NB) == 0;
        ::close(fd);
        return locked;
    };
    {
        FileLock held(dir / "x.lock", FileLock::Mode::Exclusive);
        EXPECT_FALSE(tryLock(LOCK_SH));
    }
    {
        FileLock reading(dir / "x.lock", FileLock::Mode::Shared);
        EXPECT_TRUE(tryLock(LOCK_SH));
        EXPECT_FALSE(tryLock(LOCK_EX));
    }
    EXPECT_TRUE(tryLock(LOCK_EX));
}
