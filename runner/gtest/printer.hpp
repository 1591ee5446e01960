/*
 * Turns values into text, with the form chosen at compile time by type. print_value tries its
 * branches in order and the first that fits wins, so a branch's place matters as much as its
 * condition; containers, tuples, optionals and variants call it again for what they hold.
 * print_terse sits on top and differs for character pointers alone, and terse_text and
 * PrintToString collect its output in a string. The traits ahead of print_value answer the
 * questions its branches ask.
 */
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "runner/gtest/type_name.hpp"

// Values as GoogleTest prints them: a PrintTo(const T&, std::ostream*) that lookup finds, then
// operator<<, then the built-in forms.
namespace runner::gtest {

// The forms that need no template.
void print_char(unsigned char code, std::ostream& out);       // 'a' (97, 0x61)
void print_wide_char(wchar_t code, std::ostream& out);        // L'a' (97, 0x61)
void print_unicode_char(char32_t code, std::ostream& out);    // U+263A
void print_string(std::string_view text, std::ostream& out);  // "a\"b", and As Text for UTF-8
void print_wide_string(std::wstring_view text, std::ostream& out);
void print_c_string(const char* text, std::ostream& out);     // NULL for a null pointer
void print_c_string(const wchar_t* text, std::ostream& out);  // L"..." or NULL
void print_address(const void* address, std::ostream& out);   // NULL or 0x...
void print_bytes(const unsigned char* bytes, std::size_t size, std::ostream& out);

// Containers show at most this many elements, then "...".
inline constexpr std::size_t MAX_PRINTED_ELEMENTS = 32;

// Declared early because print_container and print_tuple call it and it calls them. An int element
// brings no namespace to the lookup, so it would not find a later declaration.
template <typename T>
void print_value(const T& value, std::ostream& out);

namespace print_lookup {

// Makes an unqualified PrintTo name a function everywhere, so that lookup goes on to the
// argument's own namespaces.
void PrintTo();

// True when the call PrintTo(value, stream pointer) would compile. For a type such as int, which
// belongs to no namespace, lookup finds just the declaration above, which takes no arguments, so
// the answer is no.
template <typename T, typename = void>
struct PrintToFound : std::false_type {};
template <typename T>
struct PrintToFound<
    T, std::void_t<decltype(PrintTo(std::declval<const T&>(), std::declval<std::ostream*>()))>>
    : std::true_type {};

template <typename T>
inline constexpr bool HasPrintTo = PrintToFound<T>::value;

// Stands in this namespace so that the call looks up PrintTo the same way as the check does.
template <typename T>
void call_print_to(const T& value, std::ostream& out) {
    PrintTo(value, &out);
}

}  // namespace print_lookup

// Asks about a const value, so an operator<< that takes a non-const reference does not count.
template <typename T, typename = void>
struct StreamableTrait : std::false_type {};
template <typename T>
struct StreamableTrait<
    T, std::void_t<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>>
    : std::true_type {};

template <typename T>
inline constexpr bool Streamable = StreamableTrait<T>::value;

// Holds for whatever std::begin and std::end accept, arrays included, though print_value deals
// with those in an earlier branch.
template <typename T, typename = void>
struct ContainerTrait : std::false_type {};
template <typename T>
struct ContainerTrait<T, std::void_t<decltype(std::begin(std::declval<const T&>())),
                                     decltype(std::end(std::declval<const T&>()))>>
    : std::true_type {};

template <typename T>
inline constexpr bool Container = ContainerTrait<T>::value;

// This trait and the next three match exact types. The T of print_value is deduced from const T&,
// so it carries no const that would make them miss.
template <typename T>
struct IsTupleLike : std::false_type {};
template <typename... Ts>
struct IsTupleLike<std::tuple<Ts...>> : std::true_type {};
template <typename A, typename B>
struct IsTupleLike<std::pair<A, B>> : std::true_type {};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
struct IsVariant : std::false_type {};
template <typename... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};

template <typename T>
struct IsSmartPointer : std::false_type {};
template <typename T, typename D>
struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};
template <typename T>
struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};

// The decltype of a `const auto&` parameter is a reference to const; both parts have to go before
// the type is named.
template <typename T>
using Plain = std::remove_cv_t<std::remove_reference_t<T>>;

// char8_t exists from C++20 on; before that a u8 literal is plain char.
template <typename T>
constexpr bool is_char_type =
    std::is_same_v<T, char> || std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char>
#ifdef __cpp_char8_t
    || std::is_same_v<T, char8_t>
#endif
    ;

// The limit is tested at the head of the loop, so the dots appear when there is a 33rd element and
// exactly 32 print in full. An empty container gives {} and one of two numbers { 1, 2 }.
template <typename T>
void print_container(const T& container, std::ostream& out) {
    out << '{';
    std::size_t count = 0;
    for (const auto& element : container) {
        if (count == MAX_PRINTED_ELEMENTS) {
            out << ", ...";
            break;
        }
        out << (count == 0 ? " " : ", ");
        print_value(element, out);
        ++count;
    }
    out << (count == 0 ? "}" : " }");
}

// The comma fold runs from left to right, so `index` is 0 for just the first element and the
// separator goes before each later one: (1, 2). An empty tuple gives ().
template <typename Tuple>
void print_tuple(const Tuple& tuple, std::ostream& out) {
    out << '(';
    std::apply(
        [&out](const auto&... elements) {
            std::size_t index = 0;
            ((out << (index++ == 0 ? "" : ", "), print_value(elements, out)), ...);
        },
        tuple);
    out << ')';
}

template <typename T>
void print_value(const T& value, std::ostream& out) {
    // Comes first so that a type's own PrintTo outranks every form below, its operator<< included.
    if constexpr (print_lookup::HasPrintTo<T>) {
        print_lookup::call_print_to(value, out);
    } else if constexpr (std::is_same_v<T, bool>) {
        // bool and the character types are integral too, and would print as plain numbers if they
        // reached the arithmetic branch.
        out << (value ? "true" : "false");
    } else if constexpr (is_char_type<T>) {
        // The cast turns a negative char into its byte value, so -1 is passed on as 255.
        print_char(static_cast<unsigned char>(value), out);
    } else if constexpr (std::is_same_v<T, wchar_t>) {
        print_wide_char(value, out);
    } else if constexpr (std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>) {
        print_unicode_char(static_cast<char32_t>(value), out);
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
        out << "(nullptr)";
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        // Ahead of the streaming branch, which would write the text without quotes or escapes.
        print_string(value, out);
    } else if constexpr (std::is_same_v<T, std::wstring> || std::is_same_v<T, std::wstring_view>) {
        print_wide_string(value, out);
    } else if constexpr (std::is_array_v<T>) {
        using Element = std::remove_cv_t<std::remove_extent_t<T>>;
        if constexpr (std::is_same_v<Element, char>) {
            // A character array is a text up to its first NUL.
            print_string(std::string_view(value, std::char_traits<char>::length(value)), out);
        } else if constexpr (std::is_same_v<Element, wchar_t>) {
            print_wide_string(std::wstring_view(value), out);
        } else {
            // Takes arrays of signed and unsigned char as well, which print element by element and
            // not as a text.
            print_container(value, out);
        }
    } else if constexpr (std::is_pointer_v<T>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (std::is_function_v<Pointee>) {
            // A function pointer does not convert to const void* by itself, hence the cast.
            print_address(reinterpret_cast<const void*>(value), out);
        } else if constexpr (std::is_same_v<Pointee, char>) {
            // Inside other values a text pointer shows its address and what it points to.
            if (value == nullptr) {
                // Handled apart because a std::string_view cannot be built from a null pointer.
                out << "NULL";
            } else {
                print_address(value, out);
                out << " pointing to ";
                print_string(value, out);
            }
        } else {
            // Wide text pointers end up here too: inside other values they show their address
            // without the text.
            print_address(value, out);
        }
    } else if constexpr (std::is_member_pointer_v<T>) {
        // Streaming a member pointer would go through its conversion to bool and print 1, so its
        // bytes are shown instead.
        print_bytes(reinterpret_cast<const unsigned char*>(&value), sizeof(value), out);
    } else if constexpr (IsOptional<T>::value) {
        if (value) {
            out << '(';
            print_value(*value, out);
            out << ')';
        } else {
            out << "(nullopt)";
        }
    } else if constexpr (IsSmartPointer<T>::value) {
        // Shows the address and not the object behind it. The branch has to precede the streaming
        // one, because std::shared_ptr has an operator<< of its own.
        if (value) {
            out << '(';
            print_address(value.get(), out);
            out << ')';
        } else {
            out << "(nullptr)";
        }
    } else if constexpr (IsVariant<T>::value) {
        std::visit(
            [&out, &value](const auto& held) {
                // An int 5 held as the first alternative reads ('int(index = 0)' with value 5).
                out << "('" << type_name<Plain<decltype(held)>>() << "(index = " << value.index()
                    << ")' with value ";
                print_value(held, out);
                out << ')';
            },
            value);
    } else if constexpr (std::is_floating_point_v<T> || std::is_integral_v<T>) {
        out << value;
    } else if constexpr (Streamable<T>) {
        // Enums that are not scoped and have no printer of their own print as numbers.
        out << value;
    } else if constexpr (Container<T>) {
        // Reached by types without an operator<<. A std::filesystem::path has one and also
        // iterates over paths, so with the two branches swapped it would recurse without end.
        print_container(value, out);
    } else if constexpr (IsTupleLike<T>::value) {
        print_tuple(value, out);
    } else {
        // The last resort, taken for example by a scoped enum without a printer: the object's raw
        // bytes, padding included. std::addressof gets past an overloaded operator&.
        print_bytes(reinterpret_cast<const unsigned char*>(std::addressof(value)), sizeof(T), out);
    }
}

// The top level of an assertion's message: a text pointer shows only the text.
template <typename T>
void print_terse(const T& value, std::ostream& out) {
    // The pointee's const is removed, so char* and const char* both match. A string literal
    // arrives as an array and goes on to print_value.
    if constexpr (std::is_pointer_v<T> &&
                  std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
        print_c_string(value, out);
    } else if constexpr (std::is_pointer_v<T> &&
                         std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, wchar_t>) {
        // Without this case a wide text pointer would show as a bare address.
        print_c_string(value, out);
    } else {
        print_value(value, out);
    }
}

template <typename T>
std::string terse_text(const T& value) {
    std::ostringstream out;
    print_terse(value, out);
    return std::move(out).str();
}

}  // namespace runner::gtest

namespace testing {

// Uses the terse form, so a const char* gives its text without the address, while the same pointer
// inside a container shows both.
template <typename T>
std::string PrintToString(const T& value) {
    std::ostringstream out;
    ::runner::gtest::print_terse(value, out);
    return std::move(out).str();
}

}  // namespace testing
