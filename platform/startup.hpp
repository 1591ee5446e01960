#pragma once

// Kept at the path the user documentation gives; the header lives in runner/hard_end/.
#include "runner/hard_end/startup.hpp"
