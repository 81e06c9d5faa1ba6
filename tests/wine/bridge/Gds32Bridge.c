/* GDS32.DLL for Wine, test support only: every client function handed as it
   is to Debian's client library of the same architecture, so that the Windows
   programs reach a real server. Built with -DCLASSIC_ONLY it lacks
   fb_get_master_interface, as a client older than Firebird 3 does. On i386
   the master interface's objects pass through unchanged (cdecl on both sides);
   on x86-64 their methods would need the other calling convention, so the
   64-bit bridge is always classic-only. */
#include <dlfcn.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <windef.h>
#include <winbase.h>

typedef intptr_t Slot;      /* one argument: none is wider than a pointer */
typedef long long Result;   /* edx:eax on i386, rax on x86-64 */

#define P0 void
#define P1 Slot a1
#define P2 P1, Slot a2
#define P3 P2, Slot a3
#define P4 P3, Slot a4
#define P5 P4, Slot a5
#define P6 P5, Slot a6
#define P7 P6, Slot a7
#define P8 P7, Slot a8
#define P9 P8, Slot a9
#define P10 P9, Slot a10
#define P11 P10, Slot a11
#define P12 P11, Slot a12
#define P13 P12, Slot a13
#define P14 P13, Slot a14
#define P15 P14, Slot a15
#define P16 P15, Slot a16
#define P17 P16, Slot a17
#define P18 P17, Slot a18
#define P19 P18, Slot a19
#define P20 P19, Slot a20
#define A0
#define A1 a1
#define A2 A1, a2
#define A3 A2, a3
#define A4 A3, a4
#define A5 A4, a5
#define A6 A5, a6
#define A7 A6, a7
#define A8 A7, a8
#define A9 A8, a9
#define A10 A9, a10
#define A11 A10, a11
#define A12 A11, a12
#define A13 A12, a13
#define A14 A13, a14
#define A15 A14, a15
#define A16 A15, a16
#define A17 A16, a17
#define A18 A17, a18
#define A19 A18, a19
#define A20 A19, a20

enum {
#define STDCALL(name, count) index_##name,
#define VARARGS(name, count) index_##name,
#include "ClientFunctions.h"
#undef STDCALL
#undef VARARGS
#ifndef CLASSIC_ONLY
    index_fb_get_master_interface,
#endif
    function_count
};

static const char* const names[function_count] = {
#define STDCALL(name, count) #name,
#define VARARGS(name, count) #name,
#include "ClientFunctions.h"
#undef STDCALL
#undef VARARGS
#ifndef CLASSIC_ONLY
    "fb_get_master_interface",
#endif
};

typedef void (*Function)(void);
static Function functions[function_count];

/* A variable list is read as 20 arguments: the callee takes what it was
   given, and the caller (cdecl) removes what it pushed. */
#define STDCALL(name, count)                                                \
    Result __stdcall bridge_##name(P##count) {                              \
        return ((Result (*)(P##count))functions[index_##name])(A##count);   \
    }
#define VARARGS(name, count)                                                \
    Result __cdecl bridge_##name(P20) {                                     \
        return ((Result (*)(Slot, ...))functions[index_##name])(A20);       \
    }
#include "ClientFunctions.h"
#undef STDCALL
#undef VARARGS

#ifndef CLASSIC_ONLY
Result __cdecl bridge_fb_get_master_interface(void) {
    return ((Result (*)(void))functions[index_fb_get_master_interface])();
}
#endif

/* Registered after the client loaded, so it runs before the client's own
   exit handlers, which wait for every thread still inside the library: under
   Wine a Windows thread blocked on a stalled link is such a thread, and the
   process would never end. The Windows side has finished by then. */
static void SkipClientShutdown(int status, void* unused) {
    (void)unused;
    fflush(NULL);
    _exit(status);
}

/* The Linux client takes SIGINT and SIGTERM at its first attach and shuts
   every connection down on them; under Wine SIGINT is the console's Ctrl+C,
   which the program handles itself (a Windows client uses no signals). The
   client asks its callbacks before such a shutdown: this one refuses. */
enum { kShutConfirmation = 1, kShutReasonSignal = -5 }; /* ibase.h's values */
static int RefuseSignalShutdown(const int reason, const int mask, void* unused) {
    (void)mask;
    (void)unused;
    return reason == kShutReasonSignal ? 1 : 0;
}

/* The library stays loaded for the process's life. */
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    void* client = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!client) return FALSE;
    for (int i = 0; i < function_count; ++i) {
        *(void**)&functions[i] = dlsym(client, names[i]);  /* POSIX's way to a function */
        if (!functions[i]) return FALSE;
    }
    intptr_t status[20];
    ((Result (*)(intptr_t*, int (*)(int, int, void*), int, void*))functions[index_fb_shutdown_callback])(
        status, RefuseSignalShutdown, kShutConfirmation, NULL);
    on_exit(SkipClientShutdown, NULL);
    return status[1] == 0;
}
