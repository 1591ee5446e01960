"""The include rule between the runner's layers, checked over the sources.

- Nothing under runner/run includes runner/format: the run reports through the interface in
  runner/report.
- Nothing under runner/format includes runner/run.
- No header directly under runner/ (what a test file includes) includes runner/format.
- Nothing under runner/report includes runner/format, runner/run or runner/options.
- Nothing of the runner outside runner/gtest includes the GoogleTest layer, and the layer
  includes none of the run, the formats and the options: only the public headers, the checks,
  the markers, the registry and the platform.
"""

import os
import re
import sys
import tempfile
import unittest

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.MULTILINE)
SOURCE_SUFFIXES = (".hpp", ".cpp", ".h", ".cc", ".ipp")


def _sources(root, folder):
    base = os.path.join(root, folder)
    for directory, _, files in os.walk(base):
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(directory, name)
                yield os.path.relpath(path, root).replace(os.sep, "/")


def _includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        return INCLUDE.findall(source.read())


def violations(root):
    """Every broken rule as "file: includes target (rule)"."""
    found = []

    def check(files, broken, rule):
        for path in files:
            for target in _includes(root, path):
                if broken(target):
                    found.append(f"{path}: includes {target} ({rule})")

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
                     if not path.startswith("runner/gtest/")]
    check(outside_layer, lambda t: t.startswith(("runner/gtest/", "gtest/")),
          "only the GoogleTest layer includes itself")
    check(_sources(root, "runner/gtest"),
          lambda t: t.startswith(("runner/run/", "runner/format/", "runner/options/")),
          "the GoogleTest layer is built on the runner's public pieces")
    return found


SOURCE_ROOT = None


class DependencyRule(unittest.TestCase):
    def test_the_sources_keep_the_rule(self):
        self.assertEqual(violations(SOURCE_ROOT), [])

    def test_each_broken_rule_is_found(self):
        cases = {
            "runner/run/loop.cpp": '#include "runner/format/console/pretty_formatter.hpp"',
            "runner/run/report.cpp": '#include "runner/format/writer.hpp"',
            "runner/format/json/line.cpp": '#include "runner/run/run_tests.hpp"',
            "runner/check.hpp": '#  include "runner/format/writer.hpp"',
            "runner/report/state.hpp": '#include "runner/options/run_options.hpp"',
            "runner/runner.cpp": '#include "runner/gtest/registry.hpp"',
            "runner/check/expect.hpp": "#include <gtest/gtest.h>",
            "runner/gtest/entry.cpp": '#include "runner/run/run_tests.hpp"',
        }
        allowed = {
            "runner/run/run_report.cpp": '#include "runner/report/report_formatter.hpp"',
            "runner/format/fan_out.cpp": '#include "runner/report/report_state.hpp"',
            "runner/format/console/lines.cpp": '#include "runner/format/writer.hpp"',
            "runner/text_form.hpp": '#include "runner/text/text_forms.hpp"',
            "runner/gtest/registry.cpp": '#include "runner/test_descriptor.hpp"',
            "runner/gtest/include/gtest/gtest.h": '#include "runner/gtest/assertions.hpp"',
        }
        with tempfile.TemporaryDirectory() as root:
            for folder in ("run", "format", "report", "text", "options", "gtest", "check"):
                os.makedirs(os.path.join(root, "runner", folder))
            for path, line in {**cases, **allowed}.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as out:
                    out.write(f"#pragma once\n{line}\n")
            found = violations(root)
        self.assertEqual(sorted(entry.split(":")[0] for entry in found), sorted(cases))


if __name__ == "__main__":
    SOURCE_ROOT = sys.argv.pop(1)
    unittest.main()
