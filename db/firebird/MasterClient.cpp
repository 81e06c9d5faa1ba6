/*
 * Implements the client library, attachment, transaction, statement and result-set interfaces over
 * Firebird's object API, reached through fb_get_master_interface. Each wrapper owns one Firebird
 * interface pointer and a Calls object, whose ThrowStatusWrapper turns each FbException into a
 * ClientError with the GDS code and formatted text. Commit, rollback, close, free and detach end
 * objects. The last four go through EndOrRelease, which nulls the owner's pointer first so
 * destructors never release twice. Library creates attachments, and an Attachment starts
 * transactions and prepares statements, which open result sets.
 */
#include "db/firebird/MasterClient.h"

#include "db/firebird/ClientText.h"
#include "db/firebird/InfoBlock.h"
#include "db/firebird/NewerTypes.h"

#include <firebird/Interface.h>

#include <cstring>

namespace fbdriver {

using namespace Firebird;

namespace {


std::string FormatStatus(IUtil* util, IStatus* status) {
    // Starts at 1024 bytes and grows fourfold, 1024 to 4096 and onward, until the text fits with a
    // byte to spare.
    std::vector<char> buffer(1024);
    for (;;) {
        const unsigned length =
            util->formatStatus(buffer.data(), static_cast<unsigned>(buffer.size()), status);
        // a full buffer may mean a cut message (also inside each line)
        if (length + 1 < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 4);
    }
}

db::SQLResult GdsCode(IStatus* status) {
    // The status vector starts with isc_arg_gds and the error code. Any other shape, or a zero
    // code, becomes DBXERR_SQLERROR.
    const intptr_t* vector = status->getErrors();
    if (vector[0] == isc_arg_gds && vector[1] != 0) return static_cast<db::SQLResult>(vector[1]);
    return db::DBXERR_SQLERROR;
}

// A throwing status of its own, and the client's error turned into ours.
class Calls {
public:
    // Each Calls owns a status object from the master and disposes of it in the destructor.
    // Copying is deleted, so the status is never disposed twice.
    explicit Calls(IMaster* master)
        : util_(master->getUtilInterface()), status_(master->getStatus()) {}
    ~Calls() { status_.dispose(); }
    Calls(const Calls&) = delete;
    Calls& operator=(const Calls&) = delete;

    template <typename Work>
    auto operator()(Work&& work) {
        try {
            // Returns whatever work returns, so one wrapper serves void calls as well as calls
            // that yield an interface or a result code.
            return work(&status_);
        } catch (const FbException& error) {
            throw ClientError{GdsCode(error.getStatus()), FormatStatus(util_, error.getStatus())};
        }
    }

private:
    IUtil* util_;
    ThrowStatusWrapper status_;
};

// Ends an object that releases itself when `end` works; released here when it fails.
template <typename T, typename End>
void EndOrRelease(Calls& calls, T*& object, End end) {
    T* ending = object;
    // Nulled before the call. On success the Firebird call released the object, and on failure it
    // is released below, so the owner must not release it again.
    object = nullptr;
    try {
        calls([&](ThrowStatusWrapper* s) { end(ending, s); });
    } catch (const ClientError&) {
        ending->release();
        throw;
    }
}

class Transaction final : public ClientTransaction {
public:
    Transaction(IMaster* master, ITransaction* tra) : calls_(master), tra_(tra) {}
    // After a successful Commit or Rollback, tra_ is null and nothing is released here.
    ~Transaction() override {
        if (tra_) tra_->release();
    }
    ITransaction* get() const { return tra_; }

    std::int64_t Id() override {
        const unsigned char items[] = {isc_info_tra_id};
        unsigned char answer[16] = {};
        calls_([&](ThrowStatusWrapper* s) {
            tra_->getInfo(s, sizeof items, items, sizeof answer, answer);
        });
        // The id comes back as an info cluster. A missing item yields 0.
        return InfoInteger(answer, sizeof answer, isc_info_tra_id).value_or(0);
    }
    void Commit() override {
        calls_([&](ThrowStatusWrapper* s) { tra_->commit(s); });  // releases the interface
        // Cleared only after success. If the commit throws, the interface stays set and the
        // destructor releases it.
        tra_ = nullptr;
    }
    void CommitRetaining() override {
        // commitRetaining keeps the transaction open, so tra_ stays set.
        calls_([&](ThrowStatusWrapper* s) { tra_->commitRetaining(s); });
    }
    void Rollback() override {
        EndOrRelease(calls_, tra_, [](ITransaction* tra, ThrowStatusWrapper* s) { tra->rollback(s); });
    }

private:
    Calls calls_;
    ITransaction* tra_;
};

// static_cast does no runtime check. The argument must be a Transaction such as Attachment::Start
// makes.
ITransaction* Of(ClientTransaction& tra) { return static_cast<Transaction&>(tra).get(); }

class ResultSet final : public ClientResultSet {
public:
    ResultSet(IMaster* master, IResultSet* rs) : calls_(master), rs_(rs) {}
    ~ResultSet() override {
        if (rs_) rs_->release();
    }
    bool Fetch(unsigned char* row) override {
        // Only RESULT_OK means a row, so the end of data returns false. Errors throw through
        // calls_.
        return calls_([&](ThrowStatusWrapper* s) { return rs_->fetchNext(s, row); }) ==
               IStatus::RESULT_OK;
    }
    void Close() override {
        EndOrRelease(calls_, rs_, [](IResultSet* rs, ThrowStatusWrapper* s) { rs->close(s); });
    }

private:
    Calls calls_;
    IResultSet* rs_;
};

// Where each column lies in the message, and which type it is read as.
RowLayout DescribeRow(IMessageMetadata* meta, ThrowStatusWrapper* status) {
    RowLayout layout;
    const unsigned count = meta->getCount(status);
    layout.columns.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        Column c{};
        c.name = meta->getAlias(status, i);
        // The low bit of the SQL type flags nullability. It is masked off here, and isNullable
        // supplies nullability separately.
        c.sqlType = meta->getType(status, i) & ~1u;
        c.sqlScale = meta->getScale(status, i);
        c.length = meta->getLength(status, i);
        c.offset = meta->getOffset(status, i);
        c.nullOffset = meta->getNullOffset(status, i);
        c.nullable = meta->isNullable(status, i);
        ClassifyColumn(c);
        layout.columns.push_back(std::move(c));
    }
    // The message length sizes the cursor's row buffer.
    layout.messageLength = meta->getMessageLength(status);
    return layout;
}

class Statement final : public ClientStatement {
public:
    Statement(IMaster* master, IAttachment* att, ITransaction* tra, const char* sql,
              unsigned dialect)
        : master_(master), calls_(master) {
        stmt_ = calls_([&](ThrowStatusWrapper* s) {
            // Prepared in the given transaction, with the caller's SQL dialect.
            return att->prepare(s, tra, 0, sql, dialect, IStatement::PREPARE_PREFETCH_METADATA);
        });
        // Once stmt_ exists, a failure must release it here, because a constructor that throws
        // never runs the destructor.
        try {
            calls_([&](ThrowStatusWrapper* s) {
                type_ = stmt_->getType(s);
                output_ = stmt_->getOutputMetadata(s);
                // When InReadForms yields metadata, that metadata replaces the prepared output
                // metadata, whose reference is released.
                if (IMessageMetadata* read = InReadForms(output_, s)) {
                    output_->release();
                    output_ = read;
                }
                row_ = DescribeRow(output_, s);
                // Only the parameter count is kept. The input metadata is released at once.
                IMessageMetadata* input = stmt_->getInputMetadata(s);
                inputCount_ = input->getCount(s);
                input->release();
            });
        } catch (...) {
            if (output_) output_->release();
            stmt_->release();
            throw;
        }
    }
    ~Statement() override {
        if (output_) output_->release();
        if (stmt_) stmt_->release();
    }

    const RowLayout& row() const override { return row_; }
    bool returnsRows() const override {
        // Only SELECT and SELECT FOR UPDATE count as returning rows.
        return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
    }
    unsigned inputCount() const override { return inputCount_; }

    void Execute(ClientTransaction& tra, unsigned char* row) override {
        calls_([&](ThrowStatusWrapper* s) {
            // Runs with no input message. Any output row lands in row, laid out by output_.
            stmt_->execute(s, Of(tra), nullptr, nullptr, output_, row);
        });
    }
    std::unique_ptr<ClientResultSet> Open(ClientTransaction& tra) override {
        IResultSet* rs = calls_([&](ThrowStatusWrapper* s) {
            // There is no input message here either, and flags 0 ask for a forward-only cursor.
            return stmt_->openCursor(s, Of(tra), nullptr, nullptr, output_, 0);
        });
        return std::make_unique<ResultSet>(master_, rs);
    }
    void Free() override {
        // A second Free, or a Free after a failed one, finds stmt_ null and does nothing.
        if (!stmt_) return;
        EndOrRelease(calls_, stmt_, [](IStatement* stmt, ThrowStatusWrapper* s) { stmt->free(s); });
    }

private:
    IMaster* master_;
    Calls calls_;
    IStatement* stmt_ = nullptr;
    IMessageMetadata* output_ = nullptr;
    unsigned type_ = 0;
    unsigned inputCount_ = 0;
    RowLayout row_;
};

class Attachment final : public ClientAttachment {
public:
    Attachment(IMaster* master, IAttachment* att) : master_(master), calls_(master), att_(att) {
        att->addRef();  // the cancel's, so a cancel never meets a freed attachment
    }
    ~Attachment() override {
        // Without a detach, two references are held, the original and the cancel's, so both are
        // released. After Detach, only the cancel's remains.
        if (!detached_) att_->release();
        att_->release();
    }

    std::unique_ptr<ClientTransaction> Start(const ParameterBlock& tpb) override {
        ITransaction* tra = calls_([&](ThrowStatusWrapper* s) {
            return att_->startTransaction(s, static_cast<unsigned>(tpb.size()), tpb.data());
        });
        return std::make_unique<Transaction>(master_, tra);
    }
    std::unique_ptr<ClientStatement> Prepare(ClientTransaction& tra, const char* sql,
                                             unsigned dialect) override {
        return std::make_unique<Statement>(master_, att_, Of(tra), sql, dialect);
    }
    std::vector<unsigned char> ReadBlob(ClientTransaction& tra, const void* blobId) override {
        ISC_QUAD id;
        // The blob id is copied out of the row buffer into an ISC_QUAD before use.
        std::memcpy(&id, blobId, sizeof id);
        IBlob* blob = calls_([&](ThrowStatusWrapper* s) {
            return att_->openBlob(s, Of(tra), &id, 0, nullptr);
        });
        std::vector<unsigned char> content;
        try {
            // Segments are read into a 32768-byte buffer. RESULT_SEGMENT marks a partial segment
            // with more to come, so both it and RESULT_OK continue the loop.
            unsigned char segment[32768];
            for (;;) {
                unsigned length = 0;
                const int result = calls_([&](ThrowStatusWrapper* s) {
                    return blob->getSegment(s, sizeof segment, segment, &length);
                });
                // Any other result, end of data included, ends the loop.
                if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT) break;
                content.insert(content.end(), segment, segment + length);
            }
        } catch (...) {
            // An error while reading releases the blob without closing it, and the error is
            // rethrown.
            blob->release();
            throw;
        }
        EndOrRelease(calls_, blob, [](IBlob* b, ThrowStatusWrapper* s) { b->close(s); });
        return content;
    }
    void Detach() override {
        // Set before the attempt, because a failed detach also consumes the original reference:
        // EndOrRelease releases it.
        detached_ = true;
        // A local copy goes to EndOrRelease, which leaves att_ holding the cancel's reference for
        // the destructor.
        IAttachment* att = att_;
        EndOrRelease(calls_, att, [](IAttachment* a, ThrowStatusWrapper* s) { a->detach(s); });
    }
    CancelOutcome Cancel(int kind) override {
        // its own status: the running call uses calls_
        CheckStatusWrapper status(master_->getStatus());
        att_->cancelOperation(&status, kind);
        // Any error state reports Refused. The status is disposed of before returning either way.
        const bool failed = status.getState() & IStatus::STATE_ERRORS;
        status.dispose();
        return failed ? CancelOutcome::Refused : CancelOutcome::Sent;
    }

private:
    IMaster* master_;
    Calls calls_;
    IAttachment* att_;
    bool detached_ = false;
};

class Library final : public ClientLibrary {
public:
    explicit Library(IMaster* master)
        : master_(master), provider_(master->getDispatcher()) {}
    ~Library() override { provider_->release(); }

    std::unique_ptr<ClientAttachment> Attach(const std::string& database,
                                             const ParameterBlock& dpb) const override {
        Calls calls(master_);  // attaches run on threads of their own
        IAttachment* att = calls([&](ThrowStatusWrapper* s) {
            return provider_->attachDatabase(s, database.c_str(),
                                             static_cast<unsigned>(dpb.size()), dpb.data());
        });
        return std::make_unique<Attachment>(master_, att);
    }
    std::string TextOf(db::SQLResult code) const override {
        IStatus* status = master_->getStatus();
        // A status vector holding only the code lets formatStatus produce the client's text for
        // that code.
        const intptr_t vector[] = {isc_arg_gds, code, isc_arg_end};
        status->setErrors(vector);
        std::string text = FormatStatus(master_->getUtilInterface(), status);
        status->dispose();
        return text;
    }
    bool PredatesNewerTypes() const override {
        // The client version is shifted right by 8 and compared with 4. Results below 4 mean the
        // newer types are not known to the client.
        return master_->getUtilInterface()->getClientVersion() >> 8 < 4;
    }
    bool TakesUtf8Names() const override { return kClientTextIsUtf8; }
    // Cancellation goes through IAttachment::cancelOperation, so this client reports that it can
    // cancel.
    bool CanCancel() const override { return true; }

private:
    IMaster* master_;
    IProvider* provider_;
};

} // namespace

std::shared_ptr<ClientLibrary> MasterClient::Load(void* library, EntryFinder find) {
    using MasterFunc = IMaster* (*)();
    // The entry point is looked up by name with the caller's finder. A missing symbol or a null
    // master gives a null library.
    const auto getMaster = reinterpret_cast<MasterFunc>(find(library, "fb_get_master_interface"));
    IMaster* master = getMaster ? getMaster() : nullptr;
    if (!master) return nullptr;
    return std::make_shared<Library>(master);
}

} // namespace fbdriver
