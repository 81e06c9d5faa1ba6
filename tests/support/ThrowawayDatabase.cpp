/*
 * Builds a Firebird database for one test. It makes a private folder under TestDatabaseFolder and
 * the datos/<company> tree inside it, then creates the database as DBA through fb::Attachment. The
 * destructor drops the database and deletes the folder. ConnectionString is built on ServerEntry,
 * which adds the server host in front only for Engine::Server.
 */
#include "tests/support/ThrowawayDatabase.h"

#include "tests/support/FbApi.h"
#include "tests/support/TestSettings.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace testsupport {
namespace {

void MakeWorldWritable(const std::string& dir) {
    // 0777 lets a server process running as another user create and write files inside the folder.
    if (chmod(dir.c_str(), 0777) != 0) throw std::runtime_error("chmod " + dir);
}

// A file the embedded engine created as root must stay usable by the server.
void HandToFirebirdUser(const std::string& file) {
    // Only root can change the owner; for any other user the file already belongs to them.
    if (geteuid() != 0) return;
    if (const passwd* firebird = getpwnam("firebird")) {
        if (chown(file.c_str(), firebird->pw_uid, firebird->pw_gid) != 0)
            std::cerr << "warning: cannot chown " << file << "\n";
    }
    // 0666 lets any user, the server included, write the file even when the chown above failed.
    chmod(file.c_str(), 0666);
}

} // namespace

ThrowawayDatabase::ThrowawayDatabase(Engine engine, std::string company,
                                     const std::string& charset)
    : engine_(engine), company_(std::move(company)) {
    std::string pattern = TestDatabaseFolder() + "/talvora-test-XXXXXX";
    // mkdtemp replaces XXXXXX in place, so pattern holds the created path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed in " + TestDatabaseFolder());
    root_ = pattern;
    MakeWorldWritable(root_);
    for (const std::string& dir : {root_ + "/datos", root_ + "/datos/" + company_}) {
        std::filesystem::create_directory(dir);
        MakeWorldWritable(dir);
    }
    file_ = root_ + "/datos/" + company_ + "/talvora.fdb";
    try {
        fb::Attachment created(ConnectionString(), DbaCredentials(), fb::Attachment::Mode::Create,
                               charset);
    } catch (...) {
        std::filesystem::remove_all(root_);
        throw;
    }
    if (engine_ == Engine::Embedded) HandToFirebirdUser(file_);
}

ThrowawayDatabase::~ThrowawayDatabase() {
    try {
        // A failed drop is only reported, so the folder below is still removed.
        fb::Attachment(ConnectionString(), DbaCredentials()).Drop();
    } catch (const std::exception& error) {
        std::cerr << "warning: " << error.what() << "\n";
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string ThrowawayDatabase::ServerEntry() const {
    // Host localhost and root /tmp/talvora-test-ab12Cd give localhost:/tmp/talvora-test-ab12Cd.
    return engine_ == Engine::Server ? TestServerHost() + ":" + root_ : root_;
}

std::string ThrowawayDatabase::ConnectionString() const {
    return ServerEntry() + "/datos/" + company_ + "/talvora.fdb";
}

} // namespace testsupport
