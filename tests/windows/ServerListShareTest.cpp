// SERVIDORES.cfg opened with share mode 0 under Wine: any other handle on the
// file, whatever it shares, makes the list empty, without a message.
#include "config/ServerListFile.h"

#include "tests/support/TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::string>;

// A second handle on the file, opened with OPEN_EXISTING and the given access and share mode. If
// CreateFileA fails, the stored handle is INVALID_HANDLE_VALUE, which Open reports.
class OtherHandle {
public:
    OtherHandle(const std::string& path, DWORD access, DWORD share)
        : handle_(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OtherHandle() { Close(); }
    OtherHandle(const OtherHandle&) = delete;
    OtherHandle& operator=(const OtherHandle&) = delete;
    bool Open() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (Open())
            CloseHandle(handle_);
        // Resetting after closing makes Close safe to call twice: the destructor after an explicit
        // Close does nothing.
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

TEST(ServerListShare, AnotherHandleOnTheFileGivesNoEntries) {
    const struct {
        const char* what;
        DWORD access;
        DWORD share;
    } holders[] = {
        {"reader sharing nothing", GENERIC_READ, 0},
        {"reader sharing reads", GENERIC_READ, FILE_SHARE_READ},
        {"writer sharing everything", GENERIC_WRITE,
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
        {"attributes only, sharing everything", FILE_READ_ATTRIBUTES,
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
    };
    testsupport::TempFolder dir;
    const auto path = dir.Write("SERVIDORES.cfg", "srv1\r\nsrv2\r\n");
    for (const auto& h : holders) {
        SCOPED_TRACE(h.what);
        OtherHandle holder(path, h.access, h.share);
        ASSERT_TRUE(holder.Open());
        if (h.access == FILE_READ_ATTRIBUTES) {
            // A handle without data access does not conflict with any share mode.
            EXPECT_EQ(config::ReadServerList(path), (Entries{"srv1", "srv2"}));
            // That handle was expected to conflict with nothing, so there is no close-and-reread
            // step to make.
            continue;
        }
        EXPECT_EQ(config::ReadServerList(path), Entries{});
        holder.Close();
        // The same file read again after the holder is closed gives its entries. This proves the
        // empty list came from the conflicting handle, not from the file.
        EXPECT_EQ(config::ReadServerList(path), (Entries{"srv1", "srv2"}));
    }
}

TEST(ServerListShare, NobodyElseOpensTheFileWhileItIsRead) {
    testsupport::TempFolder dir;
    const auto path = dir.Write("SERVIDORES.cfg", "srv\r\n");
    ASSERT_EQ(config::ReadServerList(path), Entries{"srv"});
    // ... and it is let go once read.
    OtherHandle after(path, GENERIC_READ, 0);
    EXPECT_TRUE(after.Open());
}

TEST(ServerListShare, WhatCannotBeOpenedGivesNoEntries) {
    testsupport::TempFolder dir;
    // A missing file, a folder and a device all give an empty list rather than an exception.
    EXPECT_EQ(config::ReadServerList(dir.Path() + "\\SERVIDORES.cfg"), Entries{});
    EXPECT_EQ(config::ReadServerList(dir.Path()), Entries{}); // a folder
    EXPECT_EQ(config::ReadServerList("NUL"), Entries{});      // a device
}

// CR LF, bare LF and bare CR each end a line, and a last line without an ending is still kept. For
// example, "srv1\r\n\r\nsrv2" gives "srv1", "", "srv2": the empty line stays as an entry. Text
// after a NUL in a line is dropped, so "ab\0cd" gives "ab". Spaces are not trimmed, duplicates are
// kept and bytes are not converted. An empty file gives no entries.
TEST(ServerListShare, LineRulesOfTheFileAsRead) {
    const struct {
        std::string bytes;
        Entries entries;
    } cases[] = {
        {"srv1\r\nsrv2\r\n", {"srv1", "srv2"}},
        {"srv1\nsrv2\n", {"srv1", "srv2"}},
        {"srv1\rsrv2\rsrv3", {"srv1", "srv2", "srv3"}},
        {"srv1\r\n\r\nsrv2", {"srv1", "", "srv2"}},
        {std::string("ab\0cd\r\nef\r\n", 11), {"ab", "ef"}},
        {" srv \r\nsrv\r\nsrv\r\n", {" srv ", "srv", "srv"}},
        {"Compa\xF1\xED"
         "a\r\n",
         {"Compa\xF1\xED"
          "a"}},
        {"\x1A"
         "srv\r\n",
         {"\x1A"
          "srv"}}, // no end-of-file character in binary reads
        {"", {}},
    };
    testsupport::TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Every case writes the same file name in one folder, so each read sees only that case's
        // bytes.
        const auto path = dir.Write("SERVIDORES.cfg", c.bytes);
        EXPECT_EQ(config::ReadServerList(path), c.entries);
    }
}

TEST(ServerListShare, TheDirectoryFromTheRegistryIsJoinedWithABackslash) {
    testsupport::TempFolder dir;
    dir.Write("SERVIDORES.cfg", "localhost:C:\\datos\\talvora.fdb\r\n");
    // The path built by ServerListPath from the folder reaches the file written there by name.
    EXPECT_EQ(config::ReadServerList(config::ServerListPath(dir.Path())),
              Entries{"localhost:C:\\datos\\talvora.fdb"});
}

} // namespace
