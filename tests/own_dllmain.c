/* SPDX-License-Identifier: MIT */
/* A DLL of a user's that includes colvane.h and defines its own DllMain, with
   the Windows headers' types (elsewhere with types of its own): it compiles as
   it stands, with no macro defined first. Built with COLVANE_DLLMAIN, the same
   file takes the library's DllMain as the header declares it on request. */
#ifdef _WIN32
#include <windows.h>
#endif
#include <colvane.h>

#if defined(COLVANE_DLLMAIN)
typedef int(COLVANE_CALL *own_dllmain_fn)(void *module, unsigned long reason, void *reserved);
own_dllmain_fn own_dllmain_library_entry(void);
own_dllmain_fn own_dllmain_library_entry(void) { return DllMain; }
#elif defined(_WIN32)
BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)module;
    (void)reserved;
    return reason <= DLL_PROCESS_ATTACH ? CSV_version() == COLVANE_CSV_VERSION : TRUE;
}
#else
long DllMain(const char *module);
long DllMain(const char *module) { return module != 0 && CSV_count(module) > 0; }
#endif
