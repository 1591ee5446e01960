// Two files that declare a test of the same name: the program refuses to start.
#include "runner/test.hpp"

TC(declared_once) {}

TC(declared_twice) {}
