// A company database that exists for one test: created in a fresh folder the
// server can write (TestDatabaseFolder()/talvora-test-XXXXXX, mode 0777), laid
// out as the program expects (<root>/datos/<company>/talvora.fdb), dropped at the end.
#pragma once

#include <string>

namespace testsupport {

enum class Engine {
    Server,    // reached through TestServerHost(), created by the server process
    Embedded,  // a plain path, opened in-process by the client library
};

class ThrowawayDatabase {
public:
    // `charset`: the database's default character set.
    explicit ThrowawayDatabase(Engine engine = Engine::Server, std::string company = "EMPRESA",
                               const std::string& charset = "WIN1252");
    ~ThrowawayDatabase();
    ThrowawayDatabase(const ThrowawayDatabase&) = delete;
    ThrowawayDatabase& operator=(const ThrowawayDatabase&) = delete;

    Engine engine() const { return engine_; }
    const std::string& Company() const { return company_; }
    const std::string& RootDir() const { return root_; }
    const std::string& FilePath() const { return file_; }
    // A server list line: "host:<root>", or "<root>" for the embedded engine.
    std::string ServerEntry() const;
    // ServerEntry() + "/datos/" + Company() + "/talvora.fdb".
    std::string ConnectionString() const;

private:
    Engine engine_;
    std::string company_;
    std::string root_;
    std::string file_;
};

} // namespace testsupport
