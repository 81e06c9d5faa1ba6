/*
 * Asks the server, on a fresh connection with the lost one's parameters, what became of that
 * connection's transaction, and turns the answer into a CommitFate. Ask opens the connection, then
 * polls until the answer is final, the deadline is near or Stop is called; any common::Exception
 * on the way gives Unknown.
 */
#include "db/posting/CommitQuestion.h"

#include "common/Exception.h"
#include "db/components/TSQLQuery.h"

#include <thread>

namespace db {

namespace {

using Clock = std::chrono::steady_clock;

// A commit still under way on the server is asked about again after this.
constexpr auto kAskAgainAfter = std::chrono::milliseconds(300);

std::optional<std::int64_t> CommitNumber(TSQLConnection& connection, std::int64_t transactionId) {
    TSQLQuery query("CommitQuestion", &connection);
    // The id is an integer formatted by std::to_string, so it enters the text without quoting.
    query.SetSQLText("select rdb$get_transaction_cn(" + std::to_string(transactionId) +
                     ") from rdb$database");
    query.Open();
    std::int64_t number = 0;
    bool isNull = true;
    if (const SQLResult code = query.Cursor()->getInt64(1, &number, &isNull); code != SQL_SUCCESS)
        query.RaiseError(code, query.Cursor());
    query.Close();
    if (isNull) return std::nullopt;
    return number;
}

} // namespace

std::optional<CommitFate> FateOfCommitNumber(std::optional<std::int64_t> commitNumber) {
    if (!commitNumber) return CommitFate::Unknown;
    // Only -2 is read as rolled back; 0, -1 and any other negative number stay open, so Ask asks
    // again.
    if (*commitNumber > 0) return CommitFate::Committed;
    if (*commitNumber == -2) return CommitFate::RolledBack;
    return std::nullopt;  // active, or in limbo until a two-phase commit ends
}

CommitQuestion::CommitQuestion(const TSQLConnection& lost)
    : connection_("CommitQuestion"), transactionId_(lost.LostCommitTransactionId()) {
    // Params are copied after the company configuration, so the lost connection's login is what
    // this one opens with.
    ConfigureCompanyConnection(connection_);
    connection_.Params = lost.Params;
    connection_.SQLHourGlass = false;
}

CommitFate CommitQuestion::Ask(Clock::time_point until) {
    if (transactionId_ <= 0) return CommitFate::Unknown;
    try {
        connection_.Open();
        for (;;) {
            // Checked before each ask, so Stop takes effect at the next turn of the loop.
            if (stopped_) return CommitFate::Unknown;
            if (const auto fate = FateOfCommitNumber(CommitNumber(connection_, transactionId_)))
                return *fate;
            // Gives up when the next ask would come at or after `until`: with `until` one second
            // away and quick answers, it asks at about 0, 300, 600 and 900 ms, then returns
            // Unknown.
            if (Clock::now() + kAskAgainAfter >= until) return CommitFate::Unknown;
            std::this_thread::sleep_for(kAskAgainAfter);
        }
    } catch (const common::Exception&) {
        // Firebird 3 (no such function), a login refused, a link lost again.
        return CommitFate::Unknown;
    }
}

} // namespace db
