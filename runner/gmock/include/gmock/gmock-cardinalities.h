#pragma once

// How many calls an expectation wants.

#include "runner/gmock/cardinality.hpp"
