/*
 * Checks parameter_names, which reads the text of a parenthesised parameter list and gives the
 * parameters' names in order, or nothing if one of them has no readable name. One test holds lists
 * that give names, the other lists that give none. An empty list counts as readable and gives zero
 * names.
 */
#include "runner/markers/parameter_names.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace {

using runner::markers::parameter_names;
using Names = std::vector<std::string_view>;

struct NamesCase {
    std::string_view parameters;
    Names names;
};

TEST(ParameterNames, TheLastIdentifierOfEachDeclaration) {
    // Commas inside template arguments, parentheses or attributes do not separate parameters. In
    // the std::array row the ">" of (1 > 0) must not close the template list either, or "values"
    // would be lost.
    const NamesCase cases[] = {
        {"(int input, const std::string& label)", {"input", "label"}},
        {"(int input)", {"input"}},
        {"()", {}},
        {"( )", {}},
        {"([[maybe_unused]] int value)", {"value"}},
        {"([[maybe_unused, gnu::unused]] const int v, int w)", {"v", "w"}},
        {"(std::pair<int, int> pair, std::map<std::string, std::vector<int>> map)",
         {"pair", "map"}},
        {"(std::array<int, (1 > 0) + 2> values, int n)", {"values", "n"}},
        {"(const T* const pointer, T&& moved, volatile unsigned long counter)",
         {"pointer", "moved", "counter"}},
        {"(std::function<void(int, int)> callback)", {"callback"}},
        {"(struct Point point, ::ns::Type t)", {"point", "t"}},
        {"(std::string_view text, std::size_t size)", {"text", "size"}},
    };
    for (const NamesCase& row : cases) {
        // Comparing with an optional tells an empty list of names, as for "()", from no result.
        EXPECT_EQ(parameter_names(row.parameters), std::optional<Names>(row.names))
            << row.parameters;
    }
}

TEST(ParameterNames, AnyParameterWithoutAReadableNameGivesNone) {
    // One unreadable parameter discards the names of the others: "(int a, unsigned long)" gives
    // nothing rather than "a" alone.
    for (const std::string_view parameters : {
             "(int)",                     // a keyword last
             "(int a, unsigned long)",    // one of two
             "(std::string)",             // part of a qualified name
             "(const std::string&)",      // a reference without a name
             "(Point)",                   // a type alone
             "(const Point)",             // qualifiers are no type
             "(const int (&values)[3])",  // an array reference
             "(int values[3])",           // an array
             "(void (*callback)(int))",   // a function pointer
             "(int a, auto... rest)",     // a pack
             "(int a,)",                  // an empty declaration
             "int a",                     // not a list
         }) {
        EXPECT_EQ(parameter_names(parameters), std::nullopt) << parameters;
    }
}

}  // namespace
