#pragma once

// NiceMock, NaggyMock and StrictMock.

#include "runner/gmock/nice_strict.hpp"
