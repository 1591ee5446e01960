/*
 * Registers one test per pair of type and test template by expanding parameter packs into
 * register_test calls. One path takes a single template and a list of types. The other takes a
 * pack of templates and goes through the list type by type, with register_one_type adding that
 * type's tests.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runner/gtest/registry.hpp"
#include "runner/gtest/type_name.hpp"

// Typed tests: one suite per type of a list, named {suite}/{index} or by a name generator.
namespace testing {

template <typename... Ts>
struct Types {};

}  // namespace testing

namespace runner::gtest {

// Wraps a lone type as a list of one; the specialisation below passes an existing list through
// unchanged instead of nesting it.
template <typename T>
struct TypeList {
    using type = ::testing::Types<T>;
};
template <typename... Ts>
struct TypeList<::testing::Types<Ts...>> {
    using type = ::testing::Types<Ts...>;
};

struct DefaultTypeNames {
    template <typename T>
    static std::string GetName(int index) {
        return std::to_string(index);
    }
};

template <typename... Namer>
struct NameGenerator {
    using type = DefaultTypeNames;
};
template <typename Namer>
struct NameGenerator<Namer> {
    using type = Namer;
};
// As the declarations hand it on: the optional generator, then `void`.
template <>
struct NameGenerator<void> {
    using type = DefaultTypeNames;
};
template <typename Namer>
struct NameGenerator<Namer, void> {
    using type = Namer;
};

template <template <typename> class... Tests>
struct Templates {};

// The names of REGISTER_TYPED_TEST_SUITE_P's tests, as written: "A, B, C".
std::vector<std::string> split_test_names(std::string_view names);

template <template <typename> class Test, typename Names, typename... Ts>
bool register_typed_test(const char* suite, const char* name, const char* file, int line,
                         ::testing::Types<Ts...>) {
    // The comma fold runs left to right, so with default names suite "S" over Types<int, char>
    // registers "S/0" for int, then "S/1" for char.
    int index = 0;
    (register_test({std::string(suite) + "/" + Names::template GetName<Ts>(index++), name,
                    type_name<Ts>(), std::nullopt, nullptr, file, line, &make_test<Test<Ts>>,
                    suite_hooks<Test<Ts>>()}),
     ...);
    return true;
}

template <typename T, template <typename> class... Tests>
void register_one_type(const std::string& suite, const std::vector<std::string>& names,
                       const char* file, int line, Templates<Tests...>) {
    // Names pair with templates by position, so both must be in the same order; at() throws
    // std::out_of_range when there are fewer names than templates.
    std::size_t index = 0;
    (register_test({suite, names.at(index++), type_name<T>(), std::nullopt, nullptr, file, line,
                    &make_test<Tests<T>>, suite_hooks<Tests<T>>()}),
     ...);
}

template <typename AllTests, typename Names, typename... Ts>
bool register_typed_suite(const char* prefix, const char* suite, const char* test_names,
                          const char* file, int line, ::testing::Types<Ts...>) {
    const std::vector<std::string> names = split_test_names(test_names);
    // Prefix "P" and suite "S" give "P/S", so the first type's suite is "P/S/0" with default
    // names; an empty prefix gives "S/0", without a leading slash.
    const std::string base =
        *prefix == '\0' ? std::string(suite) : std::string(prefix) + "/" + suite;
    int index = 0;
    (register_one_type<Ts>(base + "/" + Names::template GetName<Ts>(index++), names, file, line,
                           AllTests()),
     ...);
    return true;
}

}  // namespace runner::gtest
