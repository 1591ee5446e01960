"""Runs a built executable as a user would and hands back what it printed."""

import os
import pty
import re
import shutil
import subprocess
import tempfile
import time
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass

BIN_DIR = os.environ.get("PROJECT_BIN_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build", "bin"))

# Variables of the runner and the terminal that a test must not inherit from the caller.
_RUNNER_VARIABLES = re.compile(r"^(RUNNER_.*|TERM|TERMINFO|TERMINFO_DIRS|MSYSCON)$")


# CMake's id of the compiler that built the executables: "GNU" or "Clang".
COMPILER_ID = os.environ.get("PROJECT_CXX_COMPILER_ID", "GNU")
# The largest std::size_t of the built programs, as the build's word size has it.
SIZE_MAX = (1 << (8 * int(os.environ.get("PROJECT_SIZEOF_VOID_P", "8")))) - 1


def call_column(start, callee):
    """The column that a call of `callee` starting at 1-based column `start` reports through a
    std::source_location default argument: GCC gives the call's "(", Clang its first
    character."""
    return start if COMPILER_ID == "Clang" else start + len(callee)


@dataclass
class Completed:
    status: int
    stdout: bytes
    stderr: bytes


def clean_environment(extra=None):
    env = {k: v for k, v in os.environ.items() if not _RUNNER_VARIABLES.match(k)}
    env.update(extra or {})
    return env


def leave_leaks_to_the_programs():
    """For the programs of a test that leak on purpose: LeakSanitizer, in a build that has it,
    stays out of their statuses, which are the leak check's of their own."""
    inherited = os.environ.get("ASAN_OPTIONS")
    os.environ["ASAN_OPTIONS"] = f"{inherited}:detect_leaks=0" if inherited else "detect_leaks=0"


def run(program, args=(), env=None, stdout=subprocess.PIPE, timeout=120):
    """Runs build/bin/{program} with args; env holds variables added to a clean environment."""
    path = program if os.path.isabs(program) else os.path.join(BIN_DIR, program)
    done = subprocess.run([path, *args], env=clean_environment(env), stdin=subprocess.DEVNULL,
                          stdout=stdout, stderr=subprocess.PIPE, timeout=timeout)
    return Completed(done.returncode, done.stdout if done.stdout is not None else b"", done.stderr)


def assert_ended(test, done, *, status, stderr=b"", stdout=None):
    """Checks, through the unittest case `test`, that the run `done` (from run() or signalled())
    ended with `status` and wrote `stderr` to standard error, and, given `stdout`, that it wrote
    that to standard output; both outputs are compared as normalize() leaves them. With
    stderr=None standard error is not checked, only shown when the status is wrong. Hands back
    `done`, for the checks that a test adds."""
    if stderr is None:
        test.assertEqual(done.status, status, done.stderr)
    else:
        test.assertEqual((done.status, normalize(done.stderr)), (status, stderr))
    if stdout is not None:
        test.assertEqual(normalize(done.stdout), stdout)
    return done


def checked_run(test, program, args=(), env=None, *, status, stderr=b"", stdout=None,
                **options):
    """Runs build/bin/{program} as run() does and checks how it ended as assert_ended() does."""
    return assert_ended(test, run(program, args, env, **options), status=status, stderr=stderr,
                        stdout=stdout)


def start(test, program, args=(), env=None, preexec_fn=None):
    """Starts build/bin/{program} with pipes for its output, for a signal mid-run. The fixture's
    test that is to be running then creates the file that E2E_STARTED_FILE names once it has
    written its output: `process.started_file`, removed with its folder after `test`."""
    folder = tempfile.mkdtemp()
    test.addCleanup(shutil.rmtree, folder)
    started_file = os.path.join(folder, "started")
    path = program if os.path.isabs(program) else os.path.join(BIN_DIR, program)
    process = subprocess.Popen([path, *args],
                               env=clean_environment({**(env or {}), "E2E_STARTED_FILE": started_file}),
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, preexec_fn=preexec_fn)
    process.started_file = started_file
    return process


def wait_until_started(process, timeout=30):
    """Waits for the started file of a process from start(), however long a loaded machine takes."""
    deadline = time.monotonic() + timeout
    while not os.path.exists(process.started_file):
        if process.poll() is not None or time.monotonic() > deadline:
            process.kill()
            raise AssertionError(f"the test never started: {process.communicate()!r}")
        time.sleep(0.01)


def signalled(process, number, seen=b""):
    """Sends the signal to a process from start() and hands back how it ended, with `seen`, what
    was read of its standard output already, before the rest."""
    process.send_signal(number)
    rest, stderr = process.communicate(timeout=60)
    return Completed(process.returncode, seen + rest, stderr)


def until_settled(attempt, settled, attempts=5):
    """The result of `attempt()` once `settled` holds for it, at most `attempts` runs.

    For checks of time limits: on a loaded machine a trivial test can go over a limit of a few
    milliseconds, and such a run says nothing about the runner. The last run is returned as it is,
    so a fault that shows in every run still fails the check.
    """
    for _ in range(attempts - 1):
        result = attempt()
        if settled(result):
            return result
    return attempt()


def xml_root(test, document):
    """The root element of `document`, an XML file's path or its bytes, once a strict parser has
    read all of it: through the unittest case `test`, a document that is cut short, not
    well-formed or followed by anything (NUL bytes included) fails with the parser's message."""
    if isinstance(document, str):
        with open(document, "rb") as file:
            document = file.read()
    try:
        return ElementTree.fromstring(document)
    except ElementTree.ParseError as error:
        test.fail(f"not a well-formed XML document ({error}): {document!r}")


def run_on_terminal(program, args=(), env=None, timeout=120):
    """Runs build/bin/{program} with a pseudo-terminal as its standard output; stdout holds what
    it wrote, with the terminal's CR LF turned back into LF."""
    primary, secondary = pty.openpty()
    path = program if os.path.isabs(program) else os.path.join(BIN_DIR, program)
    process = subprocess.Popen([path, *args], env=clean_environment(env), stdin=subprocess.DEVNULL,
                               stdout=secondary, stderr=subprocess.PIPE)
    os.close(secondary)
    chunks = []
    while True:
        try:
            chunk = os.read(primary, 65536)
        except OSError:  # the terminal's other side is closed
            break
        if not chunk:
            break
        chunks.append(chunk)
    os.close(primary)
    stderr = process.stderr.read()
    process.stderr.close()
    status = process.wait(timeout=timeout)
    return Completed(status, b"".join(chunks).replace(b"\r\n", b"\n"), stderr)


# What the first panic report of a process ends with while RUNNER_BACKTRACE is not set.
BACKTRACE_NOTE = (b"note: set the environment variable RUNNER_BACKTRACE=1 to print a backtrace "
                  b"with each panic report\n")

# The repository's root, which the places in reports are relative to.
SOURCE_ROOT = os.path.join(os.path.dirname(__file__), "..", "..")


def _as_bytes(text):
    return text if isinstance(text, bytes) else text.encode()


def source_place(path, text, nth=None, column_of=None):
    """(line, column), from 1, of `text` in the repository's file `path`: on the only line that
    holds it, or on the nth (from 0) of those lines; the column is that of `column_of` on that
    line, of `text` itself when absent."""
    with open(os.path.join(SOURCE_ROOT, path), encoding="utf-8") as source:
        found = [(row, line.index(column_of or text) + 1)
                 for row, line in enumerate(source, start=1) if text in line]
    if nth is None:
        assert len(found) == 1, f"{text} is on {len(found)} lines of {path}"
        nth = 0
    return found[nth]


def source_position(path, text, nth=None, column_of=None):
    """b"{path}:{line}:{column}", as reports name the place of `text` (see source_place)."""
    return b"%s:%d:%d" % (_as_bytes(path), *source_place(path, text, nth, column_of))


def call_position(path, call, callee, nth=None):
    """b"{path}:{line}:{column}" that the call of `callee` which starts with `call` (see
    source_place) reports through a std::source_location default argument."""
    line, column = source_place(path, call, nth)
    return b"%s:%d:%d" % (_as_bytes(path), line, call_column(column, callee))


def _thread_report(thread, event, location, message):
    return (b"\nthread '%s' ({id}) %s at %s:\n%s\n"
            % (_as_bytes(thread), event, _as_bytes(location), _as_bytes(message)))


def panic_report(thread, location, message):
    """The report of a panic as normalize() leaves it; each part text or bytes."""
    return _thread_report(thread, b"panicked", location, message)


def expectation_report(thread, location, message):
    """The report of a failed check that lets its test go on, as normalize() leaves it."""
    return _thread_report(thread, b"failed a check", location, message)


# "finished in 0.02s" with the run's duration replaced, so that reports compare exactly.
_RUN_DURATION = re.compile(rb"finished in \d+\.\d\ds")
# The system's thread id in "thread '{name}' ({id}) panicked at" and the like.
_THREAD_ID = re.compile(rb"(thread '[^'\n]*') \(\d+\) ")


def normalize(output: bytes) -> bytes:
    output = _RUN_DURATION.sub(b"finished in {time}", output)
    return _THREAD_ID.sub(rb"\1 ({id}) ", output)
