// A GoogleTest suite whose run ends hard: the XML_OUTPUT_FILE document is completed by the hard
// end, with the test that was running.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

TEST(Before, Passes) {}

TEST(Before, Fails) {
    EXPECT_EQ(1, 2);
}

TEST(Before, DISABLED_Off) {}

TEST(Crash, Passes) {}

TEST(Crash, Ends) {
    std::printf("about to end\n");
    std::fflush(stdout);
    const char* how = std::getenv("HARD_END");
    if (how != nullptr && std::strcmp(how, "exit") == 0) {
        std::exit(3);
    }
    std::abort();
}

TEST(After, NeverRuns) {}
