// The second declaration of `declared_twice`.
#include "runner/test.hpp"

TC(declared_twice) {}
