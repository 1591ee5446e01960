#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/environment.hpp"
#include "runner/options/argument_scanner.hpp"
#include "runner/options/fatal_setting.hpp"
#include "runner/options/help_text.hpp"
#include "runner/options/run_options.hpp"

namespace runner {

// args: the process's argument vector as raw bytes, program name first (may be empty → "...").
// Reads the environment settings that the options call for; prints nothing. An argument that
// is not valid UTF-8 is fatal before anything else; a fatal environment value is met where the
// validation reads it, so an option error checked before it wins and one checked after it does
// not. The added options count as given after the arguments.
FatalOr<OptionsOutcome> read_options(const std::vector<std::string>& args,
                                     const platform::Environment& env,
                                     std::span<const AddedOption> added = {});

}  // namespace runner
