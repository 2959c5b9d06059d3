// SPDX-License-Identifier: MIT
// The 32-bit ARM NEON kit's routines: the walks and the unquoting compiled for its
// instructions, and its row of the table.
#include "kits/platform.h"

#if defined(COLVANE_KIT_NEON_ARM32)
#include "kits/neon_arm32.h"
#include "kits/unquote.h"
#include "kits/walk.h"
#include "kits/walk_layout.h" // after walk.h: see there

namespace colvane::neon_arm32 {

COLVANE_NEON_ARM32 COLVANE_FLATTEN int count(const char *rec, char sep) {
    return walk::field_count<NeonArm32>(rec, sep);
}
COLVANE_NEON_ARM32 COLVANE_FLATTEN int field(const char *rec, std::ptrdiff_t n, char sep, Span *f) {
    return walk::field<NeonArm32>(rec, n, sep, f);
}
COLVANE_NEON_ARM32 COLVANE_FLATTEN std::size_t length_within(const char *rec, std::size_t limit) {
    return walk::length_within<NeonArm32>(rec, limit);
}
COLVANE_NEON_ARM32 COLVANE_FLATTEN std::size_t unquote(const char *src, const Span &s, char *dst) {
    return unquoting::unquote<NeonArm32>(src, s, dst);
}
COLVANE_NEON_ARM32 COLVANE_FLATTEN std::size_t unquoted_length(const char *src, const Span &s) {
    return unquoting::unquoted_length<NeonArm32>(src, s);
}
COLVANE_NEON_ARM32 COLVANE_FLATTEN int sget(const char *rec, std::ptrdiff_t n, char sep,
                                            char *out) {
    return unquoting::sget<NeonArm32>(rec, n, sep, out);
}

constinit const Kit kit = {NeonArm32::name, needs,   count,           field,
                           length_within,   unquote, unquoted_length, sget};

} // namespace colvane::neon_arm32
#endif
