#pragma once

// GoogleMock's matchers and EXPECT_THAT, on the runner's GoogleTest layer.

#include "runner/gmock/comparison_matchers.hpp"
#include "runner/gmock/composite_matchers.hpp"
#include "runner/gmock/container_matchers.hpp"
#include "runner/gmock/expect_that.hpp"
#include "runner/gmock/matcher.hpp"
#include "runner/gmock/matcher_macros.hpp"
#include "runner/gmock/string_matchers.hpp"
