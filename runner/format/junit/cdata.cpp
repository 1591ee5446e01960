/*
 * Gathers the pieces that cdata_to emits into one string, for callers that may allocate.
 */
#include "runner/format/junit/cdata.hpp"

namespace runner::junit {

std::string as_cdata(std::string_view output) {
    std::string text;
    text.reserve(output.size() + 24);
    cdata_to(output, [&text](std::string_view piece) { text += piece; });
    return text;
}

}  // namespace runner::junit
