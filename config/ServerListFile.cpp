#include "config/ServerListFile.h"

#include "common/AnsiText.h"
#include "config/ServerLines.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace config {

std::string ServerListPath(const std::string& directory) {
    return directory + kPathSeparator + kServerListFileName;
}

std::string PathForMessage(const std::string& path) {
    constexpr std::size_t kKept = 120;  // each end
    if (path.size() <= 2 * kKept + 3) return path;
    return path.substr(0, kKept) + "..." + path.substr(path.size() - kKept);
}

#ifdef _WIN32

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (valid()) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// The system's 8-bit text as the file system's own UTF-16.
std::wstring WidePath(const std::string& path) {
    const std::string utf8 = common::ansiToUtf8(path);
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                           nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
    return wide;
}

} // namespace

std::optional<std::string> ReadFileExclusively(const std::string& path) {
    // Share mode 0: refused while any other handle holds the file, and no
    // other opener gets it while it is read.
    const FileHandle file(CreateFileW(WidePath(path).c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return std::nullopt;
    // A device or a pipe by that name is not a list (and a pipe could block).
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return std::nullopt;

    // The size is taken once; a read that fails part-way ends the file there.
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t total = 0;
    while (total < bytes.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - total, 1 << 20));
        DWORD got = 0;
        if (!ReadFile(file.get(), bytes.data() + total, want, &got, nullptr) || got == 0) break;
        total += got;
    }
    bytes.resize(total);
    return bytes;
}

#else

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);  // also drops the lock
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::optional<std::string> ReadFileExclusively(const std::string& path) {
    // Non-blocking, so that a FIFO in its place cannot hang the start-up.
    // The system's texts are 8-bit; the file system's names are UTF-8.
    const Descriptor file(
        ::open(common::ansiToUtf8(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // The lock stands in for opening without sharing.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return std::nullopt;

    // The size is taken once; a read that fails part-way ends the file there.
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t total = 0;
    while (total < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + total, bytes.size() - total);
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
    }
    bytes.resize(total);
    return bytes;
}

#endif

std::vector<std::string> ReadServerList(const std::string& path) {
    const auto bytes = ReadFileExclusively(path);
    return bytes ? ServerEntries(*bytes) : std::vector<std::string>{};
}

} // namespace config
