// SPDX-License-Identifier: MIT
// Linked into every GoogleTest program of the Windows builds. GoogleTest's
// Windows thread-local registry starts a watcher thread for the main thread as
// the first test begins, and a test of a millisecond ends while that thread is
// still starting. 32-bit Wine (8.0) then stops the half-started thread with a
// signal that it handles before the thread's %gs is set up, and the wine process
// dies of SIGSEGV after the test has passed. So the exit waits, two seconds at
// most, until every other thread of the process has run its attach callbacks,
// that is, until it is running code of its own.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdlib>

namespace {

// Threads past their attach callbacks, and threads past their detach callbacks.
volatile LONG attached = 0;
volatile LONG detached = 0;

void NTAPI on_thread(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_ATTACH) InterlockedIncrement(&attached);
    if (reason == DLL_THREAD_DETACH) InterlockedIncrement(&detached);
}

// The threads of this process other than the calling one, or -1.
LONG other_threads() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry;
    entry.dwSize = sizeof entry;
    LONG count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId() &&
            entry.th32ThreadID != GetCurrentThreadId())
            ++count;
    }
    CloseHandle(snapshot);
    return count;
}

void wait_for_starting_threads() {
    for (int round = 0; round < 200; ++round) {
        LONG others = other_threads();
        if (others < 0 || others <= attached - detached) return;
        Sleep(10);
    }
}

struct AtExit {
    AtExit() { std::atexit(wait_for_starting_threads); }
} at_exit;

} // namespace

// The C runtime calls the callbacks between .CRT$XLA and .CRT$XLZ for each
// thread that starts or ends.
extern "C" __attribute__((section(".CRT$XLY"), used))
const PIMAGE_TLS_CALLBACK colvane_thread_callback = on_thread;
