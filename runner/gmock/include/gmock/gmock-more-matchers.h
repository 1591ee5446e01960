#pragma once

// The matchers beyond the common ones.

#include "gmock/gmock-matchers.h"
