// libFuzzer entry: the bytes are read as a compiled description whose strings are then
// expanded, and are also expanded directly as one capability string.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "runner/format/terminal/parameterized_string.hpp"
#include "runner/format/terminal/terminfo_parser.hpp"

namespace {

using runner::terminfo::Param;

void expand_with_parameters(std::string_view capability,
                            runner::terminfo::StaticVariables& statics) {
    static const std::vector<Param> numbers = {1, 2, -3, 40000, 0, 255, 7, 8, 2147483647};
    static const std::vector<Param> mixed = {std::string("text"), 3, std::string(), -1};
    runner::terminfo::expand_parameterized(capability, numbers, statics);
    runner::terminfo::expand_parameterized(capability, mixed, statics);
    runner::terminfo::expand_parameterized(capability, {}, statics);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    runner::terminfo::StaticVariables statics;
    if (const auto description = runner::terminfo::parse_terminfo(bytes)) {
        for (const auto& [name, value] : description->strings) {
            expand_with_parameters(value, statics);
        }
    }
    expand_with_parameters(bytes, statics);
    return 0;
}
