/*
 * Tests ComposeErrorText and CodeText on their own with a stub error source. A code with a table
 * row gives "dbExpress Error: " plus that row's text. An object message that can be read gives
 * "SQL Server Error: " plus the text, and CR LF joins the two parts when both exist. With neither,
 * a non-empty last error text is used, otherwise "Unknown Error Code" with the code in decimal.
 */
#include "db/components/ErrorText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

using db::SQLResult;

// An object that failed: its message, and whether it can tell it.
class FailedObject final : public db::ISQLErrorSource {
public:
    // lengthCode and messageCode are what the two message calls return. A nonzero value makes the
    // composer treat the message as unreadable.
    explicit FailedObject(std::string message, SQLResult lengthCode = 0, SQLResult messageCode = 0)
        : message_(std::move(message)), lengthCode_(lengthCode), messageCode_(messageCode) {}
    SQLResult getErrorMessageLen(std::int32_t* length) override {
        *length = static_cast<std::int32_t>(message_.size());
        return lengthCode_;
    }
    SQLResult getErrorMessage(char* message) override {
        // Copies the terminating zero too, so the caller's buffer needs the reported length plus
        // one byte.
        std::memcpy(message, message_.c_str(), message_.size() + 1);
        return messageCode_;
    }
    void release() override {}

private:
    std::string message_;
    SQLResult lengthCode_;
    SQLResult messageCode_;
};

struct Case {
    const char* name;
    SQLResult code;
    // nullopt is passed as a null source, meaning the attempt produced no object to ask.
    std::optional<FailedObject> source;
    const char* lastErrorText;
    const char* expected;
};

TEST(ErrorText, ComposesCodeTextServerTextAndFallbacks) {
    // A 5000-character message must come back whole, with no cut at a fixed buffer size.
    const std::string longMessage(5000, 'm');
    Case cases[] = {
        {"vendor code: server text alone", 335544472, FailedObject("Your user name and password are not defined"),
         "", "SQL Server Error: Your user name and password are not defined"},
        {"code with a text and a message: CR LF between", 21, FailedObject("M"), "",
         "dbExpress Error: [0x0015]: Connection failed\r\nSQL Server Error: M"},
        {"code text alone when there is no object", 22, std::nullopt, "earlier",
         "dbExpress Error: [0x0016]: Driver initialization failed"},
        {"row whose text has its own prefix", 11, std::nullopt, "",
         "dbExpress Error: dbExpress Error [0x000B]: Parameter Not Set"},
        {"row without a colon", 12, FailedObject(""), "",
         "dbExpress Error: [0x000C] Invalid Username/Password"},
        {"last row below 100", 65, FailedObject("x", 4), "earlier",
         "dbExpress Error: [0x0065]: SQL Error"},
        {"no text anywhere: last error text", 500, std::nullopt, "earlier", "earlier"},
        {"message length refused: last error text", 500, FailedObject("M", 4), "earlier", "earlier"},
        {"message refused: unknown code", 500, FailedObject("M", 0, 4), "",
         "dbExpress Error: Unknown Error Code '500'"},
        {"empty message: unknown code", 101, FailedObject(""), "",
         "dbExpress Error: Unknown Error Code '101'"},
        {"code 1..100 without a row carries no code text", 18, std::nullopt, "",
         "dbExpress Error: Unknown Error Code '18'"},
        {"code 1..100 without a row keeps the server text", 99, FailedObject("M"), "",
         "SQL Server Error: M"},
        {"negative code in decimal", -7, std::nullopt, "", "dbExpress Error: Unknown Error Code '-7'"},
        {"line breaks of the message stay", 335544344, FailedObject("I/O error\nfile: x\n"), "",
         "SQL Server Error: I/O error\nfile: x\n"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::ISQLErrorSource* source = c.source ? &*c.source : nullptr;
        EXPECT_EQ(db::ComposeErrorText(c.code, source, c.lastErrorText), c.expected);
    }

    FailedObject longSource(longMessage);
    EXPECT_EQ(db::ComposeErrorText(400, &longSource, ""), "SQL Server Error: " + longMessage);
}

TEST(ErrorText, CodeTextsOfTheTable) {
    // Codes with a row give their prefixed text. 0, 18, 26, 63, 66, 100 and 101 have no row and
    // give an empty string.
    const std::pair<SQLResult, const char*> rows[] = {
        {1, "dbExpress Error: [0x0001]: Warning"},
        {2, "dbExpress Error: [0x0002]: Insufficient Memory for Operation"},
        {8, "dbExpress Error: [0x0008]: Parameter/Column out of Range"},
        {10, "dbExpress Error: [0x000A]: Result set at EOF"},
        {17, "dbExpress Error: [0x0011]: Duplicate Transaction ID"},
        {19, "dbExpress Error: [0x0013]: Local Transaction already active"},
        {25, "dbExpress Error: [0x0019]: No table found"},
        {64, "dbExpress Error: [0x0064]: No more data"},
        {0, ""}, {18, ""}, {26, ""}, {63, ""}, {66, ""}, {100, ""}, {101, ""},
    };
    for (const auto& [code, text] : rows) EXPECT_EQ(db::CodeText(code), text) << code;
}

} // namespace
