/*
 * Owns a prepared client statement and caches its description once it is prepared; the session's
 * Detach or the destructor frees it, whichever comes first.
 */
#include "db/firebird/PreparedStatement.h"

namespace fbdriver {

PreparedStatement::PreparedStatement(std::shared_ptr<Session> session, ClientTransaction& tra,
                                     const char* sql)
    : session_(std::move(session)),
      stmt_(session_->attachment()->Prepare(tra, sql, session_->settings.sqlDialect)),
      returnsRows_(stmt_->returnsRows()),
      inputCount_(stmt_->inputCount()),
      row_(stmt_->row()) {
    // In the Statement stage, a disconnect frees it only after the cursors and transactions that
    // use it.
    session_->Register(this, DetachStage::Statement);
}

PreparedStatement::~PreparedStatement() {
    session_->Unregister(this);
    EndBeforeDetach();
}

void PreparedStatement::EndBeforeDetach() {
    // Already freed once the session has detached; free errors are dropped because nothing here
    // can act on them.
    if (!stmt_) return;
    try {
        stmt_->Free();
    } catch (const ClientError&) {
    }
    stmt_.reset();
}

} // namespace fbdriver
