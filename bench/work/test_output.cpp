/*
 * Numbers its lines from 1 and ends them without std::endl, requesting no flush.
 */
#include "bench/work/test_output.hpp"

#include <iostream>

namespace bench {

void write_test_lines(std::string_view test_name) {
    for (int line = 1; line <= LINES_PER_TEST; ++line) {
        std::cout << test_name << ": step " << line << " of " << LINES_PER_TEST << " done\n";
    }
}

}  // namespace bench
