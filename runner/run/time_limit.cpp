#include "runner/run/time_limit.hpp"

#include <algorithm>

namespace runner {

std::string time_limit_message(std::chrono::seconds limit) {
    return "test ran longer than " + std::to_string(limit.count()) + " s";
}

std::size_t abandon_limit(std::size_t thread_count) {
    return std::max<std::size_t>(thread_count, 4);
}

std::optional<std::chrono::seconds> time_limit_for(const SelectedTest&,
                                                   std::optional<std::chrono::seconds> run_limit) {
    return run_limit;
}

}  // namespace runner
