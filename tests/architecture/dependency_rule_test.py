"""The include rule between the runner's layers, checked over the sources.

- Nothing under runner/run includes runner/format: the run reports through the interface in
  runner/report.
- Nothing under runner/format includes runner/run.
- No header directly under runner/ (what a test file includes) includes runner/format.
- Nothing under runner/report includes runner/format, runner/run or runner/options.
- Nothing of the runner outside runner/gtest and runner/gmock includes the GoogleTest layer, and
  the layer includes none of the run, the formats and the options: only the public headers, the
  checks, the markers, the registry and the platform.
- Nothing of the runner outside runner/gmock includes the GoogleMock layer, which stands on the
  GoogleTest layer and, like it, includes none of the run, the formats and the options.
- platform/ includes nothing of the project outside itself, but for the headers kept at the
  paths the user documentation gives, each of which includes the one header it forwards to.
- Nothing under runner/runtime includes runner/hard_end.
- Nothing under runner/hard_end includes runner/run or runner/format.
- The workers' protocol (runner/protocol) is pure encoding: it includes none of the run, the
  formats, the options, the hard ends and the workers' side.
- The workers' side (runner/worker) writes no report: it includes no format. Only the entry
  (runner/entry.cpp) includes it; the coordinator's side (runner/run/workers) reaches a worker
  through the protocol alone.
- No file of the runner or of the service library (runner/, crates/) includes a header of
  POSIX, of Linux or of the C++ ABI: those calls sit behind platform/. The project's own tests
  and benchmarks may, and so may the GoogleTest layer's gtest/gtest.h, which includes the system
  headers that GoogleTest's own header makes available to the test files (it calls nothing of
  them itself).
"""

import os
import re
import sys
import tempfile
import unittest

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.MULTILINE)
SOURCE_SUFFIXES = (".hpp", ".cpp", ".h", ".cc", ".ipp")

# The headers of platform/ at the paths the user guide gives, and the header each forwards to.
FORWARDING_HEADERS = {
    "platform/expectation.hpp": "runner/runtime/expectation.hpp",
    "platform/panic.hpp": "runner/runtime/panic.hpp",
    "platform/startup.hpp": "runner/hard_end/startup.hpp",
    "platform/test_ownership.hpp": "runner/runtime/test_ownership.hpp",
    "platform/test_skip.hpp": "runner/runtime/test_skip.hpp",
    "platform/thread.hpp": "runner/runtime/thread.hpp",
}

# The public header that includes system headers for the test files that include it.
SYSTEM_HEADER_EXPORTERS = frozenset(("runner/gtest/include/gtest/gtest.h",))

# System headers that only POSIX, Linux or the C++ ABI give, by name or by folder. <time.h> and
# <signal.h> are C's too, but in their .h form glibc declares the POSIX calls beside C's; C++
# code has <ctime> and <csignal>.
SYSTEM_HEADERS = frozenset((
    "cxxabi.h", "dirent.h", "dlfcn.h", "execinfo.h", "fcntl.h", "link.h", "malloc.h",
    "poll.h", "pthread.h", "regex.h", "sched.h", "semaphore.h", "signal.h", "spawn.h",
    "termios.h", "time.h", "ucontext.h", "unistd.h", "unwind.h", "wait.h",
))
SYSTEM_FOLDERS = ("sys/", "linux/", "asm/", "bits/", "arpa/", "netinet/")


def _sources(root, folder):
    base = os.path.join(root, folder)
    for directory, _, files in os.walk(base):
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(directory, name)
                yield os.path.relpath(path, root).replace(os.sep, "/")


def _includes(root, path):
    """Each include of the file as (delimiter, target), the delimiter `"` or `<`."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        return INCLUDE.findall(source.read())


def _is_project_header(delimiter, target):
    return delimiter == '"' or target.startswith(("runner/", "platform/"))


def _is_system_header(delimiter, target):
    return delimiter == "<" and (target in SYSTEM_HEADERS or target.startswith(SYSTEM_FOLDERS))


def violations(root):
    """Every broken rule as "file: includes target (rule)"."""
    found = []

    def check_include(files, broken, rule):
        for path in files:
            for delimiter, target in _includes(root, path):
                if broken(path, delimiter, target):
                    found.append(f"{path}: includes {target} ({rule})")

    def check(files, broken, rule):
        check_include(files, lambda _path, _delimiter, target: broken(target), rule)

    check(_sources(root, "runner/run"),
          lambda t: t.startswith("runner/format/"),
          "the run includes no format")
    check(_sources(root, "runner/format"),
          lambda t: t.startswith("runner/run/"),
          "the formats do not include the run")
    public = [f"runner/{name}" for name in sorted(os.listdir(os.path.join(root, "runner")))
              if name.endswith(".hpp")]
    check(public, lambda t: t.startswith("runner/format/"),
          "the headers a test includes do not include a format")
    check(_sources(root, "runner/report"),
          lambda t: t.startswith(("runner/format/", "runner/run/", "runner/options/")),
          "the report depends on no layer above it")
    outside_layer = [path for folder in ("runner", "platform") for path in _sources(root, folder)
                     if not path.startswith(("runner/gtest/", "runner/gmock/"))]
    check(outside_layer, lambda t: t.startswith(("runner/gtest/", "gtest/")),
          "only the GoogleTest layer includes itself")
    outside_mock_layer = [path for folder in ("runner", "platform")
                          for path in _sources(root, folder) if not path.startswith("runner/gmock/")]
    check(outside_mock_layer, lambda t: t.startswith(("runner/gmock/", "gmock/")),
          "only the GoogleMock layer includes itself")
    check(_sources(root, "runner/gmock"),
          lambda t: t.startswith(("runner/run/", "runner/format/", "runner/options/")),
          "the GoogleMock layer is built on the GoogleTest layer")
    check(_sources(root, "runner/gtest"),
          lambda t: t.startswith(("runner/run/", "runner/format/", "runner/options/")),
          "the GoogleTest layer is built on the runner's public pieces")
    check_include(
        _sources(root, "platform"),
        lambda path, delimiter, target: (_is_project_header(delimiter, target)
                                         and not target.startswith("platform/")
                                         and FORWARDING_HEADERS.get(path) != target),
        "platform includes only platform")
    check(_sources(root, "runner/runtime"),
          lambda t: t.startswith("runner/hard_end/"),
          "the runtime is below the hard ends")
    check(_sources(root, "runner/hard_end"),
          lambda t: t.startswith(("runner/run/", "runner/format/")),
          "the hard ends stand on neither the run nor the formats")
    check(_sources(root, "runner/protocol"),
          lambda t: t.startswith(("runner/run/", "runner/format/", "runner/options/",
                                  "runner/hard_end/", "runner/worker/")),
          "the protocol is pure encoding")
    check(_sources(root, "runner/worker"),
          lambda t: t.startswith("runner/format/"),
          "a worker writes no report")
    check_include(
        [path for folder in ("runner", "platform") for path in _sources(root, folder)
         if not path.startswith("runner/worker/") and path != "runner/entry.cpp"],
        lambda _path, _delimiter, target: target.startswith("runner/worker/"),
        "only the entry starts the workers' side")
    check_include(
        [path for folder in ("runner", "crates") for path in _sources(root, folder)
         if path not in SYSTEM_HEADER_EXPORTERS],
        lambda _path, delimiter, target: _is_system_header(delimiter, target),
        "the operating system is reached through platform")
    return found


SOURCE_ROOT = None


class DependencyRule(unittest.TestCase):
    def test_the_sources_keep_the_rule(self):
        self.assertEqual(violations(SOURCE_ROOT), [])

    def test_each_broken_rule_is_found(self):
        no_format = "the run includes no format"
        platform_only = "platform includes only platform"
        posix = "the operating system is reached through platform"
        cases = {
            "runner/run/loop.cpp":
                ('#include "runner/format/console/pretty_formatter.hpp"', no_format),
            "runner/run/report.cpp": ('#include "runner/format/writer.hpp"', no_format),
            "runner/format/json/line.cpp":
                ('#include "runner/run/run_tests.hpp"', "the formats do not include the run"),
            "runner/check.hpp": ('#  include "runner/format/writer.hpp"',
                                 "the headers a test includes do not include a format"),
            "runner/report/state.hpp": ('#include "runner/options/run_options.hpp"',
                                        "the report depends on no layer above it"),
            "runner/runner.cpp": ('#include "runner/gtest/registry.hpp"',
                                  "only the GoogleTest layer includes itself"),
            "runner/check/expect.hpp":
                ("#include <gtest/gtest.h>", "only the GoogleTest layer includes itself"),
            "runner/gtest/filter.cpp":
                ('#include "runner/gmock/mock_registry.hpp"',
                 "only the GoogleMock layer includes itself"),
            "runner/gtest/test.cpp": ("#include <gmock/gmock.h>",
                                      "only the GoogleMock layer includes itself"),
            "runner/gmock/flags.cpp": ('#include "runner/options/run_options.hpp"',
                                       "the GoogleMock layer is built on the GoogleTest layer"),
            "runner/gtest/entry.cpp":
                ('#include "runner/run/run_tests.hpp"',
                 "the GoogleTest layer is built on the runner's public pieces"),
            "platform/deadline.cpp":
                ('#include "runner/runtime/running_tests.hpp"', platform_only),
            "platform/decimal.hpp": ("#include <runner/text/quote.hpp>", platform_only),
            "platform/process.cpp": ('#include "db/repository.hpp"', platform_only),
            # A forwarding header includes the header it forwards to and nothing else.
            "platform/panic.hpp": ('#include "runner/runtime/thread.hpp"', platform_only),
            "runner/runtime/capture.cpp": ('#include "runner/hard_end/report_gate.hpp"',
                                           "the runtime is below the hard ends"),
            "runner/hard_end/hard_end.cpp":
                ('#include "runner/format/hard_end_report.hpp"',
                 "the hard ends stand on neither the run nor the formats"),
            "runner/hard_end/startup.cpp":
                ('#include "runner/run/run_tests.hpp"',
                 "the hard ends stand on neither the run nor the formats"),
            "runner/run/marker_file.cpp": ("#include <unistd.h>", posix),
            "runner/format/log/log_file.cpp": ("# include <sys/stat.h>", posix),
            "runner/value_form/type_name.cpp": ("#include <cxxabi.h>", posix),
            "runner/gtest/include/gtest/gtest-death-test.h": ("#include <signal.h>", posix),
            "crates/service/src/db/repository.cpp": ("#include <fcntl.h>", posix),
            "runner/protocol/worker_messages.cpp":
                ('#include "runner/run/selection.hpp"', "the protocol is pure encoding"),
            "runner/worker/worker_session.cpp":
                ('#include "runner/format/writer.hpp"', "a worker writes no report"),
            "runner/run/workers/worker_loop.cpp":
                ('#include "runner/worker/worker_session.hpp"',
                 "only the entry starts the workers' side"),
        }
        allowed = {
            "runner/run/run_report.cpp": '#include "runner/report/report_formatter.hpp"',
            "runner/format/fan_out.cpp": '#include "runner/report/report_state.hpp"',
            "runner/format/console/lines.cpp": '#include "runner/format/writer.hpp"',
            "runner/text_form.hpp": '#include "runner/text/text_forms.hpp"',
            "runner/gtest/registry.cpp": '#include "runner/test_descriptor.hpp"',
            "runner/gtest/include/gtest/gtest.h": "#include <unistd.h>",
            "runner/gtest/include/gtest/gtest_prod.h": '#include "runner/gtest/assertions.hpp"',
            "runner/gmock/mock_reports.cpp": '#include "runner/gtest/failures.hpp"',
            "runner/gmock/include/gmock/gmock.h": "#include <gtest/gtest.h>",
            "platform/thread.hpp": '#include "runner/runtime/thread.hpp"',
            "platform/startup.hpp": '#include "runner/hard_end/startup.hpp"',
            "platform/heap_pad.cpp": '#include "platform/environment.hpp"',
            "platform/unique_fd.cpp": "#include <unistd.h>",
            "runner/runtime/thread.cpp": '#include "platform/semaphore.hpp"',
            "runner/hard_end/termination.cpp": '#include "runner/runtime/running_tests.hpp"',
            "runner/run/time_limit.cpp": "#include <ctime>",
            "runner/run/outcome.cpp": "#include <system_error>",
            "crates/service/src/db/repository.hpp": "#include <sqlite3.h>",
            "tests/run/launcher_test.cpp": "#include <unistd.h>",
            "bench/bare_threads.cpp": "#include <pthread.h>",
            "runner/entry.cpp": '#include "runner/worker/worker_session.hpp"',
            "runner/worker/worker_session.hpp": '#include "runner/protocol/worker_messages.hpp"',
            "runner/protocol/worker_messages.hpp": '#include "runner/report/finished_test.hpp"',
        }
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "runner"))
            planted = {path: line for path, (line, _) in cases.items()}
            for path, line in {**planted, **allowed}.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as out:
                    out.write(f"#pragma once\n{line}\n")
            found = violations(root)
        self.assertEqual(sorted((entry.split(":")[0], entry[entry.rindex("(") + 1:-1])
                                for entry in found),
                         sorted((path, rule) for path, (_, rule) in cases.items()))

if __name__ == "__main__":
    SOURCE_ROOT = sys.argv.pop(1)
    unittest.main()
