#pragma once

// Kept at the path the user documentation gives; the header lives in runner/runtime/.
#include "runner/runtime/test_ownership.hpp"
