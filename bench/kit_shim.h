/* SPDX-License-Identifier: MIT */
/* The timing program's kits: the library's internal routines, with the kit
   that timing_kit_use chose, behind the exports' types (kit_shim.cpp). */
#ifndef COLVANE_BENCH_KIT_SHIM_H
#define COLVANE_BENCH_KIT_SHIM_H

#include "colvane.h"

#ifdef __cplusplus
extern "C" {
#endif

int timing_kits(void);                /* the kits of this build, slowest first */
const char *timing_kit_name(int kit); /* as the tests name it */
int timing_kit_runs(int kit);         /* whether this processor runs it */
int timing_kit_best(void);            /* the kit that the library chooses here */
void timing_kit_use(int kit);         /* the kit of the calls below */
int COLVANE_CALL timing_count(const char *rec);
int COLVANE_CALL timing_sget(const char *rec, char *out, int n);
int COLVANE_CALL timing_iget(const char *rec, int *out, int n);
int COLVANE_CALL timing_dget(const char *rec, double *out, int n);

#ifdef __cplusplus
}
#endif

#endif
