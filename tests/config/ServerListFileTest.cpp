/*
 * Checks ServerListPath and ReadServerList against real files in a temporary folder.
 * ReadServerList gives no entries for a path it cannot open or read: a missing file, a directory,
 * a FIFO, a file without permission, and one another process holds under an exclusive flock.
 * LockHolder supplies that other process through fork and two pipes. The last test shows the
 * reader holds no lock once it returns.
 */
#include "config/ServerListFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::string>;

// The directory, '/' and the file name are joined without trimming, so a trailing slash doubles
// and an empty directory gives "/SERVIDORES.cfg".
TEST(ServerListFile, PathIsDirectorySeparatorAndNameJoinedAsTheyStand) {
    EXPECT_EQ(config::ServerListPath("/opt/talvora"), "/opt/talvora/SERVIDORES.cfg");
    EXPECT_EQ(config::ServerListPath("/opt/talvora/"), "/opt/talvora//SERVIDORES.cfg");
    EXPECT_EQ(config::ServerListPath("%TALVORA%"), "%TALVORA%/SERVIDORES.cfg");
    EXPECT_EQ(config::ServerListPath(""), "/SERVIDORES.cfg");
}

TEST(ServerListFile, ReadsTheEntriesOfAFile) {
    testsupport::TempFolder dir;
    const auto path = dir.Write("SERVIDORES.cfg", "localhost:/srv/a\r\n/home/ana/talvora\r\n");
    EXPECT_EQ(config::ReadServerList(path), (Entries{"localhost:/srv/a", "/home/ana/talvora"}));
}

TEST(ServerListFile, WhatCannotBeOpenedGivesNoEntries) {
    testsupport::TempFolder dir;
    EXPECT_EQ(config::ReadServerList(dir.Path() + "/SERVIDORES.cfg"), Entries{});
    EXPECT_EQ(config::ReadServerList(dir.Path()), Entries{});  // a directory
    const auto fifo = dir.Path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO with no writer would block a plain blocking open for reading, so this case passes
    // only if ReadServerList returns at all.
    EXPECT_EQ(config::ReadServerList(fifo), Entries{});  // and does not hang

    const auto path = dir.Write("SERVIDORES.cfg", "srv\n");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    // Root ignores mode 0 permissions, so the expectation only holds for other users.
    if (geteuid() != 0) {  // root reads it anyway
        EXPECT_EQ(config::ReadServerList(path), Entries{});
    }
}

// A child process opens the file and holds its lock until told to let go.
class LockHolder {
public:
    explicit LockHolder(const std::string& path) {
        // The ready pipe carries one byte from the child saying whether it holds the lock. Closing
        // the write end of release is the parent's signal for the child to exit.
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            const int fd = open(path.c_str(), O_RDONLY);
            // The byte is '1' only when both the open and the exclusive flock succeed.
            const char ok = (fd >= 0 && flock(fd, LOCK_EX) == 0) ? '1' : '0';
            if (write(ready[1], &ok, 1) != 1) _exit(2);
            char ignored;
            // read returns 0 only when the parent closes its write end, since the child closed its
            // own copy above. The child holds the lock until then, and the lock goes when it
            // exits. _exit skips the copied process's atexit handlers and destructors.
            while (read(release[0], &ignored, 1) > 0) {}
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        releaseFd_ = release[1];
        char ok = '0';
        // The constructor blocks until the child reports, so the lock is already in place when the
        // test reads.
        locked_ = read(ready[0], &ok, 1) == 1 && ok == '1';
        close(ready[0]);
    }
    ~LockHolder() { Release(); }

    bool Locked() const { return locked_; }
    // Waiting for the child means the lock is gone when Release returns. Setting pid_ to -1 makes
    // later calls and the destructor do nothing.
    void Release() {
        if (pid_ <= 0) return;
        close(releaseFd_);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int releaseFd_ = -1;
    bool locked_ = false;
};

TEST(ServerListFile, AFileHeldByAnotherProcessGivesNoEntries) {
    testsupport::TempFolder dir;
    const auto path = dir.Write("SERVIDORES.cfg", "srv1\r\nsrv2\r\n");
    LockHolder holder(path);
    ASSERT_TRUE(holder.Locked());
    // While the child holds the exclusive lock the reader gives no entries. After Release the same
    // file reads normally.
    EXPECT_EQ(config::ReadServerList(path), Entries{});

    holder.Release();
    EXPECT_EQ(config::ReadServerList(path), (Entries{"srv1", "srv2"}));
}

TEST(ServerListFile, TheReaderHoldsTheFileOnlyWhileReading) {
    testsupport::TempFolder dir;
    const auto path = dir.Write("SERVIDORES.cfg", "srv\n");
    ASSERT_EQ(config::ReadServerList(path), Entries{"srv"});
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // LOCK_NB makes flock fail at once instead of waiting, so success shows that no lock from the
    // reader is left behind.
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    close(fd);
}

} // namespace
