#include "db/firebird/ClassicClient.h"

#include "db/firebird/ClassicEntries.h"
#include "db/firebird/ClientText.h"
#include "db/firebird/InfoBlock.h"

#include <atomic>
#include <algorithm>
#include <cstring>

namespace fbdriver {

namespace {

// A line of isc_interprete has no bound it is told: room for the longest.
constexpr std::size_t kLineRoom = 8192;

class Calls {
public:
    explicit Calls(const ClassicEntries& api) : api(api) {}

    // The client's text of a status vector, a line per message, as formatStatus gives it.
    std::string Text(const ISC_STATUS* status) const {
        std::string text;
        std::vector<char> line(kLineRoom);
        const ISC_STATUS* at = status;
        for (;;) {
            line[0] = '\0';
            const ISC_LONG length =
                api.interpret ? api.interpret(line.data(), static_cast<unsigned>(line.size()), &at)
                              : api.interprete(line.data(), const_cast<ISC_STATUS**>(&at));
            if (length <= 0) break;
            if (!text.empty()) text += "\n-";  // as the master interface's formatStatus
            text += line.data();
        }
        return text;
    }

    // Throws the status's error when the call was refused.
    void Check(ISC_STATUS result, const ISC_STATUS* status) const {
        if (result == 0 || status[0] != isc_arg_gds || status[1] == 0) return;
        throw ClientError{static_cast<db::SQLResult>(status[1]), Text(status)};
    }

    const ClassicEntries& api;
};

class Transaction final : public ClientTransaction {
public:
    Transaction(const Calls& calls, isc_tr_handle tra) : calls_(calls), tra_(tra) {}
    isc_tr_handle* handle() { return &tra_; }

    std::int64_t Id() override {
        const char items[] = {isc_info_tra_id};
        unsigned char answer[16] = {};
        ISC_STATUS_ARRAY status{};
        calls_.Check(calls_.api.transactionInfo(status, &tra_, sizeof items, items, sizeof answer,
                                                reinterpret_cast<char*>(answer)),
                     status);
        return InfoInteger(answer, sizeof answer, isc_info_tra_id).value_or(0);
    }
    void Commit() override { End(calls_.api.commitTransaction); }
    void CommitRetaining() override {
        ISC_STATUS_ARRAY status{};
        calls_.Check(calls_.api.commitRetaining(status, &tra_), status);
    }
    void Rollback() override { End(calls_.api.rollbackTransaction); }

private:
    template <typename Call>
    void End(Call call) {
        ISC_STATUS_ARRAY status{};
        calls_.Check(call(status, &tra_), status);
    }

    const Calls& calls_;
    isc_tr_handle tra_;
};

isc_tr_handle* Of(ClientTransaction& tra) { return static_cast<Transaction&>(tra).handle(); }

// The output XSQLDA, its data and null indicators pointed into the caller's
// row at offsets laid out as the master interface lays out a message.
class OutputArea {
public:
    explicit OutputArea(unsigned count) { Allocate(count); }
    XSQLDA* get() { return reinterpret_cast<XSQLDA*>(storage_.data()); }
    void Allocate(unsigned count) {
        const unsigned n = count ? count : 1;
        storage_.assign(XSQLDA_LENGTH(n) / sizeof(std::max_align_t) + 1, {});
        get()->version = SQLDA_VERSION1;
        get()->sqln = static_cast<ISC_SHORT>(n);
        bound_ = nullptr;
    }
    // Points the variables into `row`, once per row buffer.
    void Bind(unsigned char* row, const RowLayout& layout) {
        if (row == bound_) return;
        for (std::size_t i = 0; i < layout.columns.size(); ++i) {
            XSQLVAR& var = get()->sqlvar[i];
            var.sqldata = reinterpret_cast<ISC_SCHAR*>(row + layout.columns[i].offset);
            var.sqlind = reinterpret_cast<ISC_SHORT*>(row + layout.columns[i].nullOffset);
            var.sqltype |= 1;  // every column reports its null indicator
        }
        bound_ = row;
    }

private:
    std::vector<std::max_align_t> storage_;
    unsigned char* bound_ = nullptr;
};

unsigned Alignment(unsigned sqlType) {
    switch (sqlType) {
    case SQL_TEXT:
    case SQL_BOOLEAN:
        return 1;
    case SQL_VARYING:
    case SQL_SHORT:
        return 2;
    case SQL_INT64:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return 8;
    default:
        return 4;
    }
}

unsigned AlignUp(unsigned offset, unsigned alignment) {
    return (offset + alignment - 1) / alignment * alignment;
}

RowLayout LayOut(XSQLDA* sqlda) {
    RowLayout layout;
    unsigned offset = 0;
    for (int i = 0; i < sqlda->sqld; ++i) {
        const XSQLVAR& var = sqlda->sqlvar[i];
        Column c{};
        c.name.assign(var.aliasname, static_cast<std::size_t>(std::max<ISC_SHORT>(var.aliasname_length, 0)));
        c.sqlType = static_cast<unsigned>(var.sqltype) & ~1u;
        c.sqlScale = var.sqlscale;
        c.length = static_cast<unsigned short>(var.sqllen);
        c.nullable = var.sqltype & 1;
        offset = AlignUp(offset, Alignment(c.sqlType));
        c.offset = offset;
        offset += c.length + (c.sqlType == SQL_VARYING ? sizeof(ISC_USHORT) : 0);
        offset = AlignUp(offset, sizeof(ISC_SHORT));
        c.nullOffset = offset;
        offset += sizeof(ISC_SHORT);
        ClassifyColumn(c);
        layout.columns.push_back(std::move(c));
    }
    layout.messageLength = offset;
    return layout;
}

class Statement;

class ResultSet final : public ClientResultSet {
public:
    ResultSet(const Calls& calls, isc_stmt_handle* stmt, OutputArea& output, const RowLayout& row)
        : calls_(calls), stmt_(stmt), output_(output), row_(row) {}
    bool Fetch(unsigned char* row) override {
        output_.Bind(row, row_);
        ISC_STATUS_ARRAY status{};
        const ISC_STATUS result = calls_.api.fetch(status, stmt_, SQLDA_VERSION1, output_.get());
        if (result == 100) return false;
        calls_.Check(result, status);
        return true;
    }
    void Close() override {
        ISC_STATUS_ARRAY status{};
        calls_.Check(calls_.api.freeStatement(status, stmt_, DSQL_close), status);
    }

private:
    const Calls& calls_;
    isc_stmt_handle* stmt_;
    OutputArea& output_;
    const RowLayout& row_;
};

class Statement final : public ClientStatement {
public:
    Statement(const Calls& calls, isc_db_handle* db, isc_tr_handle* tra, const char* sql,
              unsigned dialect)
        : calls_(calls), output_(16) {
        const ClassicEntries& api = calls.api;
        ISC_STATUS_ARRAY status{};
        calls.Check(api.allocateStatement(status, db, &stmt_), status);
        try {
            calls.Check(api.prepare(status, tra, &stmt_, 0, sql,
                                    static_cast<unsigned short>(dialect), output_.get()),
                        status);
            if (output_.get()->sqld > output_.get()->sqln) {
                output_.Allocate(static_cast<unsigned>(output_.get()->sqld));
                calls.Check(api.describe(status, &stmt_, SQLDA_VERSION1, output_.get()), status);
            }
            row_ = LayOut(output_.get());
            const char items[] = {isc_info_sql_stmt_type};
            unsigned char answer[16] = {};
            calls.Check(api.sqlInfo(status, &stmt_, sizeof items, items, sizeof answer,
                                    reinterpret_cast<char*>(answer)),
                        status);
            type_ = static_cast<unsigned>(
                InfoInteger(answer, sizeof answer, isc_info_sql_stmt_type).value_or(0));
            OutputArea input(1);
            calls.Check(api.describeBind(status, &stmt_, SQLDA_VERSION1, input.get()), status);
            inputCount_ = static_cast<unsigned>(input.get()->sqld);
        } catch (...) {
            Free();
            throw;
        }
    }
    ~Statement() override { Free(); }

    const RowLayout& row() const override { return row_; }
    bool returnsRows() const override {
        return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
    }
    unsigned inputCount() const override { return inputCount_; }

    void Execute(ClientTransaction& tra, unsigned char* row) override {
        output_.Bind(row, row_);
        ISC_STATUS_ARRAY status{};
        XSQLDA* out = row_.columns.empty() ? nullptr : output_.get();
        calls_.Check(calls_.api.execute2(status, Of(tra), &stmt_, SQLDA_VERSION1, nullptr, out),
                     status);
    }
    std::unique_ptr<ClientResultSet> Open(ClientTransaction& tra) override {
        ISC_STATUS_ARRAY status{};
        calls_.Check(calls_.api.execute(status, Of(tra), &stmt_, SQLDA_VERSION1, nullptr), status);
        return std::make_unique<ResultSet>(calls_, &stmt_, output_, row_);
    }
    void Free() override {
        if (!stmt_) return;
        ISC_STATUS_ARRAY status{};
        calls_.api.freeStatement(status, &stmt_, DSQL_drop);
        stmt_ = 0;
    }

private:
    const Calls& calls_;
    isc_stmt_handle stmt_ = 0;
    OutputArea output_;
    RowLayout row_;
    unsigned type_ = 0;
    unsigned inputCount_ = 0;
};

// The part of the old InterBase TEB that isc_start_multiple reads.
struct TransactionBlockEntry {
    isc_db_handle* database;
    ISC_LONG tpbLength;
    const ISC_SCHAR* tpb;
};

class Attachment final : public ClientAttachment {
public:
    Attachment(const Calls& calls, isc_db_handle db) : calls_(calls), db_(db), cancelTarget_(db) {}

    std::unique_ptr<ClientTransaction> Start(const ParameterBlock& tpb) override {
        isc_tr_handle tra = 0;
        TransactionBlockEntry entry{&db_, static_cast<ISC_LONG>(tpb.size()),
                                    reinterpret_cast<const ISC_SCHAR*>(tpb.data())};
        ISC_STATUS_ARRAY status{};
        calls_.Check(calls_.api.startMultiple(status, &tra, 1, &entry), status);
        return std::make_unique<Transaction>(calls_, tra);
    }
    std::unique_ptr<ClientStatement> Prepare(ClientTransaction& tra, const char* sql,
                                             unsigned dialect) override {
        return std::make_unique<Statement>(calls_, &db_, Of(tra), sql, dialect);
    }
    std::vector<unsigned char> ReadBlob(ClientTransaction& tra, const void* blobId) override {
        const ClassicEntries& api = calls_.api;
        ISC_QUAD id;
        std::memcpy(&id, blobId, sizeof id);
        isc_blob_handle blob = 0;
        ISC_STATUS_ARRAY status{};
        calls_.Check(api.openBlob(status, &db_, Of(tra), &blob, &id, 0, nullptr), status);
        std::vector<unsigned char> content;
        char segment[32767];
        for (;;) {
            unsigned short length = 0;
            const ISC_STATUS result = api.getSegment(status, &blob, &length, sizeof segment, segment);
            if (result != 0 && result != isc_segment) {
                if (result == isc_segstr_eof) break;
                ISC_STATUS_ARRAY ignored{};
                api.closeBlob(ignored, &blob);
                calls_.Check(result, status);
            }
            content.insert(content.end(), segment, segment + length);
        }
        calls_.Check(api.closeBlob(status, &blob), status);
        return content;
    }
    void Detach() override {
        cancelTarget_ = 0;
        ISC_STATUS_ARRAY status{};
        const ISC_STATUS result = calls_.api.detachDatabase(status, &db_);
        db_ = 0;
        calls_.Check(result, status);
    }
    CancelOutcome Cancel(int kind) override {
        if (!calls_.api.cancelOperation) return CancelOutcome::NotOffered;
        isc_db_handle target = cancelTarget_;
        ISC_STATUS_ARRAY status{};
        return calls_.api.cancelOperation(status, &target, static_cast<ISC_USHORT>(kind)) == 0
                   ? CancelOutcome::Sent
                   : CancelOutcome::Refused;
    }

private:
    const Calls& calls_;
    isc_db_handle db_;
    std::atomic<isc_db_handle> cancelTarget_;
};

class Library final : public ClientLibrary {
public:
    explicit Library(const ClassicEntries& api) : api_(api), calls_(api_) {
        if (api_.clientMajorVersion && api_.clientMinorVersion)
            version_ = api_.clientMajorVersion() * 10 + api_.clientMinorVersion();
    }

    std::unique_ptr<ClientAttachment> Attach(const std::string& database,
                                             const ParameterBlock& dpb) const override {
        isc_db_handle db = 0;
        ISC_STATUS_ARRAY status{};
        calls_.Check(api_.attachDatabase(status, 0, database.c_str(), &db,
                                         static_cast<short>(dpb.size()),
                                         reinterpret_cast<const ISC_SCHAR*>(dpb.data())),
                     status);
        return std::make_unique<Attachment>(calls_, db);
    }
    std::string TextOf(db::SQLResult code) const override {
        const ISC_STATUS vector[] = {isc_arg_gds, code, isc_arg_end};
        return calls_.Text(vector);
    }
    // The classic API has the server send Firebird 4's types in their read forms.
    bool PredatesNewerTypes() const override { return true; }
    bool TakesUtf8Names() const override { return kClientTextIsUtf8 && version_ >= 25; }
    bool CanCancel() const override { return api_.cancelOperation != nullptr; }

private:
    ClassicEntries api_;
    Calls calls_;
    int version_ = 0;  // major * 10 + minor; 0 when the client does not tell
};

} // namespace

std::shared_ptr<ClientLibrary> ClassicClient::Load(void* library, EntryFinder find) {
    ClassicEntries api;
    if (!api.Resolve(library, find)) return nullptr;
    return std::make_shared<Library>(api);
}

} // namespace fbdriver
