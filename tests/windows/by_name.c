/* SPDX-License-Identifier: MIT */
/* A C caller bound to Colvane.dll by name at load time: it declares the
   functions through the header and links the DLL's import library, Colvane.lib.
   Exits with the number of calls that did not give what they should. */
/* DllMain is declared only on request. */
#define COLVANE_DLLMAIN
#include <colvane.h>
#include <stdio.h>
#include <string.h>

static int faults;

static void expect(int ok, const char *what) {
    if (!ok) {
        printf("wrong: %s\n", what);
        faults++;
    }
}

int main(void) {
    char text[16];
    int i = 7;
    float f = 7;
    double d = 7;
    expect(CSV_version() == 93, "CSV_version");
    expect(DllMain(NULL, 0, NULL) == 1, "DllMain");
    expect(TAB_sget("a\t\"b\tc\"", text, 2) == ST_OK && strcmp(text, "b\tc") == 0, "TAB_sget");
    expect(CSV_len("a,bcd", 2) == 3, "CSV_len");
    expect(CSV_count("a,b,c") == 3, "CSV_count");
    expect(CSV_iget("1,\"1,000\"", &i, 2) == ST_OK && i == 1000, "CSV_iget");
    expect(TAB_fget("x\t22.75", &f, 2) == ST_OK && f == 22.75f, "TAB_fget");
    expect(FL_dget("12345", &d, 1, 5, 2) == ST_OK && d == 123.45, "FL_dget");
    expect(FL_iget("12345", &i, 4, 5) == ST_NODATA && i == 0, "FL_iget");
    return faults;
}
