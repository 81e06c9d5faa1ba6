// The classic API's functions the driver calls, resolved by name, typed as
// ibase.h declares them (with their calling convention: __stdcall on 32-bit
// Windows).
#pragma once

#include "db/firebird/ClientLibrary.h"

#include <ibase.h>

namespace fbdriver {

struct ClassicEntries {
    decltype(&isc_attach_database) attachDatabase = nullptr;
    decltype(&isc_detach_database) detachDatabase = nullptr;
    decltype(&isc_start_multiple) startMultiple = nullptr;
    decltype(&isc_commit_transaction) commitTransaction = nullptr;
    decltype(&isc_commit_retaining) commitRetaining = nullptr;
    decltype(&isc_rollback_transaction) rollbackTransaction = nullptr;
    decltype(&isc_transaction_info) transactionInfo = nullptr;
    decltype(&isc_dsql_allocate_statement) allocateStatement = nullptr;
    decltype(&isc_dsql_prepare) prepare = nullptr;
    decltype(&isc_dsql_describe) describe = nullptr;
    decltype(&isc_dsql_describe_bind) describeBind = nullptr;
    decltype(&isc_dsql_sql_info) sqlInfo = nullptr;
    decltype(&isc_dsql_execute) execute = nullptr;
    decltype(&isc_dsql_execute2) execute2 = nullptr;
    decltype(&isc_dsql_fetch) fetch = nullptr;
    decltype(&isc_dsql_free_statement) freeStatement = nullptr;
    decltype(&isc_open_blob2) openBlob = nullptr;
    decltype(&isc_get_segment) getSegment = nullptr;
    decltype(&isc_close_blob) closeBlob = nullptr;
    // isc_interprete, declared deprecated: its type spelt out
    ISC_LONG(ISC_EXPORT* interprete)(ISC_SCHAR*, ISC_STATUS**) = nullptr;
    // newer clients only
    decltype(&fb_interpret) interpret = nullptr;
    decltype(&fb_cancel_operation) cancelOperation = nullptr;
    decltype(&isc_get_client_major_version) clientMajorVersion = nullptr;
    decltype(&isc_get_client_minor_version) clientMinorVersion = nullptr;

    // False when a function every client has is missing.
    bool Resolve(void* library, EntryFinder find);
};

} // namespace fbdriver
