#pragma once

// Everything a test file uses: the markers, the checks and expectations, runner::skip,
// platform::panic, the text forms, the bencher and the runner's version. A program linked with
// runner_main needs nothing else.

#include "runner/bencher.hpp"
#include "runner/check.hpp"
#include "runner/expect.hpp"
#include "runner/runner.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/shared.hpp"
#include "runner/skip.hpp"
#include "runner/test_markers.hpp"
#include "runner/text_form.hpp"
#include "runner/version.hpp"
