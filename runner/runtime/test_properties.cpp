/*
 * Hands what a test records to the innermost collection open on the calling thread, where each
 * collection puts back the one it replaced, so they must end in reverse order of their making.
 */
#include "runner/runtime/test_properties.hpp"

#include <algorithm>

namespace platform {
namespace {

constinit thread_local TestPropertyCollection* open_collection = nullptr;

}  // namespace

void record_test_property(std::string_view name, std::string_view value) {
    if (open_collection != nullptr) {
        open_collection->add(name, value);
    }
}

void record_test_part(TestPart part) {
    if (open_collection != nullptr) {
        open_collection->add_part(std::move(part));
    }
}

TestPropertyCollection::TestPropertyCollection() noexcept : outer_(open_collection) {
    open_collection = this;
}

TestPropertyCollection::~TestPropertyCollection() {
    open_collection = outer_;
}

void TestPropertyCollection::add(std::string_view name, std::string_view value) {
    const auto found =
        std::find_if(properties_.begin(), properties_.end(),
                     [name](const auto& property) { return property.first == name; });
    // Recording a=1, b=2, then a=3 leaves a=3, b=2: the first recording fixes the place, the last
    // one the value.
    if (found != properties_.end()) {
        found->second = value;
    } else {
        properties_.emplace_back(name, value);
    }
}

}  // namespace platform
