/*
 * Runs SQL against test databases in three ways: whole scripts through an isql-fb child process
 * read over a shell pipe, statement lists and selects through an fb::Attachment opened for each
 * call. QueryRows rewrites the select's output metadata so the server converts every column to
 * text, then copies each fetched row into strings. LoadCompanyFixture runs fixture scripts found
 * under TALVORA_FIXTURE_DIR through RunSqlScript, with the DBA credentials by default.
 */
#include "tests/support/SqlRunner.h"

#include "tests/support/FbApi.h"
#include "tests/support/ThrowawayDatabase.h"

#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace Firebird;

namespace testsupport {
namespace {

// Wraps the text in single quotes and turns each embedded quote into '\'' (close, escaped quote,
// reopen), so the shell passes paths and passwords as one word: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

std::string FixturePath(const std::string& name) {
    return std::string(TALVORA_FIXTURE_DIR) + "/" + name;
}

void RunSqlScript(const std::string& database, const std::string& scriptPath,
                  const Credentials& who) {
    // The 2>&1 sends isql's error text into the same pipe, so it can be quoted in the exception.
    const std::string command = "isql-fb -b -q -m -i " + ShellQuoted(scriptPath) + " -user " +
                                ShellQuoted(who.user) + " -password " +
                                ShellQuoted(who.password) + " " + ShellQuoted(database) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run isql-fb");
    std::string output;
    char chunk[512];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    const int status = pclose(pipe);
    // A nonzero status and the text "Statement failed" anywhere in the output both count as
    // failure.
    if (status != 0 || output.find("Statement failed") != std::string::npos)
        throw std::runtime_error("isql-fb " + scriptPath + " on " + database + " failed (" +
                                 std::to_string(WEXITSTATUS(status)) + "):\n" + output);
}

void ExecuteSql(const std::string& database, const std::vector<std::string>& statements,
                const Credentials& who) {
    // Statements run in order; the first one that throws ends the loop, and the ones before it
    // have already run.
    fb::Attachment att(database, who);
    for (const std::string& sql : statements) att.Execute(sql);
}

Rows QueryRows(const std::string& database, const std::string& select, const Credentials& who) {
    fb::Attachment att(database, who);
    return fb::Checked(select, [&](ThrowStatusWrapper& status) {
        Rows rows;
        ITransaction* tra = att.get()->startTransaction(&status, 0, nullptr);
        IStatement* stmt = nullptr;
        IMessageMetadata* meta = nullptr;
        IResultSet* curs = nullptr;
        try {
            // The 3 is the SQL dialect the statement is prepared in.
            stmt = att.get()->prepare(&status, tra, 0, select.c_str(), 3,
                                      IStatement::PREPARE_PREFETCH_METADATA);
            // every column as varchar(255), converted by the server
            IMessageMetadata* described = stmt->getOutputMetadata(&status);
            const unsigned count = described->getCount(&status);
            IMetadataBuilder* builder = described->getBuilder(&status);
            described->release();
            // Each column becomes SQL_VARYING of 255 bytes with scale 0, so the server converts
            // numbers and dates to text before sending them.
            for (unsigned i = 0; i < count; ++i) {
                builder->setType(&status, i, SQL_VARYING);
                builder->setLength(&status, i, 255);
                builder->setScale(&status, i, 0);
            }
            meta = builder->getMetadata(&status);
            builder->release();
            // One buffer, sized from the rewritten metadata, is reused for every fetched row.
            std::vector<unsigned char> buffer(meta->getMessageLength(&status));
            curs = stmt->openCursor(&status, tra, nullptr, nullptr, meta, 0);
            while (curs->fetchNext(&status, buffer.data()) == IStatus::RESULT_OK) {
                auto& row = rows.emplace_back();
                for (unsigned i = 0; i < count; ++i) {
                    // A varying value is a 2-byte length followed by its bytes: 'N' is stored as
                    // length 1 and then the byte at at + 2; a nonzero null indicator gives
                    // "<null>" instead.
                    const auto* at = buffer.data() + meta->getOffset(&status, i);
                    const auto null = *reinterpret_cast<const short*>(
                        buffer.data() + meta->getNullOffset(&status, i));
                    const auto length = *reinterpret_cast<const unsigned short*>(at);
                    row.push_back(null ? std::string("<null>")
                                       : std::string(reinterpret_cast<const char*>(at + 2), length));
                }
            }
            // Each pointer is cleared right after it is closed or freed, so the catch below
            // releases only what is still held.
            curs->close(&status);
            curs = nullptr;
            meta->release();
            meta = nullptr;
            stmt->free(&status);
            stmt = nullptr;
            tra->commit(&status);
            return rows;
        } catch (...) {
            if (curs) curs->release();
            if (meta) meta->release();
            if (stmt) stmt->release();
            fb::RollbackQuietly(tra);
            throw;
        }
    });
}

void LoadCompanyFixture(const ThrowawayDatabase& db, bool withSampleData) {
    RunSqlScript(db.ConnectionString(), FixturePath("company.sql"));
    if (withSampleData) RunSqlScript(db.ConnectionString(), FixturePath("company-sample.sql"));
}

} // namespace testsupport
