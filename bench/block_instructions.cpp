// SPDX-License-Identifier: MIT
// The work of one 64-byte block in a kit's walks, for counting instructions
// from outside (bench/block_instructions.sh runs it under an instruction
// counter: callgrind on x86, qemu-user's one-instruction trace on ARM).
//
//   block_instructions KIT WALK BLOCKS
//   block_instructions names      (the kits' names, one a line)
//
// runs WALK 100 times on kit number KIT (as kits_built lists them) over a
// record of BLOCKS 64-byte blocks; the difference between two block counts,
// divided by 100 and by the difference of blocks, is the walk's instructions a
// block. The walks:
//   count   the field count of plain fields, a separator every 10 bytes;
//   field   the walk to the last field of the same record, which passes every
//           block by the count of its separators;
//   quoted  the walk to field 1, one quoted field over the whole record, whose
//           blocks hold no separator: the quote parity alone;
//   mixed   the field count of quoted fields with a separator inside each
//           ("abc,de",), where every block takes the prefix XOR of its quotes.
// Exits 2 when the processor does not run the kit.
#include "kits/choice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
    const auto kits = colvane::kits_built();
    if (argc == 2 && std::strcmp(argv[1], "names") == 0) {
        for (const colvane::Kit *k : kits) std::printf("%s\n", k->name);
        return 0;
    }
    if (argc != 4) return 2;
    const auto i = static_cast<std::size_t>(std::atoi(argv[1]));
    if (i >= kits.size() || !colvane::kit_runs(*kits[i])) return 2;
    const colvane::Kit &k = *kits[i];
    const std::string walk = argv[2];
    const auto blocks = static_cast<std::size_t>(std::atoi(argv[3]));
    // Aligned, so that every run reads the same number of blocks.
    auto *rec = static_cast<char *>(std::aligned_alloc(64, 64 * (blocks + 1)));
    const std::size_t len = 64 * blocks - 1;
    for (std::size_t j = 0; j < len; ++j) rec[j] = j % 10 == 9 ? ',' : 'a';
    if (walk == "mixed")
        for (std::size_t j = 0; j < len; ++j) rec[j] = "\"abc,de\","[j % 9];
    if (walk == "quoted") {
        rec[0] = '"';
        rec[len - 1] = '"';
        for (std::size_t j = 1; j + 1 < len; ++j) rec[j] = 'a';
    }
    rec[len] = '\0';
    const auto fields = static_cast<std::ptrdiff_t>(len / 10 + 1);
    std::ptrdiff_t sum = 0;
    for (int r = 0; r < 100; ++r) {
        if (walk == "count" || walk == "mixed") {
            sum += k.count(rec, ',');
        } else {
            colvane::Span s{};
            k.field(rec, walk == "field" ? fields : 1, ',', &s);
            sum += s.last;
        }
    }
    std::free(rec);
    return sum == 42 ? 1 : 0;
}
