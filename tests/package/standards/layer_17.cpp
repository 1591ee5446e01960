// The GoogleTest-style suite at C++17, where a u8 literal is plain char.
#include <cstring>

#include "layer_suite.hpp"

static_assert(__cplusplus == 201703L);

TEST(Text, U8LiteralIsPlainChar) {
    const char* text = u8"caf\u00e9";
    EXPECT_EQ(std::strlen(text), 5u);
    EXPECT_STREQ(text, "caf\xc3\xa9");
}
