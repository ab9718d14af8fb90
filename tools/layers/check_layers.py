#!/usr/bin/env python3
"""Checks the build against the layer table.

The table (a Markdown table with the columns Library, Folder and May use) names each library,
its folder and the libraries it may use; a library may also use whatever those may use.
Fails when
  - a library links another table library it may not use,
  - a library's source or header includes a header of a library it may not use,
  - one folder's sources are compiled into more than one library (test folders excepted),
  - a library names a reflected class of a library it may not use in a string (class_names.py).

Input: the table, compile_commands.json and the target list the build writes (one line per
library: name, source folder, linked items, separated by tabs; items by ';'). A compiled file that
includes sources (a batch of the unity build) stands for those sources.
"""
import argparse
import json
import os
import re
import shlex
import sys

import class_names

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
HEADER_EXT = ('.h', '.hpp', '.hh', '.inl', '.ipp')
SOURCE_EXT = ('.c', '.cc', '.cpp', '.cxx')
TEST_DIRS = {'tests', 'testing'}


def read_table(path, rows=None):
    """Returns {library: (folder, [may use])} in table order; fills rows with
    {library: names of its row} when given (one row may name a library and its wrappers)."""
    table = {}
    header = None
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.strip()
            if not line.startswith('|'):
                header = None
                continue
            cells = [c.strip() for c in line.strip('|').split('|')]
            if header is None:
                header = [c.lower() for c in cells]
                continue
            if all(set(c) <= set('-: ') for c in cells):
                continue
            if not {'library', 'folder', 'may use'} <= set(header):
                continue
            row = dict(zip(header, cells))
            names = re.findall(r'`([^`]+)`', row['library'])
            folder = re.findall(r'`([^`]+)`', row['folder'])
            uses = re.findall(r'`([^`]+)`', row['may use'])
            if not names or not folder:
                continue
            for name in names:
                table[name] = (folder[0].rstrip('/'), uses)
                if rows is not None:
                    rows[name] = set(names)
    return table


def allowed_closure(table):
    allowed = {}

    def visit(name, stack):
        if name in allowed:
            return allowed[name]
        if name in stack:
            raise SystemExit('layer table: cycle through ' + ' -> '.join(stack + [name]))
        result = set()
        for dep in table.get(name, ('', []))[1]:
            result.add(dep)
            result |= visit(dep, stack + [name])
        allowed[name] = result
        return result

    for name in table:
        visit(name, [])
    return allowed


def read_targets(path):
    """Returns {target: (source folder, [linked items])}."""
    targets = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            parts = line.rstrip('\n').split('\t')
            if len(parts) < 2 or not parts[0]:
                continue
            links = [item for item in (parts[2].split(';') if len(parts) > 2 else []) if item]
            targets[parts[0]] = (parts[1], links)
    return targets


def link_names(item):
    """Target names inside one LINK_LIBRARIES item, generator expressions included."""
    return set(re.findall(r'[A-Za-z0-9_.+-]+(?:::[A-Za-z0-9_.+-]+)*', item))


def object_target(entry):
    out = entry.get('output', '')
    if not out:
        args = entry.get('arguments') or shlex.split(entry.get('command', ''))
        for i, arg in enumerate(args):
            if arg == '-o' and i + 1 < len(args):
                out = args[i + 1]
    m = re.search(r'CMakeFiles/([^/]+)\.dir/', out)
    return m.group(1) if m else None


def include_dirs(entry):
    args = entry.get('arguments') or shlex.split(entry.get('command', ''))
    dirs = []
    i = 0
    while i < len(args):
        arg = args[i]
        for flag in ('-I', '-isystem', '-iquote'):
            if arg == flag and i + 1 < len(args):
                dirs.append(args[i + 1])
                i += 1
                break
            if arg.startswith(flag) and len(arg) > len(flag):
                dirs.append(arg[len(flag):])
                break
        i += 1
    base = entry.get('directory', '.')
    return [os.path.normpath(os.path.join(base, d)) for d in dirs]


def includes_of(path):
    try:
        with open(path, encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE_RE.match(line)
                if m:
                    yield number, m.group(1), m.group(2)
    except OSError:
        return


def batch_members(path):
    """The sources a batch file (one that includes sources only) includes, or [path]."""
    members = []
    for _, quote, name in includes_of(path):
        if quote != '"' or not name.endswith(SOURCE_EXT):
            return [path]
        members.append(os.path.normpath(os.path.join(os.path.dirname(path), name)))
    return members or [path]


def resolve(name, quote, own_dir, dirs):
    candidates = ([own_dir] if quote == '"' else []) + dirs
    for d in candidates:
        p = os.path.normpath(os.path.join(d, name))
        if os.path.isfile(p):
            return p
    return None


class Owners:
    """Maps a file to the table library whose folder holds it (the deepest folder wins)."""

    def __init__(self, table, root):
        self.folders = sorted(((os.path.normpath(os.path.join(root, folder)), name)
                               for name, (folder, _) in table.items()),
                              key=lambda fn: -len(fn[0]))

    def owner(self, path):
        for folder, name in self.folders:
            if path == folder or path.startswith(folder + os.sep):
                return name
        return None


def check(table_path, commands_path, targets_path, root, class_list=class_names.LIST_FILE):
    root = os.path.normpath(os.path.abspath(root))
    rows = {}
    table = read_table(table_path, rows)
    if not table:
        return ['layer table: no rows in ' + table_path]
    allowed = allowed_closure(table)
    errors = []
    for name, (_, uses) in table.items():
        for dep in uses:
            if dep not in table:
                errors.append(f'layer table: {name} may use {dep}, which has no row')

    targets = read_targets(targets_path)
    for name in table:
        if name not in targets:
            errors.append(f'layer table: {name} is no library of the build')
    for name, (folder, links) in sorted(targets.items()):
        if name not in table:
            continue
        for item in links:
            for dep in link_names(item):
                if dep in table and dep not in rows[name] and dep not in allowed[name]:
                    errors.append(f'link: {name} links {dep}, which it may not use')

    owners = Owners(table, root)
    with open(commands_path, encoding='utf-8') as f:
        commands = json.load(f)

    # One folder, one library.
    folder_targets = {}
    target_dirs = {}
    checked = set()
    files = []
    outside_tests = set()
    for entry in commands:
        target = object_target(entry)
        if target not in targets:
            continue
        dirs = include_dirs(entry)
        target_dirs.setdefault(target, dirs)
        compiled = os.path.normpath(os.path.join(entry.get('directory', '.'), entry['file']))
        for src in batch_members(compiled):
            if not TEST_DIRS & set(os.path.relpath(src, root).split(os.sep)):
                outside_tests.add(target)
            folder_targets.setdefault(os.path.dirname(src), set()).add(target)
            if target in table:
                files.append((target, src, dirs))
    # Every library needs a row, except test support built only from test folders.
    for name, (folder, _) in sorted(targets.items()):
        if name in table:
            continue
        if name in outside_tests or not TEST_DIRS & set(os.path.relpath(folder, root).split(os.sep)) \
                and not any(object_target(e) == name for e in commands):
            errors.append(f'table: library {name} ({os.path.relpath(folder, root)}) has no row')

    for folder, names in sorted(folder_targets.items()):
        # test doubles may build one source into several probe libraries
        if 'tests' in os.path.relpath(folder, root).split(os.sep):
            continue
        if len(names) > 1:
            rel = os.path.relpath(folder, root)
            errors.append(f'folder: {rel} is compiled into {", ".join(sorted(names))}')

    # Headers of each library's folder, with the include folders of its sources.
    # Header-only libraries have no compilations: their headers resolve against every include folder.
    every_dir = list(dict.fromkeys(d for dirs in target_dirs.values() for d in dirs))
    for name, (folder, _) in table.items():
        if name not in targets:
            continue
        top = os.path.join(root, folder)
        for dirpath, _, filenames in os.walk(top):
            if owners.owner(dirpath) != name:
                continue
            parts = os.path.relpath(dirpath, top).split(os.sep)
            if parts[0] in ('tests', 'bench', 'fuzz'):
                continue
            for fn in filenames:
                if fn.endswith(HEADER_EXT):
                    files.append((name, os.path.join(dirpath, fn), target_dirs.get(name, every_dir)))

    for target, path, dirs in files:
        if path in checked:
            continue
        checked.add(path)
        for number, quote, name in includes_of(path):
            hit = resolve(name, quote, os.path.dirname(path), dirs)
            if hit is None:
                continue
            dep = owners.owner(hit)
            if dep is None or dep in rows[target] or dep in allowed[target]:
                continue
            rel = os.path.relpath(path, root)
            errors.append(f'include: {rel}:{number}: {target} includes "{name}" of {dep}, which it may not use')
    errors += class_names.check({n: table[n] for n in table if n in targets}, rows, allowed, owners, root,
                                class_list)
    return errors


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--table', required=True)
    parser.add_argument('--compile-commands', required=True)
    parser.add_argument('--targets', required=True)
    parser.add_argument('--root', required=True)
    args = parser.parse_args(argv)
    errors = check(args.table, args.compile_commands, args.targets, args.root)
    for e in errors:
        print(e)
    if errors:
        print(f'{len(errors)} layer violation(s); see {args.table}')
        return 1
    print('layers: ok')
    return 0


if __name__ == '__main__':
    sys.exit(main())
