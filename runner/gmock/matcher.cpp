/*
 * Keeps long template and function type names out of matcher explanations.
 */
#include "runner/gmock/matcher.hpp"

namespace testing::internal {

bool is_readable_type_name(const std::string& name) {
    return name.size() <= 20 || name.find_first_of("<(") == std::string::npos;
}

}  // namespace testing::internal
