#pragma once

// EXPECT_CALL, ON_CALL, their clauses, sequences and Mock's verification.

#include "runner/gmock/function_mocker.hpp"
#include "runner/gmock/mock_registry.hpp"
#include "runner/gmock/sequences.hpp"
#include "runner/gmock/spec_macros.hpp"
