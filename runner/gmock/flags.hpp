#pragma once

#include <cstdint>
#include <string>

// GoogleMock's flags: read from the command line by InitGoogleMock, read and set in code with
// GMOCK_FLAG_GET and GMOCK_FLAG_SET.
namespace testing {

// "info", "warning" (the default) or "error": which of GoogleMock's notes a run shows.
extern std::string FLAGS_gmock_verbose;
// Whether mocks never destroyed are reported at the end of the process (true by default).
extern bool FLAGS_gmock_catch_leaked_mocks;
// 0: mocks are nice, 1: naggy (the default), 2: strict, unless wrapped.
extern std::int32_t FLAGS_gmock_default_mock_behavior;

// Takes GoogleMock's flags out of argv, then GoogleTest's (InitGoogleTest).
void InitGoogleMock(int* argc, char** argv);
void InitGoogleMock();

namespace internal {

// Takes GoogleMock's flags out of argv; an unknown value leaves the flag as it was.
void parse_gmock_flags(int* argc, char** argv);

}  // namespace internal
}  // namespace testing

#define GMOCK_FLAG_GET(name) ::testing::FLAGS_gmock_##name
#define GMOCK_FLAG_SET(name, value) (void)(::testing::FLAGS_gmock_##name = value)
