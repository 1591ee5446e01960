"""README.md and the user guide in docs/ against the programs they describe: their examples run
as written (README's first steps from a fresh folder, against the runner they install and through
FetchContent of the checkout), their links resolve, the options table and the GoogleTest page
cover every option of --help, the settings table lists exactly the variables the sources read,
the headers they name are installed, and the offline Bazel command is the one tests/bazel runs.

In a page, a fenced block preceded by `<!-- file: PATH -->` is written to PATH in a fresh folder
of the page's own, and a C++ one is compiled there against the installed runner; each ```sh
block then runs there, in the page's order, unless `<!-- not run: REASON -->` precedes it;
```text blocks are output and are not run."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import e2e

SOURCE_DIR = os.environ.get("RUNNER_SOURCE_DIR", "")
BUILD_DIR = os.environ.get("RUNNER_BUILD_DIR", "")
COMPILER = os.environ.get("RUNNER_CXX_COMPILER", "c++")
# The runner build's own flags (-m32 among them): the examples build and link with them.
BUILD_FLAGS = os.environ.get("PROJECT_CXX_FLAGS", "").split()
# A scratch copy of the pages to check in place of the checkout's (to see this test fail).
DOCS_ROOT = os.environ.get("RUNNER_DOCS_ROOT", SOURCE_DIR)

BLOCK = re.compile(r"^(?:<!-- (file|not run): ([^>]*?) -->\n)?```(\w*)\n(.*?)^```$", re.M | re.S)
LINK = re.compile(r"(?<!!)\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#+ (.*)$", re.M)

# The programs whose --help the options of the guide cover: one on runner::main's entry and one
# on the GoogleTest layer.
HELP_PROGRAMS = ["repository_persistence_tests", "service_tests_on_layer"]
OPTION = re.compile(r"(?<![\w-])(--[a-z][a-z0-9_-]*|-[a-zA-Z])(?![\w-])")

# Where the programs look their environment up.
READ_FOLDERS = ["platform", "runner"]
SETTINGS_HEADING = "## Environment settings"


def read_text(path):
    with open(path, encoding="utf-8") as text:
        return text.read()


def pages():
    """Every page of the documentation: README.md and docs/*.md, by path from the root."""
    names = ["README.md"] + sorted(os.path.join("docs", name)
                                   for name in os.listdir(os.path.join(DOCS_ROOT, "docs"))
                                   if name.endswith(".md"))
    return {name: read_text(os.path.join(DOCS_ROOT, name)) for name in names}


def anchor(heading):
    """The anchor GitHub gives a heading."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def without_code(text):
    """The text of a page without its fenced blocks, whose `# ...` lines are no headings."""
    return BLOCK.sub("", text)


def code_spans(text):
    return re.findall(r"`([^`\n]+)`", text)


def run_shell(script, cwd, env):
    return subprocess.run(["bash", "-e", "-o", "pipefail", "-c", script], cwd=cwd, env=env,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=900)


class Links(unittest.TestCase):
    def test_every_internal_link_resolves(self):
        found = {name: without_code(text) for name, text in pages().items()}
        anchors = {name: {anchor(h) for h in HEADING.findall(text)} for name, text in found.items()}
        broken = []
        for name, text in found.items():
            for target in LINK.findall(text):
                if re.match(r"[a-z]+:", target):
                    continue
                path, _, fragment = target.partition("#")
                resolved = os.path.normpath(os.path.join(os.path.dirname(name), path)) if path else name
                if not os.path.exists(os.path.join(DOCS_ROOT, resolved)):
                    broken.append(f"{name}: {target} (no file {resolved})")
                elif fragment and fragment not in anchors.get(resolved, set()):
                    broken.append(f"{name}: {target} (no heading #{fragment} in {resolved})")
        self.assertEqual(broken, [])

    def test_readme_and_every_page_link_to_each_other(self):
        found = pages()
        guide = [name for name in found if name != "README.md"]
        readme_links = {os.path.normpath(t.partition("#")[0]) for t in LINK.findall(found["README.md"])}
        self.assertEqual([name for name in guide if name not in readme_links], [])
        for name in guide:
            self.assertIn("(../README.md)", found[name], name)


def section(page, heading):
    """The text of `page` from the line `heading` to the next heading of its level."""
    text = pages()[page]
    start = text.index(heading + "\n")
    level = heading.split(" ")[0]
    found = re.compile("^" + level + " ", re.M).search(text, start + len(heading))
    return text[start:found.start() if found else len(text)]


def first_column_options(table_text):
    """The options that the first column of a table's rows names."""
    options = set()
    for row in table_text.splitlines():
        if row.startswith("| `"):
            for span in code_spans(row.split(" | ")[0]):
                options.update(OPTION.findall(span))
    return options


class Options(unittest.TestCase):
    """The runner's options each have a row of the options table; the GoogleTest layer's flags
    are each named on the layer's page."""

    def test_every_option_of_the_help_is_documented(self):
        in_table = first_column_options(section(os.path.join("docs", "running-tests.md"), "## Options"))
        on_layer_page = set()
        for span in code_spans(pages()[os.path.join("docs", "gtest.md")]):
            on_layer_page.update(OPTION.findall(span))
        for program in HELP_PROGRAMS:
            with self.subTest(program):
                done = e2e.run(program, ["--help"])
                self.assertEqual(done.status, 0)
                runner_options, layer_flags = set(), set()
                for line in done.stdout.decode().splitlines():
                    runner_options.update(re.findall(r"^\s+(-\w)(?:,|\s)", line))
                    runner_options.update(re.findall(r"^\s+(?:-\w, )?(--[a-z][a-z0-9-]*)(?![\w-])", line))
                    layer_flags.update(re.findall(r"(--gtest_[a-z_]+)", line))
                self.assertIn("--test-threads", runner_options)
                self.assertEqual(sorted(runner_options - in_table), [], "not in the options table")
                self.assertEqual(sorted(layer_flags - on_layer_page), [], "not on the layer's page")
                if program == "service_tests_on_layer":
                    self.assertIn("--gtest_filter", layer_flags)


class BazelOffline(unittest.TestCase):
    def test_the_offline_command_overrides_every_repository_the_bazel_test_does(self):
        bazel_test = read_text(os.path.join(SOURCE_DIR, "tests", "bazel", "bazel_test.py"))
        repositories = re.search(r"^REPOSITORIES = \{(.*?)^\}", bazel_test, re.M | re.S).group(1)
        names = re.findall(r'^\s*"(\w+)":', repositories, re.M)
        self.assertIn("rules_cc", names)
        page = section(os.path.join("docs", "build-integration.md"), "### Running under Bazel")
        offline = [body for kind, _, language, body in BLOCK.findall(page)
                   if language == "sh" and "--spawn_strategy=local" in body]
        self.assertEqual(len(offline), 1, "one offline command")
        for name in names:
            self.assertIn(f"--override_repository={name}=", offline[0])
        for flag in re.findall(r'"(--(?:cxxopt|spawn_strategy)=[^"]*)"', bazel_test):
            self.assertIn(flag, offline[0])


def settings_table():
    """The variables that the settings table's rows name, and the text of the table."""
    text = section(os.path.join("docs", "running-tests.md"), SETTINGS_HEADING)
    rows = [line for line in text.splitlines() if line.startswith("| `")]
    variables = {}
    for row in rows:
        for name in re.findall(r"`([A-Z][A-Z0-9_]+)`", row.split(" | ")[0]):
            variables[name] = row
    return variables


def variables_read():
    """The environment variables that the sources of platform/ and runner/ look up: literals
    and `..._VARIABLE` constants handed to an environment's get() or to getenv(), and the list
    of variables that the scratch directories try in turn."""
    sources = {}
    for folder in READ_FOLDERS:
        for directory, _, names in os.walk(os.path.join(SOURCE_DIR, folder)):
            for name in names:
                if name.endswith((".cpp", ".hpp")):
                    path = os.path.join(directory, name)
                    sources[path] = read_text(path)
    everything = "\n".join(sources.values())
    constants = dict(re.findall(r"\b([A-Z][A-Z0-9_]*_VARIABLE)\b(?:\[\])?\s*=\s*\"([A-Z0-9_]+)\"", everything))
    read = set(constants.values())
    lookup = re.compile(r"\b(?:env_?|environment|ProcessEnvironment\(\))\.get\(\s*([^()]*?)\s*\)|"
                        r"\bgetenv\(\s*([^()]*?)\s*\)")
    unknown = []
    for path, text in sources.items():
        for match in lookup.finditer(text):
            argument = match.group(1) if match.group(1) is not None else match.group(2)
            if re.fullmatch(r'"[A-Z][A-Z0-9_]*"', argument):
                read.add(argument.strip('"'))
            elif argument in constants:
                pass
            elif argument in ("name", "variable", "std::string(name).c_str()"):
                # The helpers that read the variable their callers name.
                pass
            else:
                unknown.append(f"{os.path.relpath(path, SOURCE_DIR)}: {match.group(0)}")
    for listed in re.findall(r"base_dir\(\s*\w+\s*,\s*\{([^}]*)\}", everything):
        read.update(re.findall(r'"([A-Z][A-Z0-9_]*)"', listed))
    return read, unknown


class Settings(unittest.TestCase):
    def test_the_table_lists_exactly_the_variables_the_programs_read(self):
        read, unknown = variables_read()
        self.assertEqual(unknown, [], "a lookup this test cannot read: teach variables_read()")
        for name in ("RUNNER_TEST_THREADS", "TEST_TMPDIR", "TMPDIR", "GTEST_FILTER", "HOME"):
            self.assertIn(name, read)
        table = settings_table()
        self.assertEqual(sorted(set(table) - read), [], "listed but never read")
        self.assertEqual(sorted(read - set(table)), [], "read but not listed")
        self.assertIn("internal", table["RUNNER_GTEST_DEATH_STATEMENT"])


class Examples(unittest.TestCase):
    """Each page's file blocks written and compiled, and its sh blocks run, in a fresh folder."""

    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="runner-docs-")
        cls.prefix = os.path.join(cls.root, "prefix")
        done = subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", cls.prefix],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if done.returncode != 0:
            raise AssertionError(done.stdout)
        # The compilers that the pages name, each started with the build's flags.
        cls.compilers = os.path.join(cls.root, "compilers")
        os.makedirs(cls.compilers)
        for name in ("g++", "c++", "clang++-19"):
            found = shutil.which(name)
            if BUILD_FLAGS and found:
                path = os.path.join(cls.compilers, name)
                with open(path, "w") as out:
                    out.write('#!/bin/sh\nexec %s %s "$@"\n' % (found, " ".join(BUILD_FLAGS)))
                os.chmod(path, 0o755)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def environment(self, name):
        """README's steps stand alone from the checkout; the guide's pages take the runner
        installed, as its install recipe leaves it."""
        env = e2e.clean_environment({"CXX": COMPILER, "RUNNER_SRC": SOURCE_DIR,
                                     "CMAKE_BUILD_PARALLEL_LEVEL": "8"})
        if name != "README.md":
            env.update({"PKG_CONFIG_PATH": os.path.join(self.prefix, "lib", "pkgconfig"),
                        "CMAKE_PREFIX_PATH": self.prefix})
        for name in ("CMAKE_GENERATOR", "MAKEFLAGS", "MFLAGS"):
            env.pop(name, None)
        if BUILD_FLAGS:
            env["CXXFLAGS"] = " ".join(BUILD_FLAGS)
            env["PATH"] = self.compilers + os.pathsep + env["PATH"]
        return env

    def check_page(self, name, text):
        folder = os.path.join(self.root, name.replace("/", "_"))
        os.makedirs(folder)
        env = self.environment(name)
        include = os.path.join(self.prefix, "include", "runner")
        ran = 0
        for match in BLOCK.finditer(text):
            kind, argument, language, body = match.groups()
            if kind == "file":
                path = os.path.join(folder, argument)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as out:
                    out.write(body)
                if path.endswith((".cpp", ".cc")):
                    flags = ["-I", os.path.join(include, "runner", "gtest", "include")] \
                        if "gtest/gtest.h" in body else []
                    done = subprocess.run(
                        [COMPILER, *BUILD_FLAGS, "-std=c++23", "-fsyntax-only", "-I", include,
                         *flags,
                         "-I", os.path.dirname(path), path], cwd=folder, env=env,
                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                    self.assertEqual(done.returncode, 0, f"{name}: {argument}:\n{done.stdout}")
            elif language == "sh" and kind is None:
                done = run_shell(body, folder, env)
                self.assertEqual(done.returncode, 0, f"{name}:\n{body}\n{done.stdout}")
                ran += 1
            elif language == "sh":
                self.assertTrue(argument.strip(), f"{name}: a block not run gives its reason")
        return ran

    def test_every_header_the_user_pages_name_is_installed(self):
        # docs/architecture.md names the sources' own files; the other pages what a user includes.
        named = set()
        for name, text in pages().items():
            if name != os.path.join("docs", "architecture.md"):
                named.update(re.findall(r"\b((?:runner|platform)/[\w/]+\.hpp)\b", text))
        self.assertIn("runner/test.hpp", named)
        include = os.path.join(self.prefix, "include", "runner")
        self.assertEqual(sorted(h for h in named if not os.path.isfile(os.path.join(include, h))), [])

    def test_readme_first_steps_run_as_written_from_a_fresh_folder(self):
        # The runner installed from the checkout and taken by find_package, then the same
        # project through FetchContent of the checkout, then a GoogleTest suite on the layer.
        text = pages()["README.md"]
        for step in ("cmake --install runner-build", "ctest --test-dir my_project/build",
                     "ctest --test-dir my_fetched_project/build",
                     "ctest --test-dir my_gtest_project/build"):
            self.assertIn(step, text)
        self.assertEqual(self.check_page("README.md", text), 4)

    def test_every_page_of_the_guide_runs_as_written(self):
        ran = 0
        for name, text in pages().items():
            if name != "README.md":
                with self.subTest(name):
                    ran += self.check_page(name, text)
        self.assertGreater(ran, 0)


if __name__ == "__main__":
    unittest.main()
