// The seam between the driver and the client library: the few calls the
// driver makes (attach, transactions, prepare, execute, fetch, blob, cancel),
// served by the master interface where the client offers it and by the
// classic API otherwise. Everything above (statements, parameters, rows,
// error texts, cancel and time-out logic) is written once against this.
#pragma once

#include "db/driver/DriverInterface.h"
#include "db/firebird/Columns.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fbdriver {

using ParameterBlock = std::vector<unsigned char>;

// A refused client call: the first GDS code of its status (DBXERR_SQLERROR
// when there is none) and the client library's whole text, as it gave it.
struct ClientError {
    db::SQLResult code;
    std::string text;
};

// Every call below throws ClientError when the client refuses it. Destroying
// an object that was not ended lets go of its handle without asking the server.

class ClientTransaction {
public:
    virtual ~ClientTransaction() = default;
    // The id the server gave the transaction (isc_info_tra_id).
    virtual std::int64_t Id() = 0;
    // A failed commit leaves the transaction open.
    virtual void Commit() = 0;
    virtual void CommitRetaining() = 0;
    virtual void Rollback() = 0;
};

class ClientResultSet {
public:
    virtual ~ClientResultSet() = default;
    // Fills `row` (laid out as the statement's RowLayout); false at the end.
    virtual bool Fetch(unsigned char* row) = 0;
    virtual void Close() = 0;
};

class ClientStatement {
public:
    virtual ~ClientStatement() = default;
    // The output columns in the forms the cursor reads (NewerTypes.h).
    virtual const RowLayout& row() const = 0;
    virtual bool returnsRows() const = 0;
    virtual unsigned inputCount() const = 0;
    // Runs a statement without a result set; its singleton output, if any,
    // lands in `row`.
    virtual void Execute(ClientTransaction& tra, unsigned char* row) = 0;
    virtual std::unique_ptr<ClientResultSet> Open(ClientTransaction& tra) = 0;
    virtual void Free() = 0;
};

enum class CancelOutcome { Sent, Refused, NotOffered };

class ClientAttachment {
public:
    virtual ~ClientAttachment() = default;
    virtual std::unique_ptr<ClientTransaction> Start(const ParameterBlock& tpb) = 0;
    virtual std::unique_ptr<ClientStatement> Prepare(ClientTransaction& tra, const char* sql,
                                                     unsigned dialect) = 0;
    virtual std::vector<unsigned char> ReadBlob(ClientTransaction& tra, const void* blobId) = 0;
    // The handle is gone afterwards, also when this throws.
    virtual void Detach() = 0;
    // From any thread, while another runs a call, also after Detach.
    virtual CancelOutcome Cancel(int kind) = 0;
};

} // namespace fbdriver
