/*
 * Builds the error text for a refused driver call from a fixed table of code texts and from the
 * failed object's own message, read first by its length and then as text. ComposeErrorText puts
 * the code text first and the source message after CR LF, then falls back to the caller's last
 * text, and finally to an unknown-code line.
 */
#include "db/components/ErrorText.h"

#include <optional>
#include <vector>

namespace db {

namespace {

// Codes from 1 to 100 without a row carry no code text either, so the
// vendor's message or the fallbacks speak for them.
const char* CodeMessage(SQLResult code) {
    switch (code) {
    case 1: return "[0x0001]: Warning";
    case 2: return "[0x0002]: Insufficient Memory for Operation";
    case 3: return "[0x0003]: Invalid Field Type";
    case 4: return "[0x0004]: Invalid Handle";
    case 5: return "[0x0005]: Operation Not Supported";
    case 6: return "[0x0006]: Invalid Time";
    case 7: return "[0x0007]: Invalid Data Translation";
    case 8: return "[0x0008]: Parameter/Column out of Range";
    case 9: return "[0x0009]: Invalid Parameter";
    case 10: return "[0x000A]: Result set at EOF";
    case 11: return "dbExpress Error [0x000B]: Parameter Not Set";
    case 12: return "[0x000C] Invalid Username/Password";
    case 13: return "[0x000D]: Invalid Precision";
    case 14: return "[0x000E]: Invalid Length";
    case 15: return "[0x000F]: Invalid Transaction Isolation Level";
    case 16: return "[0x0010]: Invalid Transaction ID";
    case 17: return "[0x0011]: Duplicate Transaction ID";
    case 19: return "[0x0013]: Local Transaction already active";
    case 20: return "[0x0014]: Multiple Transactions not Enabled";
    case 21: return "[0x0015]: Connection failed";
    case 22: return "[0x0016]: Driver initialization failed";
    case 23: return "[0x0017]: Optimistic Locking failed";
    case 24: return "[0x0018]: Invalid REF";
    case 25: return "[0x0019]: No table found";
    case 64: return "[0x0064]: No more data";
    case 65: return "[0x0065]: SQL Error";
    default: return nullptr;
    }
}

// The object's own message; none when there is no object, it has no message
// or it cannot give it.
std::optional<std::string> SourceMessage(ISQLErrorSource* source) {
    if (!source) return std::nullopt;
    std::int32_t length = 0;
    if (source->getErrorMessageLen(&length) != SQL_SUCCESS || length <= 0) return std::nullopt;
    // The buffer is one byte longer than the reported length, so the text fits with a terminator
    // even when that length counts none.
    std::vector<char> message(static_cast<std::size_t>(length) + 1, '\0');
    if (source->getErrorMessage(message.data()) != SQL_SUCCESS) return std::nullopt;
    // The last byte is forced to zero so a message that fills the buffer still ends; the string
    // stops at the first zero.
    message.back() = '\0';
    return std::string(message.data());
}

} // namespace

std::string CodeText(SQLResult code) {
    const char* message = CodeMessage(code);
    // Example: code 2 gives "dbExpress Error: [0x0002]: Insufficient Memory for Operation"; code
    // 18 has no row and gives empty.
    return message ? std::string("dbExpress Error: ") + message : std::string();
}

std::string ComposeErrorText(SQLResult code, ISQLErrorSource* source,
                             const std::string& lastErrorText) {
    std::string text = CodeText(code);
    // Example: code 65 with source message "x" gives "dbExpress Error: [0x0065]: SQL Error", CR
    // LF, then "SQL Server Error: x"; code 200 with no source and an empty last text gives
    // "dbExpress Error: Unknown Error Code '200'".
    if (const auto message = SourceMessage(source)) {
        if (!text.empty()) text += "\r\n";
        text += "SQL Server Error: " + *message;
    }
    // lastErrorText is used only when there is neither a code text nor a source message.
    if (text.empty()) text = lastErrorText;
    if (text.empty()) text = "dbExpress Error: Unknown Error Code '" + std::to_string(code) + "'";
    return text;
}

} // namespace db
