#pragma once

// MOCK_METHOD and MOCK_METHODn, and MockFunction.

#include "runner/gmock/mock_function.hpp"
#include "runner/gmock/mock_method.hpp"
