// SPDX-License-Identifier: MIT
// Reads fields through colvane.hpp, the thin C++ layer over the C API.
#include <colvane.hpp>

#include <iostream>
#include <string>

int main() {
    const std::string line = "7,\"Tokyo, Station\",\"1,000\",22.75\n";

    std::string name = colvane::csv_text(line, 2).value_or("?");
    int qty = colvane::csv_int(line, 3).value_or(-1);
    double rate = colvane::csv_double(line, 4).value_or(0);
    std::cout << name << ": " << qty << " at " << rate << ", "
              << colvane::csv_count(line).value_or(0) << " fields\n";

    // A field that is not there, or is not a number, gives an empty optional.
    std::cout << "field 9 " << (colvane::csv_int(line, 9) ? "found" : "missing") << "\n";
    std::cout << "field 2 as a number: " << (colvane::csv_int(line, 2) ? "yes" : "no") << "\n";

    const std::string record = "AB12 0012345\n";
    std::cout << "code " << colvane::fixed_text(record, 1, 4).value_or("?") << ", amount "
              << colvane::fixed_double(record, 5, 8, 2).value_or(0) << "\n";
    return 0;
}
