/*
 * Collects the values and patterns of parameterized tests and turns them into registered tests. A
 * generator keeps its values in their own types until as<U>() asks for the parameter type.
 * Patterns and instantiations may arrive in any order, as each is merely stored in the fixture's
 * single ParamSuite; register_tests then runs the stored makers, checks the names and registers
 * the tests. Whatever is added after that call gets no test from it.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "runner/gtest/param_name.hpp"
#include "runner/gtest/printer.hpp"
#include "runner/gtest/registry.hpp"
#include "runner/gtest/test.hpp"

// Value-parameterized tests: the generators of INSTANTIATE_TEST_SUITE_P and the suites that
// make one test per pattern and value when the run begins.
namespace testing {

// The values of an instantiation, of one type.
template <typename T>
class ParamGenerator {
  public:
    explicit ParamGenerator(std::vector<T> values) : values_(std::move(values)) {}

    // The static_cast lets explicit conversions through, so a list of ints can feed a parameter
    // type with an explicit constructor from int.
    template <typename U>
    std::vector<U> as() const {
        std::vector<U> converted;
        converted.reserve(values_.size());
        for (const T& value : values_) {
            converted.push_back(static_cast<U>(value));
        }
        return converted;
    }

    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

  private:
    std::vector<T> values_;
};

}  // namespace testing

namespace runner::gtest {

// Values(...): each value becomes the parameter type it is used for.
template <typename... Ts>
class ValueArray {
  public:
    explicit ValueArray(Ts... values) : values_(std::move(values)...) {}

    // Each value is converted on its own, so different types may stand side by side: Values(1,
    // 2.5) as double gives 1.0 and 2.5. Without values the list is empty.
    template <typename U>
    std::vector<U> as() const {
        return std::apply([](const auto&... values) { return std::vector<U>{U(values)...}; },
                          values_);
    }
    // Implicit, so that the result of Values fits where a ParamGenerator of a given type is
    // expected.
    template <typename U>
    operator ::testing::ParamGenerator<U>() const {
        return ::testing::ParamGenerator<U>(as<U>());
    }

  private:
    std::tuple<Ts...> values_;
};

// Combine(...): every combination, the first generator varying slowest.
template <typename... Generators>
class CartesianProduct {
  public:
    explicit CartesianProduct(Generators... generators) : generators_(std::move(generators)...) {}

    // A column can be whatever class has a member template as<U>(), this one included, so Combine
    // can be nested to give tuples within tuples.
    template <typename Tuple>
    std::vector<Tuple> as() const {
        return product<Tuple>(std::index_sequence_for<Generators...>());
    }
    template <typename Tuple>
    operator ::testing::ParamGenerator<Tuple>() const {
        return ::testing::ParamGenerator<Tuple>(as<Tuple>());
    }

  private:
    // Converts each generator to the type at its tuple position, then reads every row number as a
    // number whose digits are the column indices and whose bases are the column sizes.
    template <typename Tuple, std::size_t... I>
    std::vector<Tuple> product(std::index_sequence<I...>) const {
        const auto columns = std::make_tuple(
            std::get<I>(generators_).template as<std::tuple_element_t<I, Tuple>>()...);
        std::vector<Tuple> rows;
        // One empty column makes the product 0, so the loop does not run and the modulo below
        // never meets a size of 0.
        std::size_t count = (std::get<I>(columns).size() * ... * 1);
        rows.reserve(count);
        for (std::size_t row = 0; row < count; ++row) {
            std::size_t rest = row;
            std::size_t index[sizeof...(I)] = {};
            // Runs from the last column back, which makes the last one vary fastest. With sizes 2
            // and 3, row 4 gives 4 % 3 = 1 for the second column, leaves 4 / 3 = 1, and gives 1 %
            // 2 = 1 for the first.
            for (std::size_t k = sizeof...(I); k-- > 0;) {
                const std::size_t sizes[] = {std::get<I>(columns).size()...};
                index[k] = rest % sizes[k];
                rest /= sizes[k];
            }
            rows.push_back(Tuple(std::get<I>(columns)[index[I]]...));
        }
        return rows;
    }

    std::tuple<Generators...> generators_;
};

template <typename Generator>
struct InstantiationArgs {
    Generator generator;
    static constexpr bool has_namer = false;
};

// The constant has_namer is read by if constexpr, so the code that uses `namer` is compiled just
// for this struct.
template <typename Generator, typename Namer>
struct NamedInstantiationArgs {
    Generator generator;
    Namer namer;
    static constexpr bool has_namer = true;
};

template <typename Generator>
InstantiationArgs<Generator> instantiation_args(Generator generator) {
    return {std::move(generator)};
}

template <typename Generator, typename Namer>
NamedInstantiationArgs<Generator, Namer> instantiation_args(Generator generator, Namer namer) {
    return {std::move(generator), std::move(namer)};
}

// The patterns (TEST_P) and instantiations of one fixture; its tests are made when the run
// begins, for each instantiation, each pattern and each value, in that order.
template <typename Fixture>
class ParamSuite final : public DeferredRegistration {
  public:
    using ParamType = typename Fixture::ParamType;

    // One suite per fixture type, made by whichever pattern or instantiation comes first. The
    // initializer runs once, so the suite is queued for registration once.
    static ParamSuite& instance() {
        // Never destroyed: registered tests refer to it for the whole run.
        static ParamSuite* const suite = [] {
            auto* made = new ParamSuite();
            add_deferred(*made);
            return made;
        }();
        return *suite;
    }

    // Keeps the pointers as given, so the texts have to live on until the tests are registered, as
    // string literals do.
    bool add_pattern(const char* suite, const char* name, TestFactory factory, SuiteHooks hooks,
                     const char* file, int line) {
        patterns_.push_back({suite, name, factory, hooks, file, line});
        return true;
    }

    // Stores `make` without calling it: values and names are made in register_tests, once per
    // instantiation, so a generator may read state that is set up before then.
    template <typename MakeArgs>
    bool add_instantiation(const char* prefix, const char* suite, const char* file, int line,
                           MakeArgs make) {
        instantiations_.push_back(
            {prefix, suite, file, line, [make] {
                 auto args = make();
                 Values made{args.generator.template as<ParamType>(), {}};
                 for (std::size_t i = 0; i < made.values.size(); ++i) {
                     // The namer gets the value and its position. Without a namer the position is
                     // the name, so three values are named 0, 1 and 2.
                     if constexpr (decltype(args)::has_namer) {
                         made.names.push_back(std::string(
                             args.namer(::testing::TestParamInfo<ParamType>(made.values[i], i))));
                     } else {
                         made.names.push_back(std::to_string(i));
                     }
                 }
                 return made;
             }});
        return true;
    }

    void register_tests() override {
        for (const Instantiation& instantiation : instantiations_) {
            const Values made = instantiation.make();
            // Without patterns no test would carry the names, so a bad one does not end the
            // program. Otherwise all names are checked before the first test of the instantiation
            // is registered.
            if (!patterns_.empty()) {
                for (const std::string& name : made.names) {
                    check_param_name(name, instantiation.file, instantiation.line);
                }
            }
            const std::string prefix(instantiation.prefix);
            // Pattern Adds of suite Sum under the prefix Small becomes suite Small/Sum with the
            // tests Adds/0, Adds/1 and so on; an empty prefix leaves the suite as Sum.
            for (const Pattern& pattern : patterns_) {
                const std::string suite =
                    prefix.empty() ? std::string(pattern.suite) : prefix + "/" + pattern.suite;
                for (std::size_t i = 0; i < made.values.size(); ++i) {
                    // Each test gets its own shared copy of the value, because `made` is gone
                    // after this round of the outer loop. The test's location is that of its
                    // pattern, whereas a bad name is reported at the instantiation.
                    register_test({suite, std::string(pattern.name) + "/" + made.names[i],
                                   std::nullopt, ::testing::PrintToString(made.values[i]),
                                   std::make_shared<const ParamType>(made.values[i]), pattern.file,
                                   pattern.line, pattern.factory, pattern.hooks});
                }
            }
        }
    }

  private:
    struct Pattern {
        const char* suite;
        const char* name;
        TestFactory factory;
        SuiteHooks hooks;
        const char* file;
        int line;
    };
    // Parallel lists: names[i] belongs to values[i].
    struct Values {
        std::vector<ParamType> values;
        std::vector<std::string> names;
    };
    struct Instantiation {
        const char* prefix;
        const char* suite;
        const char* file;
        int line;
        std::function<Values()> make;
    };

    ParamSuite() = default;

    std::vector<Pattern> patterns_;
    std::vector<Instantiation> instantiations_;
};

}  // namespace runner::gtest

namespace testing {

template <typename... Ts>
::runner::gtest::ValueArray<Ts...> Values(Ts... values) {
    return ::runner::gtest::ValueArray<Ts...>(std::move(values)...);
}

template <typename Iterator>
ParamGenerator<typename std::iterator_traits<Iterator>::value_type> ValuesIn(Iterator begin,
                                                                             Iterator end) {
    using Value = typename std::iterator_traits<Iterator>::value_type;
    // Copies the range, so the source may go away afterwards. The parentheses select the vector's
    // range constructor, where braces could take the two iterators as two elements.
    return ParamGenerator<Value>(std::vector<Value>(begin, end));
}

template <typename T, std::size_t N>
ParamGenerator<T> ValuesIn(const T (&array)[N]) {
    return ValuesIn(array, array + N);
}

template <typename Container>
ParamGenerator<typename Container::value_type> ValuesIn(const Container& container) {
    return ValuesIn(container.begin(), container.end());
}

// `end` itself is left out, and a start that is not below it gives no values: Range(0, 10, 3)
// yields 0, 3, 6 and 9. The step has to carry the value up to `end`, or the loop does not finish.
template <typename T, typename Increment>
ParamGenerator<T> Range(T start, T end, Increment step) {
    std::vector<T> values;
    for (T value = start; value < end; value = static_cast<T>(value + step)) {
        values.push_back(value);
    }
    return ParamGenerator<T>(std::move(values));
}

template <typename T>
ParamGenerator<T> Range(T start, T end) {
    return Range(start, end, 1);
}

inline ParamGenerator<bool> Bool() {
    return ParamGenerator<bool>({false, true});
}

template <typename... Generators>
::runner::gtest::CartesianProduct<Generators...> Combine(const Generators&... generators) {
    return ::runner::gtest::CartesianProduct<Generators...>(generators...);
}

// The printed text still has to pass check_param_name: 5 makes a good name, but -5 fails by its
// minus sign and a std::string by the quotes it is printed with.
struct PrintToStringParamName {
    template <typename T>
    std::string operator()(const TestParamInfo<T>& info) const {
        return PrintToString(info.param);
    }
};

}  // namespace testing
