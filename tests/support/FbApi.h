// The OO-API pieces the test helpers share: attachments opened as a given
// user, with Firebird errors turned into std::runtime_error.
#pragma once

#include "tests/support/TestSettings.h"

#include <firebird/Interface.h>

#include <stdexcept>
#include <string>

namespace testsupport::fb {

Firebird::IMaster* Master();

// The whole formatted status.
std::string FormatStatus(Firebird::IStatus* status);

// Runs `work` with a throwing status wrapper; a Firebird error becomes
// std::runtime_error("<context>: <status text>").
template <typename Work>
auto Checked(const std::string& context, Work&& work) {
    Firebird::ThrowStatusWrapper status(Master()->getStatus());
    struct Disposer {
        Firebird::ThrowStatusWrapper& status;
        ~Disposer() { status.dispose(); }
    } disposer{status};
    try {
        return work(status);
    } catch (const Firebird::FbException& error) {
        throw std::runtime_error(context + ": " + FormatStatus(error.getStatus()));
    }
}

// Rolls back, ignoring errors; the transaction object is gone afterwards.
void RollbackQuietly(Firebird::ITransaction* tra);

// An attachment (or a freshly created database) that detaches when it ends.
class Attachment {
public:
    enum class Mode { Attach, Create };
    // Mode::Create makes the database with this default character set.
    Attachment(const std::string& database, const Credentials& who, Mode mode = Mode::Attach,
               const std::string& charset = "WIN1252");
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    Firebird::IAttachment* get() const { return att_; }
    // Drops the database; the attachment is gone afterwards.
    void Drop();
    // Runs one statement in a transaction of its own and commits it.
    void Execute(const std::string& sql);

private:
    Firebird::IAttachment* att_ = nullptr;
};

} // namespace testsupport::fb
