"""Many tests writing marker lines from two threads each, run in parallel: every test's output
holds exactly its own markers, each writer's in the order written, and no marker leaks into
the report or onto standard error."""

import json
import re
import unittest

import e2e

FIXTURE = "stress_fixture"
NUMBERS = range(100, 220)
LINES_PER_WRITER = 20
JSON = ["-Z", "unstable-options", "--format", "json"]
GATE = {"RUNNER_UNSTABLE": ""}


def name_of(number):
    return f"stress_{number}"


def fails(number):
    return number % 4 != 0


# "---- {name} stdout ----" up to the next block or the end of the section.
BLOCK = re.compile(rb"^---- (\S+) stdout ----\n(.*?)\n(?=---- |\n(?:failures|successes):\n)",
                   re.M | re.S)


class Stress(unittest.TestCase):
    def check_output(self, name, output):
        """The output of one test: its markers, each writer's in order, and no other test's."""
        writers = {"a": [], "b": []}
        for line in output.split("\n"):
            if line.startswith("@@ "):
                owner, writer, index = line[3:].split(" ")
                self.assertEqual(owner, name, output)
                writers[writer].append(int(index))
            else:
                self.assertNotIn("@@", line, output)
                self.assertEqual(re.findall(r"stress_\d+", line), [name] * len(
                    re.findall(r"stress_\d+", line)), output)
        self.assertEqual(writers, {"a": list(range(LINES_PER_WRITER)),
                                   "b": list(range(LINES_PER_WRITER))}, (name, output))

    def check_pretty(self, args):
        done = e2e.run(FIXTURE, args)
        self.assertEqual((done.status, done.stderr), (101, b""), args)
        blocks = {name.decode(): output.decode() for name, output in BLOCK.findall(done.stdout)}
        shown = {name_of(n) for n in NUMBERS if fails(n) or "--show-output" in args}
        self.assertEqual(set(blocks), shown, args)
        for name, output in blocks.items():
            self.check_output(name, output)
        outside = BLOCK.sub(b"", done.stdout)
        self.assertNotIn(b"@@", outside, args)
        self.assertEqual(outside.count(b" ... FAILED\n"),
                         sum(1 for n in NUMBERS if fails(n)), args)

    def check_json(self, args):
        done = e2e.run(FIXTURE, [*JSON, *args], env=GATE)
        self.assertEqual((done.status, done.stderr), (101, b""), args)
        lines = [json.loads(line.decode("utf-8")) for line in done.stdout.split(b"\n")[:-1]]
        results = {line["name"]: line for line in lines
                   if line["type"] == "test" and line["event"] != "started"}
        self.assertEqual(set(results), {name_of(n) for n in NUMBERS}, args)
        for number in NUMBERS:
            result = results[name_of(number)]
            self.assertEqual(result["event"], "failed" if fails(number) else "ok", result)
            if fails(number) or "--show-output" in args:
                self.check_output(result["name"], result["stdout"].rstrip("\n"))
            else:
                self.assertNotIn("stdout", result)

    def test_pretty_reports(self):
        for args in (["--test-threads", "8"], ["--test-threads", "16", "--show-output"],
                     ["--test-threads", "1"]):
            self.check_pretty(args)

    def test_json_streams(self):
        for args in (["--test-threads", "8"], ["--test-threads", "16", "--show-output"]):
            self.check_json(args)


if __name__ == "__main__":
    unittest.main()
