#include "runner/value_form/type_name.hpp"

#include "platform/demangle.hpp"

namespace runner {

std::string type_name(const std::type_info& type) {
    return platform::demangle(type.name());
}

}  // namespace runner
