// SPDX-License-Identifier: MIT
// Colvane.dll as a program that loads it at run time sees it: every export
// found by its number, called through pointers declared with the Windows API
// convention, with the stack pointer checked around each call on 32-bit x86.
#include "colvane.h"
#include "misaligned.h"
#include "rows.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

struct Export {
    int number;
    const char *name;
    int bytes; // what a 32-bit caller pushes: the @bytes of the decorated name
};

constexpr Export exports[] = {
#define EXPORT(number, name, bytes) {number, #name, bytes},
#include "exports.inc"
#undef EXPORT
};

// The pointer types a caller declares for itself, the convention spelt out.
using sget_t = int(__stdcall *)(const char *, char *, int);
using len_t = int(__stdcall *)(const char *, int);
using iget_t = int(__stdcall *)(const char *, int *, int);
using fget_t = int(__stdcall *)(const char *, float *, int);
using dget_t = int(__stdcall *)(const char *, double *, int);
using count_t = int(__stdcall *)(const char *);
using main_t = int(__stdcall *)(void *, unsigned long, void *);
using version_t = int(__stdcall *)();
using fl_sget_t = int(__stdcall *)(const char *, char *, int, int);
using fl_iget_t = int(__stdcall *)(const char *, int *, int, int);
using fl_fget_t = int(__stdcall *)(const char *, float *, int, int, int);
using fl_dget_t = int(__stdcall *)(const char *, double *, int, int, int);

// The header's COLVANE_CALL gives C callers the same types.
static_assert(std::is_same_v<decltype(&CSV_sget), sget_t>);
static_assert(std::is_same_v<decltype(&TAB_len), len_t>);
static_assert(std::is_same_v<decltype(&CSV_iget), iget_t>);
static_assert(std::is_same_v<decltype(&TAB_fget), fget_t>);
static_assert(std::is_same_v<decltype(&CSV_dget), dget_t>);
static_assert(std::is_same_v<decltype(&TAB_count), count_t>);
static_assert(std::is_same_v<decltype(&DllMain), main_t>);
static_assert(std::is_same_v<decltype(&CSV_version), version_t>);
static_assert(std::is_same_v<decltype(&FL_sget), fl_sget_t>);
static_assert(std::is_same_v<decltype(&FL_lget), fl_iget_t>);
static_assert(std::is_same_v<decltype(&FL_fget), fl_fget_t>);
static_assert(std::is_same_v<decltype(&FL_dget), fl_dget_t>);

template <class F>
F as(FARPROC p) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(p));
}

// Calls f(args...) and stores in moved how many bytes the stack pointer ended
// lower than it started: 0 when the callee removed exactly its arguments, as
// the stdcall convention asks; a cdecl callee leaves them behind. The alloca
// keeps this frame addressed through the frame pointer, so that it unwinds
// safely even then.
template <class F, class... A>
__attribute__((noinline, noipa)) int probe(F f, long &moved, std::size_t pad, A... args) {
#if defined(__i386__)
    volatile char *keep = static_cast<char *>(__builtin_alloca(pad));
    keep[0] = 0;
    std::uintptr_t before, after;
    asm volatile("movl %%esp, %0" : "=r"(before)::"memory");
    int r = f(args...);
    asm volatile("movl %%esp, %0" : "=r"(after)::"memory");
    moved = static_cast<long>(before - after);
    return r;
#else
    (void)pad;
    moved = 0;
    return f(args...);
#endif
}

std::string text(int st) { return std::to_string(st); }
std::string text(int st, const char *v) { return std::to_string(st) + " " + v; }
std::string text(int st, int v) { return std::to_string(st) + " " + std::to_string(v); }
std::string text(int st, double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%d %.17g", st, v);
    return buf;
}

// A reading export called with its output (text, or a number preset to 7, so
// that a row shows whether a failed read cleared it) and the arguments after
// it; the status, then the output, as text.
template <class F, class T, class... A>
std::string read(FARPROC p, long &moved, const char *record, A... args) {
    if constexpr (std::is_same_v<T, char>) {
        char out[32] = "";
        int st = probe(as<F>(p), moved, 16, record, out, args...);
        return text(st, out);
    } else {
        T v = 7;
        int st = probe(as<F>(p), moved, 16, record, &v, args...);
        return text(st, v);
    }
}

// What a caller declares each export as: the pointer types above.
enum class Kind {
    sget,
    len,
    iget,
    fget,
    dget,
    count,
    main,
    version,
    fl_sget,
    fl_iget,
    fl_fget,
    fl_dget
};

// One call of each export, by number, with the result as text.
struct Call {
    int number;
    Kind kind;
    const char *record;
    int args[3]; // the field number; the position, length and decimals; the load reason
    const char *want;
};

const Call calls[] = {
    {1, Kind::sget, "a,\"b,c\",d\r\n", {2}, "0 b,c"},
    {2, Kind::sget, "7\t12\tTokyo Station\n", {3}, "0 Tokyo Station"},
    {3, Kind::len, "a,\"b,c\"", {2}, "3"},
    {4, Kind::len, "a\tbcde", {2}, "4"},
    {5, Kind::iget, "x,\"1,000\"", {2}, "0 1000"},
    {6, Kind::iget, "7\t-12\n", {2}, "0 -12"},
    {7, Kind::iget, "2147483648", {1}, "0 -2147483648"},
    {8, Kind::iget, "1\tx", {2}, "-4 0"},
    {9, Kind::fget, "1.5,22.75", {2}, "0 22.75"},
    {10, Kind::fget, "1\t0.1", {2}, "0 0.10000000149011612"},
    {11, Kind::dget, "0.1,2", {1}, "0 0.10000000000000001"},
    {12, Kind::dget, "1\t\"-1,234.5e-2\"", {2}, "0 -12.345000000000001"},
    {13, Kind::count, "a,b,\"c,d\"", {}, "3"},
    {14, Kind::count, "a\tb", {}, "2"},
    {15, Kind::main, nullptr, {3}, "1"}, // DLL_THREAD_DETACH
    {16, Kind::version, nullptr, {}, "93"},
    {17, Kind::fl_sget, "abcdef", {2, 3}, "0 bcd"},
    {18, Kind::fl_iget, "xx123", {3, 3}, "0 123"},
    {19, Kind::fl_iget, "xx123", {3, 4}, "-2 0"},
    {20, Kind::fl_fget, "12345", {1, 5, 2}, "0 123.44999694824219"},
    {21, Kind::fl_dget, "12345", {1, 5, 3}, "0 12.345000000000001"},
};

std::string call(const Call &c, FARPROC p, long &moved) {
    const auto [a, b, d] = c.args;
    switch (c.kind) {
    case Kind::sget:
        return read<sget_t, char>(p, moved, c.record, a);
    case Kind::len:
        return text(probe(as<len_t>(p), moved, 16, c.record, a));
    case Kind::iget:
        return read<iget_t, int>(p, moved, c.record, a);
    case Kind::fget:
        return read<fget_t, float>(p, moved, c.record, a);
    case Kind::dget:
        return read<dget_t, double>(p, moved, c.record, a);
    case Kind::count:
        return text(probe(as<count_t>(p), moved, 16, c.record));
    case Kind::main: {
        int x = 0;
        void *any = &x;
        return text(probe(as<main_t>(p), moved, 16, any, static_cast<unsigned long>(a), any));
    }
    case Kind::version:
        return text(probe(as<version_t>(p), moved, 16));
    case Kind::fl_sget:
        return read<fl_sget_t, char>(p, moved, c.record, a, b);
    case Kind::fl_iget:
        return read<fl_iget_t, int>(p, moved, c.record, a, b);
    case Kind::fl_fget:
        return read<fl_fget_t, float>(p, moved, c.record, a, b, d);
    case Kind::fl_dget:
        return read<fl_dget_t, double>(p, moved, c.record, a, b, d);
    }
    return "no caller for this kind";
}

class Dll : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(dll = LoadLibraryA("Colvane.dll"), nullptr); }
    void TearDown() override {
        if (dll) {
            EXPECT_TRUE(FreeLibrary(dll));
        }
    }
    HMODULE dll = nullptr;
};

TEST_F(Dll, EachNumberIsItsPlainName) {
    for (const Export &e : exports) {
        SCOPED_TRACE(std::to_string(e.number) + " " + e.name);
        FARPROC by_number = GetProcAddress(dll, MAKEINTRESOURCEA(e.number));
        EXPECT_NE(by_number, nullptr);
        EXPECT_EQ(by_number, GetProcAddress(dll, e.name));
        std::string decorated = std::string(e.name) + "@" + std::to_string(e.bytes);
        EXPECT_EQ(GetProcAddress(dll, decorated.c_str()), nullptr);
        EXPECT_EQ(GetProcAddress(dll, ("_" + decorated).c_str()), nullptr);
        EXPECT_EQ(GetProcAddress(dll, ("_" + std::string(e.name)).c_str()), nullptr);
    }
    EXPECT_EQ(GetProcAddress(dll, MAKEINTRESOURCEA(std::size(exports) + 1)), nullptr);
}

TEST_F(Dll, EveryExportByNumberAsAStdcallCallerCallsIt) {
    ASSERT_EQ(std::size(calls), std::size(exports));
    for (const Call &c : calls) {
        const Export &e = exports[c.number - 1];
        SCOPED_TRACE(std::to_string(c.number) + " " + e.name + " " + shown(c.record));
        ASSERT_EQ(e.number, c.number);
        FARPROC p = GetProcAddress(dll, MAKEINTRESOURCEA(c.number));
        ASSERT_NE(p, nullptr);
        long moved = -1;
        EXPECT_EQ(call(c, p, moved), c.want);
        EXPECT_EQ(moved, 0) << "the stack pointer moved across the call";
    }
}

#if defined(__i386__)
// The exports that read a record, by number, entered with the stack pointer at
// every 4-byte step below a 64-byte boundary, as a legacy 32-bit caller may
// leave it: the kit that the DLL chose gives what it gives on an aligned stack
// and removes its arguments.
TEST_F(Dll, EveryReadingExportOnAStackAlignedToFourOnly) {
    const std::string quoted = "1,\"" + std::string(300, 'q') + "\"\"x, y\",\"2,500\",3.5\r\n";
    for (const std::string &rec : {std::string("7,\"Tokyo, Station\",\"1,000\",22.75\n"), quoted}) {
        std::vector<char> out(rec.size() + 1), aligned(rec.size() + 1);
        for (int number : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21}) {
            FARPROC p = GetProcAddress(dll, MAKEINTRESOURCEA(number));
            ASSERT_NE(p, nullptr);
            const Export &e = exports[number - 1];
            const auto fn = reinterpret_cast<const void *>(p);
            for (unsigned offset = 0; offset < 64; offset += 4) {
                SCOPED_TRACE(std::string(e.name) + " offset " + std::to_string(offset));
                double v = 0, w = 0;
                std::fill(out.begin(), out.end() - 1, 'Z');
                std::fill(aligned.begin(), aligned.end() - 1, 'Z');
                out.back() = aligned.back() = '\0';
                // Text outputs take out, numbers v; the rest are 3, the field
                // number, or the position and length, then decimals.
                const bool text = number <= 2 || number == 17;
                const std::uint32_t into = text ? word(out.data()) : word(&v);
                const std::uint32_t into_aligned = text ? word(aligned.data()) : word(&w);
                std::vector<std::uint32_t> args{word(rec.c_str())};
                std::vector<std::uint32_t> want{word(rec.c_str())};
                if (number == 3 || number == 4) {
                    args.push_back(3);
                } else if (number >= 17) {
                    args.insert(args.end(), {into, 3, 5});
                    want.insert(want.end(), {into_aligned, 3, 5});
                    if (number >= 20) args.push_back(1), want.push_back(1);
                } else if (number <= 12) {
                    args.insert(args.end(), {into, 3});
                    want.insert(want.end(), {into_aligned, 3});
                }
                if (want.size() == 1 && args.size() > 1) want = args;
                const std::uint32_t got =
                    call_on_stack(fn, args.data(), unsigned(args.size()), offset);
                const std::uint32_t expected =
                    call_on_stack(fn, want.data(), unsigned(want.size()), 0);
                EXPECT_EQ(got, expected);
                EXPECT_EQ(std::memcmp(&v, &w, sizeof v), 0);
                EXPECT_STREQ(out.data(), aligned.data());
                EXPECT_EQ(int(args.size()) * 4, e.bytes);
            }
        }
    }
}

int __cdecl cdecl_three(const char *, char *, int n) { return n; }

// The probe sees a convention mismatch: a cdecl function called as stdcall
// leaves its 12 bytes of arguments on the stack.
TEST(StackProbe, SeesACdeclCalleeCalledAsStdcall) {
    long moved = 0;
    char out[4];
    FARPROC p = reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&cdecl_three));
    EXPECT_EQ(probe(as<sget_t>(p), moved, 16, "a", out, 5), 5);
    EXPECT_EQ(moved, 12);
}
#endif

// The loader calls the load entry on load, on unload and for every thread
// that starts or ends while the DLL is loaded; a failed entry fails the load.
TEST_F(Dll, LoadEntryAnswersTheLoader) {
    std::thread([] {
        char out[8];
        HMODULE again = GetModuleHandleA("Colvane.dll");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(as<sget_t>(GetProcAddress(again, MAKEINTRESOURCEA(1)))("a,b", out, 2), 0);
    }).join();
    EXPECT_TRUE(FreeLibrary(dll));
    dll = nullptr;
    EXPECT_EQ(GetModuleHandleA("Colvane.dll"), nullptr);
    ASSERT_NE(dll = LoadLibraryA("Colvane.dll"), nullptr);
}

TEST_F(Dll, CarriesItsVersion) {
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(dll, path, MAX_PATH), 0u);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    ASSERT_GT(size, 0u);
    std::string info(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, info.data()));

    void *p = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", &p, &len));
    ASSERT_GE(len, sizeof(VS_FIXEDFILEINFO));
    const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(p);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, DWORD{COLVANE_VERSION_MAJOR} << 16 | COLVANE_VERSION_MINOR);
    EXPECT_EQ(fixed->dwFileVersionLS, DWORD{COLVANE_VERSION_PATCH} << 16);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, DWORD{VFT_DLL});

    auto value = [&](const char *key) {
        std::string q = std::string("\\StringFileInfo\\040904B0\\") + key;
        void *v = nullptr;
        UINT n = 0;
        return VerQueryValueA(info.data(), q.c_str(), &v, &n) && n
                   ? std::string(static_cast<char *>(v))
                   : std::string();
    };
    EXPECT_EQ(value("FileVersion"), COLVANE_VERSION);
    EXPECT_EQ(value("ProductVersion"), COLVANE_VERSION);
    EXPECT_EQ(value("ProductName"), "Colvane");
    EXPECT_EQ(value("OriginalFilename"), "Colvane.dll");
    EXPECT_NE(value("FileDescription"), "");
}

} // namespace
