// A client library that offers only the classic API: each function hands the
// call to the real Firebird client, which is opened by its path. Built twice:
// with the functions of newer clients (a classic-only Firebird 2.5 surface)
// and without fb_cancel_operation, fb_interpret and the version functions
// (the surface of an InterBase 6 client). The exports map keeps every other
// symbol, fb_get_master_interface above all, out of sight.
#include <ibase.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Global, as a program's own link would make it: the embedded engine's plugin
// finds the client through the global scope. A lookup in this library's
// handle still sees only what it exports.
void (*Real(const char* name))() {
    static void* const client = dlopen(TALVORA_REAL_FBCLIENT, RTLD_NOW | RTLD_GLOBAL);
    void* function = client ? dlsym(client, name) : nullptr;
    if (!function) {
        std::fprintf(stderr, "stand-in client: %s not found in %s\n", name, TALVORA_REAL_FBCLIENT);
        std::abort();
    }
    return reinterpret_cast<void (*)()>(function);
}

} // namespace

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"  // isc_interprete

#define FORWARD(result, name, parameters, arguments)                                   \
    result name parameters {                                                           \
        static const auto real = reinterpret_cast<decltype(&name)>(Real(#name));       \
        return real arguments;                                                         \
    }

extern "C" {

FORWARD(ISC_STATUS, isc_attach_database,
        (ISC_STATUS* s, short l, const ISC_SCHAR* n, isc_db_handle* h, short dl,
         const ISC_SCHAR* d),
        (s, l, n, h, dl, d))
FORWARD(ISC_STATUS, isc_detach_database, (ISC_STATUS* s, isc_db_handle* h), (s, h))
FORWARD(ISC_STATUS, isc_start_multiple, (ISC_STATUS* s, isc_tr_handle* t, short c, void* v),
        (s, t, c, v))
FORWARD(ISC_STATUS, isc_commit_transaction, (ISC_STATUS* s, isc_tr_handle* t), (s, t))
FORWARD(ISC_STATUS, isc_commit_retaining, (ISC_STATUS* s, isc_tr_handle* t), (s, t))
FORWARD(ISC_STATUS, isc_rollback_transaction, (ISC_STATUS* s, isc_tr_handle* t), (s, t))
FORWARD(ISC_STATUS, isc_transaction_info,
        (ISC_STATUS* s, isc_tr_handle* t, short il, const ISC_SCHAR* i, short bl, ISC_SCHAR* b),
        (s, t, il, i, bl, b))
FORWARD(ISC_STATUS, isc_dsql_allocate_statement,
        (ISC_STATUS* s, isc_db_handle* d, isc_stmt_handle* h), (s, d, h))
FORWARD(ISC_STATUS, isc_dsql_prepare,
        (ISC_STATUS* s, isc_tr_handle* t, isc_stmt_handle* h, unsigned short l,
         const ISC_SCHAR* q, unsigned short d, XSQLDA* x),
        (s, t, h, l, q, d, x))
FORWARD(ISC_STATUS, isc_dsql_describe,
        (ISC_STATUS* s, isc_stmt_handle* h, unsigned short v, XSQLDA* x), (s, h, v, x))
FORWARD(ISC_STATUS, isc_dsql_describe_bind,
        (ISC_STATUS* s, isc_stmt_handle* h, unsigned short v, XSQLDA* x), (s, h, v, x))
FORWARD(ISC_STATUS, isc_dsql_sql_info,
        (ISC_STATUS* s, isc_stmt_handle* h, short il, const ISC_SCHAR* i, short bl, ISC_SCHAR* b),
        (s, h, il, i, bl, b))
FORWARD(ISC_STATUS, isc_dsql_execute,
        (ISC_STATUS* s, isc_tr_handle* t, isc_stmt_handle* h, unsigned short v, const XSQLDA* x),
        (s, t, h, v, x))
FORWARD(ISC_STATUS, isc_dsql_execute2,
        (ISC_STATUS* s, isc_tr_handle* t, isc_stmt_handle* h, unsigned short v, const XSQLDA* i,
         const XSQLDA* o),
        (s, t, h, v, i, o))
FORWARD(ISC_STATUS, isc_dsql_fetch,
        (ISC_STATUS* s, isc_stmt_handle* h, unsigned short v, const XSQLDA* x), (s, h, v, x))
FORWARD(ISC_STATUS, isc_dsql_free_statement, (ISC_STATUS* s, isc_stmt_handle* h, unsigned short o),
        (s, h, o))
FORWARD(ISC_STATUS, isc_open_blob2,
        (ISC_STATUS* s, isc_db_handle* d, isc_tr_handle* t, isc_blob_handle* b, ISC_QUAD* q,
         ISC_USHORT l, const ISC_UCHAR* p),
        (s, d, t, b, q, l, p))
FORWARD(ISC_STATUS, isc_get_segment,
        (ISC_STATUS* s, isc_blob_handle* b, unsigned short* a, unsigned short l, ISC_SCHAR* p),
        (s, b, a, l, p))
FORWARD(ISC_STATUS, isc_close_blob, (ISC_STATUS* s, isc_blob_handle* b), (s, b))
FORWARD(ISC_LONG, isc_interprete, (ISC_SCHAR* b, ISC_STATUS** v), (b, v))

#ifndef TALVORA_INTERBASE6_SURFACE
FORWARD(ISC_LONG, fb_interpret, (ISC_SCHAR* b, unsigned int l, const ISC_STATUS** v), (b, l, v))
FORWARD(ISC_STATUS, fb_cancel_operation, (ISC_STATUS* s, isc_db_handle* d, ISC_USHORT o),
        (s, d, o))
FORWARD(int, isc_get_client_major_version, (), ())
FORWARD(int, isc_get_client_minor_version, (), ())
#endif

} // extern "C"
