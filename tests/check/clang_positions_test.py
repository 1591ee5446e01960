"""Builds the check positions program with Clang against the libraries the project's compiler
built, and runs it: Clang places a macro's source position differently from GCC."""

import os
import subprocess
import sys


def main():
    compiler, source, root, output, *libraries = sys.argv[1:]
    # The build's flags, which choose the libraries' word size among others.
    build_flags = os.environ.get("PROJECT_CXX_FLAGS", "").split()
    subprocess.run([compiler, *build_flags, "-std=c++23", "-Wall", "-Wextra", "-Wpedantic", "-Werror",
                    f"-fmacro-prefix-map={root}/=", f"-I{root}", "-o", output, source,
                    *libraries, "-pthread"], check=True)
    done = subprocess.run([output], stdout=subprocess.PIPE, text=True)
    print(done.stdout, end="")
    if done.returncode != 0:
        sys.exit(f"the positions differ under {compiler}")


if __name__ == "__main__":
    main()
