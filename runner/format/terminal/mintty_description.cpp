/*
 * Builds a fixed description with eight colours, whose setaf and setab strings insert the colour
 * number: parameter 1 gives 31 in setaf.
 */
#include "runner/format/terminal/mintty_description.hpp"

namespace runner {

terminfo::TerminfoDescription mintty_description() {
    terminfo::TerminfoDescription description;
    description.names = {"mintty"};
    description.numbers = {{"colors", 8}};
    description.strings = {
        {"sgr0", "\x1b[0m"},
        {"bold", "\x1b[1m"},
        {"setaf", "\x1b[3%p1%dm"},
        {"setab", "\x1b[4%p1%dm"},
    };
    return description;
}

}  // namespace runner
