"""Colours of the console report, end to end: the runner fixture under TERM, pipes and a
pseudo-terminal."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import e2e

FIXTURE = "runner_fixture"
GREEN, RED, YELLOW = 2, 1, 3
SERIAL = ["--test-threads", "1"]

# Every coloured word of a pretty report, with its colour.
_RESULT_WORD = re.compile(rb' \.\.\. (ok|FAILED|ignored, waits for "the fix"\nsee issue 7|ignored)\n')
_SUMMARY_WORD = re.compile(rb"\ntest result: (ok|FAILED)\. ")
_COLOUR_OF = {b"ok": GREEN, b"FAILED": RED}


def tput(term, *capability):
    """The bytes ncurses' own tput gives for a capability: an independent expansion."""
    done = subprocess.run(["tput", "-T", term, *capability], stdout=subprocess.PIPE, check=True,
                          env=e2e.clean_environment())
    return done.stdout


def colour_of(word):
    return _COLOUR_OF.get(word, YELLOW)


def coloured(plain, setaf, sgr0):
    """The pretty report `plain` with setaf before and sgr0 after every result word."""
    def result(match):
        word = match.group(1)
        return b" ... " + setaf[colour_of(word)] + word + sgr0 + b"\n"

    def summary(match):
        word = match.group(1)
        return b"\ntest result: " + setaf[colour_of(word)] + word + sgr0 + b". "

    return _SUMMARY_WORD.sub(summary, _RESULT_WORD.sub(result, plain))


def run(args, env):
    done = e2e.run(FIXTURE, args, env=env)
    return e2e.normalize(done.stdout)


def run_in_terminal(args, env):
    return e2e.normalize(e2e.run_on_terminal(FIXTURE, args, env=env).stdout)


@unittest.skipUnless(shutil.which("tput") and os.path.exists("/lib/terminfo/x/xterm"),
                     "needs tput and the system's xterm description")
class SystemXterm(unittest.TestCase):
    ENV = {"TERM": "xterm"}

    def setUp(self):
        self.setaf = {c: tput("xterm", "setaf", str(c)) for c in (GREEN, RED, YELLOW)}
        self.sgr0 = tput("xterm", "sgr0")
        self.assertTrue(self.setaf[GREEN].startswith(b"\x1b"))

    def test_always_wraps_every_coloured_word_and_changes_nothing_else(self):
        plain = run(["--color", "never", *SERIAL], self.ENV)
        self.assertNotIn(b"\x1b", plain)
        self.assertEqual(run(["--color", "always", *SERIAL], self.ENV),
                         coloured(plain, self.setaf, self.sgr0))

    def test_terse_always(self):
        plain = run(["--color", "never", "--format", "terse", *SERIAL], self.ENV)
        colour = run(["--color", "always", "--format", "terse", *SERIAL], self.ENV)
        dot = self.setaf[GREEN] + b"." + self.sgr0
        ignored = self.setaf[YELLOW] + b"i" + self.sgr0
        failed = b" --- " + self.setaf[RED] + b"FAILED" + self.sgr0 + b"\n"
        self.assertIn(dot, colour)
        self.assertIn(ignored, colour)
        self.assertIn(failed, colour)
        stripped = colour
        for code in {*self.setaf.values(), self.sgr0}:
            stripped = stripped.replace(code, b"")
        self.assertEqual(stripped, plain)

    def test_no_escape_byte_without_colour(self):
        cases = {
            "never": ["--color", "never"],
            "auto into a pipe": ["--color", "auto"],
            "default into a pipe": [],
            "auto without capture": ["--color", "auto", "--no-capture"],
        }
        for what, args in cases.items():
            with self.subTest(what):
                self.assertNotIn(b"\x1b", run([*args, *SERIAL], self.ENV))

    def test_auto_colours_a_terminal(self):
        output = run_in_terminal(["--color", "auto", *SERIAL], self.ENV)
        plain = run(["--color", "never", *SERIAL], self.ENV)
        self.assertEqual(output, coloured(plain, self.setaf, self.sgr0))

    def test_auto_without_capture_does_not_colour_a_terminal(self):
        output = run_in_terminal(["--color", "auto", "--no-capture", *SERIAL], self.ENV)
        self.assertIn(b"test passes ... ok\n", output)
        self.assertNotIn(b"\x1b", output)

    def test_listing_is_never_coloured(self):
        self.assertNotIn(b"\x1b", run(["--list", "--color", "always"], self.ENV))


class OwnDescription(unittest.TestCase):
    """A description compiled for the test, found through TERMINFO."""

    SOURCE = ("e2e-probe|terminal of the colour test,\n"
              "\tcolors#8, setaf=<fg%p1%d>, setab=<bg%p1%d>, sgr0=<reset>,\n")

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        source = os.path.join(self.dir.name, "probe.src")
        with open(source, "w") as out:
            out.write(self.SOURCE)
        subprocess.run(["tic", "-x", "-o", self.dir.name, source], check=True,
                       stderr=subprocess.DEVNULL)

    def tearDown(self):
        self.dir.cleanup()

    def test_always_uses_the_description_found_through_terminfo(self):
        env = {"TERM": "e2e-probe", "TERMINFO": self.dir.name}
        setaf = {c: b"<fg%d>" % c for c in (GREEN, RED, YELLOW)}
        plain = run(["--color", "never", *SERIAL], env)
        self.assertEqual(run(["--color", "always", *SERIAL], env),
                         coloured(plain, setaf, b"<reset>"))

    def test_always_without_a_description_is_plain(self):
        plain = run(["--color", "never", *SERIAL], {})
        for what, env in {"TERM unset": {},
                          "unknown TERM": {"TERM": "no-such-term", "TERMINFO": self.dir.name,
                                           "TERMINFO_DIRS": self.dir.name}}.items():
            with self.subTest(what):
                self.assertEqual(run(["--color", "always", *SERIAL], env), plain)

    def test_a_broken_first_description_decides(self):
        broken = os.path.join(self.dir.name, "broken")
        os.makedirs(os.path.join(broken, "e"))
        with open(os.path.join(broken, "e", "e2e-probe"), "wb") as out:
            out.write(b"\x1a\x01garbage")
        env = {"TERM": "e2e-probe", "TERMINFO": broken, "TERMINFO_DIRS": self.dir.name}
        plain = run(["--color", "never", *SERIAL], {})
        with self.subTest("no later directory is tried"):
            self.assertEqual(run(["--color", "always", *SERIAL], env), plain)
        with self.subTest("the mintty description comes next"):
            mintty = {c: b"\x1b[3%dm" % c for c in (GREEN, RED, YELLOW)}
            self.assertEqual(run(["--color", "always", *SERIAL], {**env, "MSYSCON": "mintty.exe"}),
                             coloured(plain, mintty, b"\x1b[0m"))


if __name__ == "__main__":
    unittest.main()
