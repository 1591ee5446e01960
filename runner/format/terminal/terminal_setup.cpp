#include "runner/format/terminal/terminal_setup.hpp"

#include "runner/format/terminal/console/console_writer.hpp"
#include "runner/format/terminal/mintty_description.hpp"
#include "runner/format/terminal/terminfo_database.hpp"
#include "runner/format/terminal/terminfo_writer.hpp"

namespace runner {

std::unique_ptr<TerminalWriter> choose_terminal(Writer& out, const platform::Environment& env,
                                                ConsoleApi* console) {
    if (const auto term = env.get("TERM")) {
        if (auto description = terminfo::find_description(*term, env)) {
            return std::make_unique<terminfo::TerminfoWriter>(out, std::move(*description));
        }
        // Reached only when TERM is set but gave no usable description.
        if (env.get("MSYSCON") == "mintty.exe") {
            return std::make_unique<terminfo::TerminfoWriter>(out, mintty_description());
        }
    }
    if (console != nullptr) {
        // This can still be null, when standard output is not a console.
        return ConsoleWriter::create(out, *console);
    }
    return nullptr;
}

std::unique_ptr<TerminalWriter> setup_terminal(Writer& out, const platform::Environment& env) {
    // On Windows a console without a terminal description takes its colours through the
    // console's own calls, which ConsoleWriter makes; only a Windows build has those calls, and
    // it passes its ConsoleApi here. This build has none, so a TERM it cannot describe means
    // plain bytes.
    return choose_terminal(out, env, nullptr);
}

}  // namespace runner
