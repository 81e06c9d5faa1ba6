/*
 * Implements a connection over a Session that it shares with the commands it creates. connect
 * builds a parameter block from the session's settings and waits on an AttachAttempt. disconnect
 * waits on a DetachAttempt and then swaps in a fresh Session. The option calls read and write the
 * session's settings. attemptMutex_ guards attempt_, detach_ and the session_ swap, so cancel,
 * called from another thread, can give up a pending attach or detach, or reach the session.
 * Failures are recorded in error_ for getErrorMessageLen and getErrorMessage.
 */
#include "db/firebird/FbConnection.h"

#include "db/firebird/ClientText.h"
#include "db/firebird/FbCommand.h"
#include "db/firebird/FbMetaData.h"
#include "db/firebird/OptionValue.h"

#include <ibase.h>

namespace fbdriver {

using namespace db;

namespace {

// Option values carry text as a pointer cast to an integer. A zero value reads as an empty string
// rather than as a null pointer.
const char* TextOf(std::intptr_t value) {
    return value ? reinterpret_cast<const char*>(value) : "";
}

} // namespace

FbConnection::FbConnection(std::shared_ptr<ClientLibrary> client)
    : client_(std::move(client)), session_(std::make_shared<Session>(client_)) {}

SQLResult FbConnection::connect(const char* database, const char* userName, const char* password) {
    if (!database) return error_.Fail(DBXERR_INVALIDPARAM, "no database name");
    // A second connect on an attached session is refused instead of replacing the attachment.
    if (session_->attachment()) return error_.Fail(DBXERR_INVALIDHNDL, "already connected");
    ParameterBlock dpb;
    try {
        // Building the DPB can throw a ClientError. It is turned into this connection's error
        // state and result code instead of escaping the interface call.
        dpb = AttachmentBlock(*client_, session_->settings, userName, password);
    } catch (const ClientError& error) {
        return error_.Fail(error);
    }
    auto attempt = std::make_shared<AttachAttempt>(
        client_, ClientText(database, client_->TakesUtf8Names()), std::move(dpb));
    {
        // Published under the lock before the wait, so that cancel on another thread can find the
        // attempt and give it up.
        std::lock_guard lock(attemptMutex_);
        attempt_ = attempt;
    }
    // Blocks until the attach finishes or is given up. A result without an attachment carries the
    // client's code and message.
    AttachAttempt::Result result = attempt->Wait();
    {
        std::lock_guard lock(attemptMutex_);
        // Cleared before the result is inspected, so a later cancel no longer targets a finished
        // attempt.
        attempt_.reset();
    }
    if (!result.att) return error_.Fail(result.code, TextFromClient(std::move(result.message)));
    session_->Attach(std::move(result.att));
    return SQL_SUCCESS;
}

SQLResult FbConnection::cancel(TCancelKind kind) {
    // Only raise and abort are accepted. They map onto the client's fb_cancel_raise and
    // fb_cancel_abort below.
    if (kind != eCancelRaise && kind != eCancelAbort)
        return error_.Fail(DBXERR_INVALIDPARAM, "unknown cancel kind");
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(attemptMutex_);
        // A pending connect is given up first, then a pending disconnect. Either way the session
        // itself is not asked to cancel.
        if (attempt_) {
            attempt_->GiveUp();
            return SQL_SUCCESS;
        }
        if (detach_) {
            detach_->GiveUp();
            return SQL_SUCCESS;
        }
        session = session_;  // a disconnect replaces it
    }
    // Called outside the lock on a copy of the shared pointer, so a concurrent disconnect that
    // swaps session_ cannot free the session during the call.
    const std::optional<CancelOutcome> outcome =
        session->Cancel(kind == eCancelRaise ? fb_cancel_raise : fb_cancel_abort);
    // Nothing to tell the caller through error_: the running call owns it.
    if (!outcome) return DBXERR_INVALIDHNDL;
    // NotOffered is reported as unsupported. Refused breaks out of the switch and ends in
    // DBXERR_SQLERROR.
    switch (*outcome) {
    case CancelOutcome::Sent:
        return SQL_SUCCESS;
    case CancelOutcome::NotOffered:
        return DBXERR_NOTSUPPORTED;
    case CancelOutcome::Refused:
        break;
    }
    return DBXERR_SQLERROR;
}

SQLResult FbConnection::disconnect() {
    // Disconnecting an unattached connection succeeds and does nothing.
    if (!session_->attachment()) return SQL_SUCCESS;
    auto detach = std::make_shared<DetachAttempt>(session_);
    {
        std::lock_guard lock(attemptMutex_);
        // Published under the lock so that cancel can give up this wait.
        detach_ = detach;
    }
    DetachAttempt::Result result = detach->Wait();
    // A detach given up may still be running: the next connect gets a session
    // of its own.
    auto next = std::make_shared<Session>(client_);
    // Options and the last transaction id carry over, so GetOption answers the same after a
    // disconnect and the next connect uses the same settings.
    next->settings = session_->settings;
    next->SetLastTransactionId(session_->lastTransactionId());
    {
        std::lock_guard lock(attemptMutex_);
        detach_.reset();
        // The swap happens whatever the detach result was. After any disconnect the connection
        // holds a new Session, and an error is still reported below.
        session_ = std::move(next);
    }
    if (result.code != SQL_SUCCESS)
        return error_.Fail(result.code, TextFromClient(std::move(result.message)));
    return SQL_SUCCESS;
}

SQLResult FbConnection::getSQLCommand(ISQLCommand** command) {
    if (!command) return DBXERR_INVALIDPARAM;
    *command = nullptr;
    // Only an attached session can run commands. The out pointer has already been nulled, so it
    // reads null on this failure. The new command shares session_.
    if (!session_->attachment()) return error_.Fail(DBXERR_INVALIDHNDL, "not connected");
    *command = new FbCommand(session_);
    return SQL_SUCCESS;
}

SQLResult FbConnection::getSQLMetaData(ISQLMetaData** metaData) {
    if (!metaData) return DBXERR_INVALIDPARAM;
    *metaData = nullptr;
    // Requires an attachment like getSQLCommand, although the metadata object is built without the
    // session.
    if (!session_->attachment()) return error_.Fail(DBXERR_INVALIDHNDL, "not connected");
    *metaData = new FbMetaData();
    return SQL_SUCCESS;
}

// Options set after the connect apply to the statements that follow; the
// role and character set only to the next connect.
SQLResult FbConnection::SetOption(TSQLConnectionOption option, std::intptr_t value) {
    // Writes go straight to the shared session's settings, which connect reads when it builds the
    // DPB.
    ConnectionSettings& settings = session_->settings;
    switch (option) {
    case eConnRoleName:
        settings.roleName = TextOf(value);
        return SQL_SUCCESS;
    case eConnServerCharSet:
        settings.serverCharSet = TextOf(value);
        return SQL_SUCCESS;
    case eConnWaitOnLocks:
        settings.waitOnLocks = value != 0;
        return SQL_SUCCESS;
    case eConnCommitRetain:
        settings.commitRetain = value != 0;
        return SQL_SUCCESS;
    case eConnAutoCommit:
        settings.autoCommit = value != 0;
        return SQL_SUCCESS;
    case eConnTxnIsoLevel:
        // Checked against the three levels listed. Any other value fails and leaves the setting
        // unchanged.
        if (value != xilDIRTYREAD && value != xilREADCOMMITTED && value != xilREPEATABLEREAD)
            return error_.Fail(DBXERR_INVALIDPARAM, "unknown isolation level");
        settings.isolation = static_cast<TTransIsolationLevel>(value);
        return SQL_SUCCESS;
    case eConnSqlDialect:
        // The dialect must lie between 1 and 3 inclusive. A value of 0 or 4 fails with
        // DBXERR_INVALIDPARAM.
        if (value < 1 || value > 3) return error_.Fail(DBXERR_INVALIDPARAM, "SQL dialect not 1 to 3");
        settings.sqlDialect = static_cast<unsigned>(value);
        return SQL_SUCCESS;
    case eConnBlobSize:
        settings.blobSize = static_cast<std::int32_t>(value);
        return SQL_SUCCESS;
    // The statement limit and the transaction id are read-only. They, and any value outside the
    // switch, end in DBXERR_NOTSUPPORTED.
    case eConnMaxActiveComm:
    case eConnTransactionId:
        break;
    }
    return error_.Fail(DBXERR_NOTSUPPORTED, "connection option cannot be set");
}

SQLResult FbConnection::GetOption(TSQLConnectionOption option, void* value, std::int32_t maxLength,
                                  std::int32_t* length) {
    const ConnectionSettings& settings = session_->settings;
    switch (option) {
    case eConnMaxActiveComm:
        return WriteNumber(0, value, maxLength, length);  // no limit
    case eConnRoleName:
        return WriteText(settings.roleName, value, maxLength, length);
    case eConnServerCharSet:
        return WriteText(settings.serverCharSet, value, maxLength, length);
    case eConnWaitOnLocks:
        return WriteNumber(settings.waitOnLocks, value, maxLength, length);
    case eConnCommitRetain:
        return WriteNumber(settings.commitRetain, value, maxLength, length);
    case eConnAutoCommit:
        return WriteNumber(settings.autoCommit, value, maxLength, length);
    case eConnTxnIsoLevel:
        return WriteNumber(settings.isolation, value, maxLength, length);
    case eConnSqlDialect:
        return WriteNumber(static_cast<std::int32_t>(settings.sqlDialect), value, maxLength, length);
    case eConnBlobSize:
        return WriteNumber(settings.blobSize, value, maxLength, length);
    case eConnTransactionId:
        // The session's last transaction id is written with WriteNumber64, unlike the other
        // numeric options.
        return WriteNumber64(session_->lastTransactionId(), value, maxLength, length);
    }
    // Reached only for values outside the enumeration, since every named case returns.
    return error_.Fail(DBXERR_NOTSUPPORTED, "unknown connection option");
}

SQLResult FbConnection::getErrorMessageLen(std::int32_t* length) {
    // Both error getters read the message left by the last failure recorded in error_.
    return error_.MessageLength(length);
}

SQLResult FbConnection::getErrorMessage(char* message) { return error_.CopyMessage(message); }

} // namespace fbdriver
