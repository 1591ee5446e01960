#pragma once

// GoogleMock's mock classes, expectations, matchers and actions, on the runner: link
// runner::gmock_main (or runner::gmock with a `main` that calls InitGoogleMock and
// RUN_ALL_TESTS). A program links this or GoogleMock, never both.

#include <gtest/gtest.h>

#include "gmock/gmock-actions.h"
#include "gmock/gmock-cardinalities.h"
#include "gmock/gmock-function-mocker.h"
#include "gmock/gmock-matchers.h"
#include "gmock/gmock-more-actions.h"
#include "gmock/gmock-more-matchers.h"
#include "gmock/gmock-nice-strict.h"
#include "gmock/gmock-spec-builders.h"
#include "runner/gmock/flags.hpp"
