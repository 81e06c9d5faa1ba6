/*
 * Reads a password from the first line of a file and, when asked, refuses files that other users
 * can reach. ReadPasswordFile calls the platform's ReadStart, which opens the path, checks it is a
 * regular file, optionally checks its permissions and reads at most kMostRead bytes.
 * ReadPasswordFile then keeps the text before the first LF, drops a trailing CR and converts UTF-8
 * to 8-bit text. Every failure throws common::Exception built on Named, so messages name the path
 * but never the content.
 */
#include "contabilizar-contado/PasswordFile.h"

#include "common/AnsiText.h"
#include "common/Exception.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include "contabilizar-contado/WindowsFileAccess.h"

#include <vector>
// after windows.h, which they need
#include <aclapi.h>
#endif

namespace cli {
namespace {

// Far beyond any password; a file of this size is not one.
constexpr std::size_t kMostRead = 64 * 1024;

std::string Named(const std::string& path) {
    return "El archivo de clave " + common::utf8ToAnsi(path);
}

// Maps an errno value to the reason shown; any code but ENOENT and EACCES reads as "cannot be
// read".
[[noreturn]] void Unreadable(const std::string& path, int error) {
    const char* why = error == ENOENT   ? "no existe"
                      : error == EACCES ? "no hay permiso para leerlo"
                                        : "no se puede leer";
    throw common::Exception(Named(path) + " " + why + ".");
}

#ifndef _WIN32

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string ReadStart(const std::string& path, bool ownerOnly) {
    // Non-blocking: a FIFO in its place must not hang a nightly job.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // errno is passed at once, before any other call can change it.
    if (file.get() < 0) Unreadable(path, errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) Unreadable(path, errno);
    // Rejects directories, FIFOs and devices on the descriptor already opened, so the file checked
    // is the one read.
    if (!S_ISREG(info.st_mode)) throw common::Exception(Named(path) + " no es un archivo.");
    // As ssh and libpq refuse a key or a password file others can reach.
    if (ownerOnly && (info.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0) {
        char mode[8];
        // Keeps the permission and special bits only, as four octal digits such as 0644.
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        throw common::Exception(Named(path) + " lo pueden leer o escribir otros usuarios (permisos " +
                                mode + "): d\xE9jelo solo para su due\xF1o (chmod 600).");
    }
    // Reads at most kMostRead bytes; anything after that is never looked at, and only the first
    // line is kept.
    std::string bytes(kMostRead, '\0');
    std::size_t total = 0;
    while (total < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + total, bytes.size() - total);
        // A read interrupted by a signal is retried instead of failing.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Unreadable(path, errno);
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
    }
    bytes.resize(total);
    return bytes;
}

#else

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// NTFS keeps who may read a file in its access list, not in mode bits: the
// list is read from the handle the password is read from.
void RefuseSharedFile(const std::string& path, HANDLE file) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                        nullptr, nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        throw common::Exception(Named(path) + " no deja leer sus permisos.");
    std::vector<BYTE> user = ProcessUserSid();
    const std::vector<std::string> others =
        OthersWithAccess(descriptor, user.empty() ? nullptr : user.data());
    // Freed before any throw below, as GetSecurityInfo allocates the descriptor for the caller to
    // release with LocalFree.
    LocalFree(descriptor);
    if (others.empty()) return;
    std::string names;
    for (const std::string& name : others) names += (names.empty() ? "" : ", ") + name;
    throw common::Exception(Named(path) + " lo pueden leer o escribir otros usuarios (permisos de " +
                            common::utf8ToAnsi(names) + "): d\xE9jelo solo para su due\xF1o (icacls \"" +
                            common::utf8ToAnsi(path) + "\" /inheritance:r /grant:r \"%USERNAME%:F\").");
}

std::string ReadStart(const std::string& path, bool ownerOnly) {
    // The bytes are copied one for one into char8_t, so the path is taken as UTF-8 when converted
    // to the wide name that CreateFileW needs.
    const std::filesystem::path name(std::u8string(path.begin(), path.end()));
    std::error_code error;
    // The existence check comes first, so a missing file reports "no existe". An error from the
    // check itself also counts as missing.
    if (!std::filesystem::exists(name, error)) Unreadable(path, ENOENT);
    if (!std::filesystem::is_regular_file(name, error))
        throw common::Exception(Named(path) + " no es un archivo.");
    // Shared as the C runtime shares what it opens: an editor may hold it.
    const FileHandle file(CreateFileW(name.c_str(), GENERIC_READ | READ_CONTROL,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    // Win32 errors are folded into errno codes for Unreadable: not found becomes ENOENT, denied
    // becomes EACCES and anything else becomes EIO.
    if (file.get() == INVALID_HANDLE_VALUE) {
        const DWORD why = GetLastError();
        Unreadable(path, why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND ? ENOENT
                         : why == ERROR_ACCESS_DENIED                               ? EACCES
                                                                                    : EIO);
    }
    // GetFileType on the open handle tells disk files from pipes or devices opened under that
    // name.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) throw common::Exception(Named(path) + " no es un archivo.");
    if (ownerOnly) RefuseSharedFile(path, file.get());
    std::string bytes(kMostRead, '\0');
    std::size_t total = 0;
    while (total < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(file.get(), bytes.data() + total, static_cast<DWORD>(bytes.size() - total), &got, nullptr))
            Unreadable(path, EIO);
        if (got == 0) break;
        total += got;
    }
    bytes.resize(total);
    return bytes;
}

#endif

} // namespace

std::string ReadPasswordFile(const std::string& path, bool ownerOnly) {
    const std::string bytes = ReadStart(path, ownerOnly);
    // Everything before the first LF; a file without an LF gives all the bytes read.
    std::string line = bytes.substr(0, bytes.find('\n'));
    // A CRLF file ends its first line in CR, which is dropped here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A file whose first line is empty is refused, even if later lines hold text.
    if (line.empty())
        throw common::Exception(Named(path) +
                                " est\xE1 vac\xED" "o: la clave va en su primera l\xEDnea.");
    // Written on Linux it is UTF-8; anything else is taken as Windows-1252.
    return common::IsUtf8(line) ? common::utf8ToAnsi(line) : line;
}

} // namespace cli
