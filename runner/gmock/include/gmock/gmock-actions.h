#pragma once

// GoogleMock's actions and the default values of return types.

#include "runner/gmock/actions.hpp"
