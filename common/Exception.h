// The error kinds the system raises. Messages are 8-bit Windows-1252 text, as
// the rest of the system's strings; the window converts them when it shows them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace common {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// The silent kind: reaches the error handler and shows nothing.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

class EDatabaseError : public Exception {
public:
    // `code`: the database layer's result code, 0 when none.
    explicit EDatabaseError(std::string message, std::int32_t code = 0)
        : Exception(std::move(message)), code_(code) {}
    std::int32_t Code() const noexcept { return code_; }

private:
    std::int32_t code_;
};

} // namespace common
