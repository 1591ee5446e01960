#pragma once

// A type's own `operator<<`, found as a stream would find it.

#include <concepts>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

namespace runner {

namespace stream_detail {

// Looked up from a namespace that declares no operator<< of its own, so only the type's own
// printers (and the standard ones) take part.
template <typename T>
concept Streamable = requires(std::ostream& stream, const T& value) {
    stream << value;
};

}  // namespace stream_detail

namespace enum_stream_detail {

struct NotStreamed {};

// An unscoped enum converts to int, so every one of them would stream as a number. This
// stand-in matches any enum exactly and loses only to a printer declared for the enum itself.
template <typename T>
NotStreamed operator<<(std::ostream&, const T&);

template <typename T>
concept Streamable = requires(std::ostream& stream, const T& value) {
    requires !std::same_as<decltype(stream << value), NotStreamed>;
};

}  // namespace enum_stream_detail

// True when a class or an enum has an `operator<<` of its own.
template <typename T>
concept HasStreamForm = (std::is_class_v<T> && stream_detail::Streamable<T>) ||
                        (std::is_enum_v<T> && enum_stream_detail::Streamable<T>);

template <typename T>
std::string stream_form(const T& value) {
    std::ostringstream stream;
    stream << value;
    return std::move(stream).str();
}

}  // namespace runner
