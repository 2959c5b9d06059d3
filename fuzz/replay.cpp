// SPDX-License-Identifier: MIT
// A fuzz target as a plain program: feeds each file of the folders or files
// it is given to LLVMFuzzerTestOneInput once, in name order, in a buffer of
// exactly the file's size, as libFuzzer does. A failed check aborts; an empty
// corpus fails too. It ends by naming the kits that the target ran: every kit
// of kits_here() with --every-kit (the differential target), else the
// exports' kit.
//   replay_<target> [--every-kit] <folder or file>...
#include "kits.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

namespace fs = std::filesystem;

bool replay(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    // A buffer of its own, so that a read past the input leaves it.
    const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
    return true;
}

} // namespace

int main(int argc, char **argv) {
    const bool every_kit = argc > 1 && std::strcmp(argv[1], "--every-kit") == 0;
    std::vector<fs::path> files;
    for (int i = every_kit ? 2 : 1; i < argc; ++i) {
        std::error_code ec;
        if (fs::is_directory(argv[i], ec)) {
            for (const fs::directory_entry &e : fs::directory_iterator(argv[i], ec))
                if (e.is_regular_file()) files.push_back(e.path());
        } else {
            files.emplace_back(argv[i]);
        }
        if (ec) {
            std::fprintf(stderr, "%s: %s\n", argv[i], ec.message().c_str());
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    for (const fs::path &f : files) {
        if (!replay(f)) {
            std::fprintf(stderr, "cannot read %s\n", f.string().c_str());
            return 2;
        }
    }
    std::printf("replayed %zu inputs\n", files.size());
    print_kits_run(every_kit ? kits_here()
                             : std::vector<const colvane::Kit *>{&colvane::kit_best()});
    return files.empty() ? 1 : 0;
}
