/*
 * Fills the ClassicEntries function pointers by looking up each name in the loaded library through
 * the caller's EntryFinder. The functions of newer clients are looked up first, and a missing one
 * is ignored and leaves its pointer null. The required functions are chained, so the first one
 * that is missing makes Resolve return false.
 */
#include "db/firebird/ClassicEntries.h"

namespace fbdriver {

namespace {

// Stores the looked-up address, cast to the field's own pointer type, even when it is null, so a
// missing entry leaves the field null; the return value says whether it was found.
template <typename Function>
bool Found(Function& function, void* library, EntryFinder find, const char* name) {
    function = reinterpret_cast<Function>(find(library, name));
    return function != nullptr;
}

} // namespace

bool ClassicEntries::Resolve(void* library, EntryFinder find) {
    Found(interpret, library, find, "fb_interpret");
    Found(cancelOperation, library, find, "fb_cancel_operation");
    Found(clientMajorVersion, library, find, "isc_get_client_major_version");
    Found(clientMinorVersion, library, find, "isc_get_client_minor_version");
    // The && chain stops at the first missing name, so the later required fields are not looked up
    // and keep their null default; the optional lookups above run whatever this chain finds.
    return Found(attachDatabase, library, find, "isc_attach_database") &&
           Found(detachDatabase, library, find, "isc_detach_database") &&
           Found(startMultiple, library, find, "isc_start_multiple") &&
           Found(commitTransaction, library, find, "isc_commit_transaction") &&
           Found(commitRetaining, library, find, "isc_commit_retaining") &&
           Found(rollbackTransaction, library, find, "isc_rollback_transaction") &&
           Found(transactionInfo, library, find, "isc_transaction_info") &&
           Found(allocateStatement, library, find, "isc_dsql_allocate_statement") &&
           Found(prepare, library, find, "isc_dsql_prepare") &&
           Found(describe, library, find, "isc_dsql_describe") &&
           Found(describeBind, library, find, "isc_dsql_describe_bind") &&
           Found(sqlInfo, library, find, "isc_dsql_sql_info") &&
           Found(execute, library, find, "isc_dsql_execute") &&
           Found(execute2, library, find, "isc_dsql_execute2") &&
           Found(fetch, library, find, "isc_dsql_fetch") &&
           Found(freeStatement, library, find, "isc_dsql_free_statement") &&
           Found(openBlob, library, find, "isc_open_blob2") &&
           Found(getSegment, library, find, "isc_get_segment") &&
           Found(closeBlob, library, find, "isc_close_blob") &&
           Found(interprete, library, find, "isc_interprete");
}

} // namespace fbdriver
