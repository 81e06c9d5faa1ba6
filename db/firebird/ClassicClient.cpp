/*
 * Provides ClientLibrary over the classic ISC entry points in ClassicEntries. Library::Attach
 * makes an Attachment, and every Transaction, Statement and ResultSet built from it shares one
 * Link, holding the handle, the entries and the ClassicCallPlace. Each client call goes through
 * Link::Do or Link::Run, so it runs either directly or on the worker. For that reason each call
 * lambda captures its handles by value and reaches its output buffers (StatementMemory, info
 * answers, blob content) through shared pointers. Cancel uses fb_cancel_operation when the client
 * has it, and otherwise gives up the worker's call.
 */
#include "db/firebird/ClassicClient.h"

#include "db/firebird/ClassicCallPlace.h"
#include "db/firebird/ClassicEntries.h"
#include "db/firebird/ClientText.h"
#include "db/firebird/InfoBlock.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace fbdriver {

namespace {

// A line of isc_interprete has no bound it is told: room for the longest.
constexpr std::size_t kLineRoom = 8192;

// The client's text of a status vector, a line per message, as the master
// interface's formatStatus gives it.
std::string StatusText(const ClassicEntries& api, const ISC_STATUS* status) {
    std::string text;
    std::vector<char> line(kLineRoom);
    const ISC_STATUS* at = status;
    for (;;) {
        // Cleared so that a call which writes nothing leaves no stale text behind.
        line[0] = '\0';
        // fb_interpret takes the buffer size and is used when present. Both calls move `at` past
        // the message they read, so each turn of the loop takes the next message until the length
        // is zero or less.
        const ISC_LONG length =
            api.interpret ? api.interpret(line.data(), static_cast<unsigned>(line.size()), &at)
                          : api.interprete(line.data(), const_cast<ISC_STATUS**>(&at));
        if (length <= 0) break;
        if (!text.empty()) text += "\n-";
        text += line.data();
    }
    return text;
}

std::string CodeText(const ClassicEntries& api, ISC_STATUS code) {
    // A minimal status vector, holding just the one code, so the client can give that code's text.
    const ISC_STATUS vector[] = {isc_arg_gds, code, isc_arg_end};
    return StatusText(api, vector);
}

// One attachment: its handle, and where its calls run (ClassicCallPlace.h).
class Link {
public:
    Link(std::shared_ptr<const ClassicEntries> entries, isc_db_handle db)
        : api(*entries), db(db), place(!entries->cancelOperation, entries) {
        // This runs on the worker after a given-up call. It rolls back each open transaction and
        // then detaches, and it ignores every status.
        place.SetEnding([api = entries.get(), db](const std::set<isc_tr_handle>& open) {
            ISC_STATUS_ARRAY status{};
            for (isc_tr_handle tra : open) api->rollbackTransaction(status, &tra);
            // `db` is const inside this non-mutable lambda, while detach needs a pointer it can
            // write to.
            isc_db_handle ending = db;
            api->detachDatabase(status, &ending);
        });
    }

    // Runs `call` (see ClassicCallPlace::Run) and throws its error.
    template <typename Call>
    void Do(Call&& call) {
        ISC_STATUS_ARRAY status{};
        Check(Run(std::forward<Call>(call), status), status);
    }
    template <typename Call>
    ISC_STATUS Run(Call&& call, ISC_STATUS* status) {
        // On the caller's thread the call runs as is, and nothing is wrapped.
        if (!place.onWorker()) return call(status);
        try {
            // Wrapping in std::function needs a copyable call, so the lambdas capture shared
            // pointers rather than unique ones.
            return place.Run(ClassicCallPlace::Call(std::forward<Call>(call)), status);
        } catch (ClientError& error) {
            // The error from ClassicCallPlace has no text. A given-up call is worded as
            // isc_cancelled, since DBXERR_COMMITUNKNOWN is not a client code; isc_conn_lost keeps
            // its own words.
            error.text = CodeText(api, error.code == db::DBXERR_COMMITUNKNOWN ? isc_cancelled
                                                                               : error.code);
            throw;
        }
    }
    void Check(ISC_STATUS result, const ISC_STATUS* status) const {
        // A nonzero result throws only when the status vector holds an error code. That code,
        // status[1], becomes the SQLResult.
        if (result == 0 || status[0] != isc_arg_gds || status[1] == 0) return;
        throw ClientError{static_cast<db::SQLResult>(status[1]), StatusText(api, status)};
    }

    const ClassicEntries& api;
    isc_db_handle db;
    ClassicCallPlace place;
};

class Transaction final : public ClientTransaction {
public:
    Transaction(std::shared_ptr<Link> link, isc_tr_handle tra) : link_(std::move(link)), tra_(tra) {
        // Recorded so that a given-up call's ending rolls this transaction back.
        link_->place.Opened(tra);
    }
    isc_tr_handle handle() const { return tra_; }

    std::int64_t Id() override {
        // Shared, so that a worker finishing after a give-up still writes into live memory.
        auto answer = std::make_shared<std::array<unsigned char, 16>>();
        link_->Do([api = &link_->api, tra = tra_, answer](ISC_STATUS* s) mutable {
            const char items[] = {isc_info_tra_id};
            return api->transactionInfo(s, &tra, sizeof items, items,
                                        static_cast<short>(answer->size()),
                                        reinterpret_cast<char*>(answer->data()));
        });
        // Zero when the answer holds no transaction id.
        return InfoInteger(answer->data(), answer->size(), isc_info_tra_id).value_or(0);
    }
    // If the commit throws, the handle stays in the open set, so a later give-up still rolls it
    // back.
    void Commit() override { End(link_->api.commitTransaction); }
    void CommitRetaining() override {
        link_->Do([api = &link_->api, tra = tra_](ISC_STATUS* s) mutable {
            return api->commitRetaining(s, &tra);
        });
    }
    void Rollback() override { End(link_->api.rollbackTransaction); }

private:
    template <typename Ending>
    void End(Ending ending) {
        // `mutable` lets the lambda pass the address of its own copy of the handle.
        link_->Do([ending, tra = tra_](ISC_STATUS* s) mutable { return ending(s, &tra); });
        // Only reached on success: the handle leaves the set kept for the ending, and tra_ is
        // zeroed.
        link_->place.Ended(tra_);
        tra_ = 0;
    }

    std::shared_ptr<Link> link_;
    isc_tr_handle tra_;
};

// The ClientTransaction must be this file's Transaction, because the static_cast does not check
// it.
isc_tr_handle Of(ClientTransaction& tra) { return static_cast<Transaction&>(tra).handle(); }

// An XSQLDA whose data and null indicators point into a row at offsets laid
// out as the master interface lays out a message.
class OutputArea {
public:
    explicit OutputArea(unsigned count) { Allocate(count); }
    XSQLDA* get() { return reinterpret_cast<XSQLDA*>(storage_.data()); }
    void Allocate(unsigned count) {
        // Zero columns still gets one variable, so the XSQLDA is never empty.
        const unsigned n = count ? count : 1;
        // Counted in max_align_t units, rounded up by one unit, so there are at least
        // XSQLDA_LENGTH(n) bytes, aligned for the structure.
        storage_.assign(XSQLDA_LENGTH(n) / sizeof(std::max_align_t) + 1, {});
        get()->version = SQLDA_VERSION1;
        get()->sqln = static_cast<ISC_SHORT>(n);
        // The new variables have no pointers yet, so the next Bind must set them.
        bound_ = nullptr;
    }
    // Points the variables into `row`, once per row buffer.
    void Bind(unsigned char* row, const RowLayout& layout) {
        // The same buffer as last time is already bound. Allocate resets bound_ so that a new area
        // is always bound.
        if (row == bound_) return;
        for (std::size_t i = 0; i < layout.columns.size(); ++i) {
            XSQLVAR& var = get()->sqlvar[i];
            var.sqldata = reinterpret_cast<ISC_SCHAR*>(row + layout.columns[i].offset);
            var.sqlind = reinterpret_cast<ISC_SHORT*>(row + layout.columns[i].nullOffset);
            // Setting the bit makes the client fill sqlind for NOT NULL columns too, so every null
            // slot in the row is written.
            var.sqltype |= 1;  // every column reports its null indicator
        }
        bound_ = row;
    }

private:
    std::vector<std::max_align_t> storage_;
    unsigned char* bound_ = nullptr;
};

// This matches each column's data in the row. VARYING starts with a 2-byte length, the 8-byte
// types take 8, and everything else not listed takes 4.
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
    // For example, AlignUp(5, 4) gives (5 + 3) / 4 * 4 = 8.
    return (offset + alignment - 1) / alignment * alignment;
}

// For example, an INTEGER then a VARCHAR(10) come out as follows. INTEGER sits at 0 with its null
// at 4. VARCHAR aligns to 6, takes 10 + 2 bytes, and its null is at 18, so messageLength is 20.
RowLayout LayOut(XSQLDA* sqlda) {
    RowLayout layout;
    unsigned offset = 0;
    for (int i = 0; i < sqlda->sqld; ++i) {
        const XSQLVAR& var = sqlda->sqlvar[i];
        Column c{};
        c.name.assign(var.aliasname,
                      static_cast<std::size_t>(std::max<ISC_SHORT>(var.aliasname_length, 0)));
        // The type without its nullable bit, which goes into `nullable` instead.
        c.sqlType = static_cast<unsigned>(var.sqltype) & ~1u;
        c.sqlScale = var.sqlscale;
        c.length = static_cast<unsigned short>(var.sqllen);
        c.nullable = var.sqltype & 1;
        offset = AlignUp(offset, Alignment(c.sqlType));
        c.offset = offset;
        offset += c.length + (c.sqlType == SQL_VARYING ? sizeof(ISC_USHORT) : 0);
        // Each null indicator is a 2-byte short that follows its column.
        offset = AlignUp(offset, sizeof(ISC_SHORT));
        c.nullOffset = offset;
        offset += sizeof(ISC_SHORT);
        ClassifyColumn(c);
        layout.columns.push_back(std::move(c));
    }
    layout.messageLength = offset;
    return layout;
}

// What the client writes into for a statement: owned apart, so that a call
// given up may still finish into it.
struct StatementMemory {
    // Zero while no statement is allocated, and Free relies on that.
    isc_stmt_handle stmt = 0;
    // Starts with 16 variables; preparing a statement with more columns grows it.
    OutputArea output{16};
    RowLayout row;
    std::vector<unsigned char> buffer;  // the row, for calls on the worker
};

// Fetches into `row`: straight there on the caller's thread, through the
// statement's own buffer on the worker.
bool FetchInto(Link& link, const std::shared_ptr<StatementMemory>& memory, unsigned char* row,
               bool singleton, isc_tr_handle tra) {
    const ClassicEntries* api = &link.api;
    ISC_STATUS_ARRAY status{};
    ISC_STATUS result = 0;
    // On the caller's thread the client writes straight into the caller's row.
    if (!link.place.onWorker()) {
        memory->output.Bind(row, memory->row);
        // A statement with no output columns gets no XSQLDA.
        XSQLDA* out = memory->row.columns.empty() ? nullptr : memory->output.get();
        // A singleton is Execute's case: execute2 runs the statement and returns its one row.
        result = singleton ? api->execute2(status, &tra, &memory->stmt, SQLDA_VERSION1, nullptr, out)
                           : api->fetch(status, &memory->stmt, SQLDA_VERSION1, out);
    } else {
        // On the worker the client writes only into memory the statement owns. The caller's row
        // could be gone by the time a given-up call finishes.
        memory->buffer.resize(memory->row.messageLength);
        memory->output.Bind(memory->buffer.data(), memory->row);
        result = link.Run(
            [api, memory, singleton, tra](ISC_STATUS* s) mutable {
                XSQLDA* out = memory->row.columns.empty() ? nullptr : memory->output.get();
                return singleton
                           ? api->execute2(s, &tra, &memory->stmt, SQLDA_VERSION1, nullptr, out)
                           : api->fetch(s, &memory->stmt, SQLDA_VERSION1, out);
            },
            status);
        // The row is copied back only after a successful call.
        if (result == 0 && !memory->buffer.empty())
            std::memcpy(row, memory->buffer.data(), memory->buffer.size());
    }
    // For fetch, 100 means the cursor has no more rows. Any other result goes to Check, which
    // throws only on an error status.
    if (result == 100 && !singleton) return false;
    link.Check(result, status);
    return true;
}

class ResultSet final : public ClientResultSet {
public:
    ResultSet(std::shared_ptr<Link> link, std::shared_ptr<StatementMemory> memory)
        : link_(std::move(link)), memory_(std::move(memory)) {}
    // A fetch takes no transaction, so zero is passed.
    bool Fetch(unsigned char* row) override { return FetchInto(*link_, memory_, row, false, 0); }
    void Close() override {
        // DSQL_close ends the cursor and keeps the prepared statement for another Open.
        link_->Do([api = &link_->api, memory = memory_](ISC_STATUS* s) {
            return api->freeStatement(s, &memory->stmt, DSQL_close);
        });
    }

private:
    std::shared_ptr<Link> link_;
    std::shared_ptr<StatementMemory> memory_;
};

class Statement final : public ClientStatement {
public:
    Statement(std::shared_ptr<Link> link, isc_tr_handle tra, const char* sql, unsigned dialect)
        : link_(std::move(link)), memory_(std::make_shared<StatementMemory>()) {
        const ClassicEntries* api = &link_->api;
        // If allocation throws, stmt is still zero and there is nothing to free.
        link_->Do([api, db = link_->db, memory = memory_](ISC_STATUS* s) mutable {
            return api->allocateStatement(s, &db, &memory->stmt);
        });
        // From here on, any failure drops the allocated statement before rethrowing.
        try {
            auto answer = std::make_shared<std::array<unsigned char, 16>>();
            // A one-variable area is enough here, because only its sqld (the number of parameters)
            // is read.
            auto inputs = std::make_shared<OutputArea>(1);
            link_->Do([api, tra, text = std::string(sql), dialect, memory = memory_, answer,
                       inputs](ISC_STATUS* s) mutable {
                XSQLDA* out = memory->output.get();
                if (ISC_STATUS r = api->prepare(s, &tra, &memory->stmt, 0, text.c_str(),
                                                static_cast<unsigned short>(dialect), out))
                    return r;
                // prepare describes at most sqln variables. For example, 20 columns against 16
                // variables makes Allocate(20) run, and describe fills them again.
                if (out->sqld > out->sqln) {
                    memory->output.Allocate(static_cast<unsigned>(out->sqld));
                    if (ISC_STATUS r = api->describe(s, &memory->stmt, SQLDA_VERSION1,
                                                     memory->output.get()))
                        return r;
                }
                const char items[] = {isc_info_sql_stmt_type};
                if (ISC_STATUS r = api->sqlInfo(s, &memory->stmt, sizeof items, items,
                                                static_cast<short>(answer->size()),
                                                reinterpret_cast<char*>(answer->data())))
                    return r;
                return api->describeBind(s, &memory->stmt, SQLDA_VERSION1, inputs->get());
            });
            // Laid out on the caller's thread once Do has returned, so the worker no longer
            // touches the area.
            memory_->row = LayOut(memory_->output.get());
            type_ = static_cast<unsigned>(
                InfoInteger(answer->data(), answer->size(), isc_info_sql_stmt_type).value_or(0));
            inputCount_ = static_cast<unsigned>(inputs->get()->sqld);
        } catch (...) {
            Free();
            throw;
        }
    }
    ~Statement() override { Free(); }

    const RowLayout& row() const override { return memory_->row; }
    bool returnsRows() const override {
        return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
    }
    unsigned inputCount() const override { return inputCount_; }

    void Execute(ClientTransaction& tra, unsigned char* row) override {
        FetchInto(*link_, memory_, row, true, Of(tra));
    }
    std::unique_ptr<ClientResultSet> Open(ClientTransaction& tra) override {
        // Opens the cursor with no input XSQLDA; ResultSet then fetches from the same
        // StatementMemory.
        link_->Do([api = &link_->api, tra = Of(tra), memory = memory_](ISC_STATUS* s) mutable {
            return api->execute(s, &tra, &memory->stmt, SQLDA_VERSION1, nullptr);
        });
        return std::make_unique<ResultSet>(link_, memory_);
    }
    // Can be repeated, because stmt is zeroed afterwards. Errors, including a given-up call, are
    // swallowed so the destructor never throws.
    void Free() override {
        if (!memory_->stmt) return;
        ISC_STATUS_ARRAY status{};
        try {
            link_->Run([api = &link_->api, memory = memory_](ISC_STATUS* s) {
                return api->freeStatement(s, &memory->stmt, DSQL_drop);
            }, status);
        } catch (const ClientError&) {
        }
        memory_->stmt = 0;
    }

private:
    std::shared_ptr<Link> link_;
    std::shared_ptr<StatementMemory> memory_;
    unsigned type_ = 0;
    unsigned inputCount_ = 0;
};

// The part of the old InterBase TEB that isc_start_multiple reads.
struct TransactionBlockEntry {
    // The attachment handle the transaction is started on.
    isc_db_handle* database;
    ISC_LONG tpbLength;
    const ISC_SCHAR* tpb;
};

class Attachment final : public ClientAttachment {
public:
    Attachment(std::shared_ptr<const ClassicEntries> api, isc_db_handle db)
        : link_(std::make_shared<Link>(std::move(api), db)), cancelTarget_(db) {}

    std::unique_ptr<ClientTransaction> Start(const ParameterBlock& tpb) override {
        // Shared, so the worker's write of the new handle lands in live memory even after a
        // give-up.
        auto tra = std::make_shared<isc_tr_handle>();
        link_->Do([api = &link_->api, db = link_->db, tpb, tra](ISC_STATUS* s) mutable {
            // A single entry, pointing at the lambda's own copy of the attachment handle.
            TransactionBlockEntry entry{&db, static_cast<ISC_LONG>(tpb.size()),
                                        reinterpret_cast<const ISC_SCHAR*>(tpb.data())};
            return api->startMultiple(s, tra.get(), 1, &entry);
        });
        // The handle is read only after Do returned without throwing.
        return std::make_unique<Transaction>(link_, *tra);
    }
    std::unique_ptr<ClientStatement> Prepare(ClientTransaction& tra, const char* sql,
                                             unsigned dialect) override {
        return std::make_unique<Statement>(link_, Of(tra), sql, dialect);
    }
    std::vector<unsigned char> ReadBlob(ClientTransaction& tra, const void* blobId) override {
        ISC_QUAD id;
        // Copied out because the id in the row buffer need not be aligned for ISC_QUAD.
        std::memcpy(&id, blobId, sizeof id);
        auto content = std::make_shared<std::vector<unsigned char>>();
        link_->Do([api = &link_->api, db = link_->db, tra = Of(tra), id,
                   content](ISC_STATUS* s) mutable -> ISC_STATUS {
            isc_blob_handle blob = 0;
            if (ISC_STATUS r = api->openBlob(s, &db, &tra, &blob, &id, 0, nullptr)) return r;
            // 32767 is the largest length the unsigned short parameter can carry.
            std::vector<char> segment(32767);
            for (;;) {
                unsigned short length = 0;
                const ISC_STATUS r = api->getSegment(s, &blob, &length,
                                                     static_cast<unsigned short>(segment.size()),
                                                     segment.data());
                // isc_segstr_eof ends the blob. isc_segment marks a partial segment whose bytes
                // still count, so the loop goes on.
                if (r == isc_segstr_eof) break;
                if (r != 0 && r != isc_segment) {
                    // The close status goes into a separate vector, so the getSegment error stays
                    // in `s` and is returned.
                    ISC_STATUS_ARRAY ignored{};
                    api->closeBlob(ignored, &blob);
                    return r;
                }
                content->insert(content->end(), segment.begin(), segment.begin() + length);
            }
            return api->closeBlob(s, &blob);
        });
        // Moved out of the shared vector, since the call has finished with it.
        return std::move(*content);
    }
    void Detach() override {
        // From here on, a Cancel from another thread passes handle 0 instead of the attachment
        // being detached.
        cancelTarget_ = 0;
        try {
            link_->Do([api = &link_->api, db = link_->db](ISC_STATUS* s) mutable {
                return api->detachDatabase(s, &db);
            });
        } catch (const ClientError&) {
            // given up: the worker detaches once the call it runs returns
            if (!link_->place.givenUp()) {
                // A real detach error: the worker is stopped and the error goes to the caller.
                link_->place.Stop();
                throw;
            }
        }
        link_->place.Stop();
    }
    CancelOutcome Cancel(int kind) override {
        // Without fb_cancel_operation, the call running on the worker is given up. Its caller then
        // gets DBXERR_COMMITUNKNOWN, and the worker rolls back and detaches.
        if (!link_->api.cancelOperation) {
            link_->place.GiveUp();
            return CancelOutcome::Sent;
        }
        // The atomic value is copied, because the call takes a pointer to a handle.
        isc_db_handle target = cancelTarget_;
        ISC_STATUS_ARRAY status{};
        // `kind` is passed through as fb_cancel_operation's option, and any nonzero answer counts
        // as refused.
        return link_->api.cancelOperation(status, &target, static_cast<ISC_USHORT>(kind)) == 0
                   ? CancelOutcome::Sent
                   : CancelOutcome::Refused;
    }

private:
    std::shared_ptr<Link> link_;
    std::atomic<isc_db_handle> cancelTarget_;
};

class Library final : public ClientLibrary {
public:
    explicit Library(std::shared_ptr<const ClassicEntries> api) : api_(std::move(api)) {
        // For example, client version 2.5 gives 2 * 10 + 5 = 25.
        if (api_->clientMajorVersion && api_->clientMinorVersion)
            version_ = api_->clientMajorVersion() * 10 + api_->clientMinorVersion();
    }

    std::unique_ptr<ClientAttachment> Attach(const std::string& database,
                                             const ParameterBlock& dpb) const override {
        isc_db_handle db = 0;
        ISC_STATUS_ARRAY status{};
        // It throws only when attach fails with an error code in the status vector.
        if (api_->attachDatabase(status, 0, database.c_str(), &db, static_cast<short>(dpb.size()),
                                 reinterpret_cast<const ISC_SCHAR*>(dpb.data())) &&
            status[1] != 0)
            throw ClientError{static_cast<db::SQLResult>(status[1]), StatusText(*api_, status)};
        return std::make_unique<Attachment>(api_, db);
    }
    std::string TextOf(db::SQLResult code) const override { return CodeText(*api_, code); }
    // The classic API has the server send Firebird 4's types in their read forms.
    bool PredatesNewerTypes() const override { return true; }
    // Names are passed as UTF-8 only when the client text is UTF-8 and the client reports 2.5 or
    // later. A client that does not report its version is taken as older.
    bool TakesUtf8Names() const override { return kClientTextIsUtf8 && version_ >= 25; }
    bool CanCancel() const override { return api_->cancelOperation != nullptr; }

private:
    std::shared_ptr<const ClassicEntries> api_;
    int version_ = 0;  // major * 10 + minor; 0 when the client does not tell
};

} // namespace

std::shared_ptr<ClientLibrary> ClassicClient::Load(void* library, EntryFinder find) {
    auto api = std::make_shared<ClassicEntries>();
    // A library lacking the required entry points yields nullptr rather than a Library.
    if (!api->Resolve(library, find)) return nullptr;
    return std::make_shared<Library>(std::move(api));
}

} // namespace fbdriver
