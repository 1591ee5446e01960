#pragma once

// The actions that take arguments by index, and ACTION to ACTION_P10.

#include "runner/gmock/action_macros.hpp"
#include "runner/gmock/actions.hpp"
