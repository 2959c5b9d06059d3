// SPDX-License-Identifier: MIT
// A call made with the stack pointer wherever a legacy 32-bit caller may leave
// it: the Windows 32-bit convention promises 4-byte alignment only, while the
// AVX kits work with 32- and 64-byte vectors.
#pragma once

#include <cstdint>

#if defined(__i386__)
// Calls fn with the 32-bit words args[0..n) as its arguments (pushed right to
// left, as both the C and the stdcall conventions take them), the stack
// pointer at the call being `offset` bytes below a 64-byte boundary. The stack
// pointer is restored afterwards whichever convention fn has. Returns eax.
__attribute__((noinline)) inline std::uint32_t
call_on_stack(const void *fn, const std::uint32_t *args, unsigned n, unsigned offset) {
    std::uint32_t r;
    asm volatile("movl %%esp, %%esi\n\t"
                 "andl $-64, %%esp\n\t"
                 "subl $128, %%esp\n\t"
                 "subl %%edx, %%esp\n\t"
                 "leal (%%esp,%%ecx,4), %%esp\n\t"
                 "1:\n\t"
                 "testl %%ecx, %%ecx\n\t"
                 "jz 2f\n\t"
                 "pushl -4(%%ebx,%%ecx,4)\n\t"
                 "decl %%ecx\n\t"
                 "jmp 1b\n\t"
                 "2:\n\t"
                 "call *%%edi\n\t"
                 "movl %%esi, %%esp"
                 : "=a"(r), "+c"(n), "+d"(offset)
                 : "D"(fn), "b"(args)
                 : "esi", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6",
                   "xmm7");
    return r;
}

// An argument as the word it is pushed as.
template <class T>
std::uint32_t word(T v) {
    if constexpr (sizeof(T) == 1)
        return static_cast<unsigned char>(v);
    else if constexpr (requires { static_cast<std::uint32_t>(v); })
        return static_cast<std::uint32_t>(v);
    else
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(v));
}
#endif
