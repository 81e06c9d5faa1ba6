#include "db/firebird/PreparedStatement.h"

#include "db/firebird/NewerTypes.h"
#include "db/firebird/Status.h"

namespace fbdriver {

using namespace Firebird;

PreparedStatement::PreparedStatement(std::shared_ptr<Session> session, ThrowStatusWrapper* status,
                                     ITransaction* tra, const char* sql)
    : session_(std::move(session)) {
    stmt_ = session_->attachment()->prepare(status, tra, 0, sql, session_->settings.sqlDialect,
                                            IStatement::PREPARE_PREFETCH_METADATA);
    try {
        type_ = stmt_->getType(status);
        output_ = stmt_->getOutputMetadata(status);
        if (IMessageMetadata* read = InReadForms(output_, status)) {
            output_->release();
            output_ = read;
        }
        row_ = DescribeRow(output_, status);
        IMessageMetadata* input = stmt_->getInputMetadata(status);
        inputCount_ = input->getCount(status);
        input->release();
        session_->Register(this, DetachStage::Statement);
    } catch (...) {
        if (output_) output_->release();
        stmt_->release();
        throw;
    }
}

PreparedStatement::~PreparedStatement() {
    session_->Unregister(this);
    EndBeforeDetach();
}

void PreparedStatement::EndBeforeDetach() {
    if (!stmt_) return;
    output_->release();
    output_ = nullptr;
    EndQuietly(session_->client(), stmt_, [](auto* stmt, auto* s) { stmt->free(s); });
    stmt_ = nullptr;
}

bool PreparedStatement::returnsRows() const {
    return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
}

} // namespace fbdriver
