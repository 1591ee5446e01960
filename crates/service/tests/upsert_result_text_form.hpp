#pragma once

// How a failed equality check prints the store's upsert results:
// "Updated { new_version: 1 }" and "Conflict { expected: 0, actual: 1 }".

#include <string>
#include <variant>

#include "db/repository.hpp"
#include "runner/text_form.hpp"

namespace runner {

template <>
struct TextForm<service::db::Updated> {
    static std::string of(const service::db::Updated& updated) {
        return "Updated { new_version: " + text_form(updated.new_version) + " }";
    }
};

template <>
struct TextForm<service::db::Conflict> {
    static std::string of(const service::db::Conflict& conflict) {
        return "Conflict { expected: " + text_form(conflict.expected) +
               ", actual: " + text_form(conflict.actual) + " }";
    }
};

template <>
struct TextForm<service::db::UpsertResult> {
    static std::string of(const service::db::UpsertResult& result) {
        return std::visit([](const auto& variant) { return text_form(variant); }, result);
    }
};

}  // namespace runner
