"""Runs of the layer's programs in the runner's pretty format, which the checks that import
these read; GoogleTest's own programs (`*_reference`) run as they are."""

import e2e


def in_pretty_format(program, args):
    chosen = any(arg.startswith("--format") or arg in ("-q", "--quiet") for arg in args)
    if program.endswith("_reference") or chosen:
        return list(args)
    return ["--format", "pretty", *args]


def run(program, args=(), env=None, **options):
    return e2e.run(program, in_pretty_format(program, args), env, **options)


def checked_run(test, program, args=(), env=None, **options):
    return e2e.checked_run(test, program, in_pretty_format(program, args), env, **options)
