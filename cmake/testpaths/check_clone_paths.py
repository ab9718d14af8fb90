#!/usr/bin/env python3
"""Fails when a compile command defines a macro whose value holds a path of this clone.

The compiler cache rewrites the clone's paths in include options (its base directory) but not in
macro values: a unit compiled with one misses the cache in every other clone of the repository.
Programs take such paths from brisko_build_paths() (cmake/BriskoHelpers.cmake) instead.

Input: compile_commands.json and the clone's folders (source and build).
"""
import argparse
import json
import os
import re
import shlex
import sys

# the compile command's target, as the layer check reads it
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'layers'))
from check_layers import object_target  # noqa: E402


def definitions(entry):
    """The NAME=VALUE (or NAME) of every -D option of one compile command."""
    args = entry.get('arguments') or shlex.split(entry.get('command', ''))
    for i, arg in enumerate(args):
        if arg == '-D' and i + 1 < len(args):
            yield args[i + 1]
        elif arg.startswith('-D') and len(arg) > 2:
            yield arg[2:]


def check(commands, folders, allowed=()):
    """One line per target and macro whose value names one of the folders."""
    folder_re = re.compile('|'.join(re.escape(os.path.normpath(f)) + r'(?=$|[/"\\])' for f in folders))
    seen = set()
    errors = []
    for entry in commands:
        target = object_target(entry)
        if target in allowed:
            continue
        for definition in definitions(entry):
            name, _, value = definition.partition('=')
            if not folder_re.search(value) or (target, name) in seen:
                continue
            seen.add((target, name))
            errors.append(f'{target}: -D{name}={value} (first in {entry["file"]})')
    return errors


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--compile-commands', required=True)
    parser.add_argument('--folder', action='append', required=True, help='a folder of the clone')
    parser.add_argument('--allow', action='append', default=[], help='a target left as it is')
    args = parser.parse_args(argv)
    with open(args.compile_commands, encoding='utf-8') as f:
        commands = json.load(f)
    errors = check(commands, args.folder, set(args.allow))
    for e in errors:
        print(e)
    if errors:
        print(f'{len(errors)} definition(s) with a path of the clone; give them through brisko_build_paths()')
        return 1
    print('compile commands: no path of the clone in a definition')
    return 0


if __name__ == '__main__':
    sys.exit(main())
