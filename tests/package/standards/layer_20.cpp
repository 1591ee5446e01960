// The GoogleTest-style suite at C++20, with the standard's own forms in the tests.
#include <concepts>
#include <span>

#include "layer_suite.hpp"

static_assert(__cplusplus == 202002L);

template <std::integral T>
T total(std::span<const T> values) {
    T sum = 0;
    for (const T value : values) {
        sum += value;
    }
    return sum;
}

TEST(Text, U8LiteralIsChar8) {
    const char8_t* text = u8"caf\u00e9";
    EXPECT_EQ(std::char_traits<char8_t>::length(text), 5u);
    EXPECT_EQ(::testing::PrintToString(text[0]), "'c' (99, 0x63)");
}

TEST(Span, AddsUp) {
    const int values[] = {1, 2, 3};
    EXPECT_EQ(total(std::span<const int>(values)), 6);
}
