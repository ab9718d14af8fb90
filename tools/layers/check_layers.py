#!/usr/bin/env python3
"""Checks the build against the layer table.

The table (a Markdown table with the columns Library, Folder and May use) names each library,
its folder and the libraries it may use; a library may also use whatever those may use.
Fails when
  - a library links another table library it may not use,
  - a library's source or header includes a header of a library it may not use,
  - one folder's sources are compiled into more than one library (test folders excepted),
  - a row comes before a row of a library it may use (the table is bottom-up),
  - a library is defined outside its folder (each folder has its own CMakeLists.txt),
  - a library's folder lies in another library's folder without using that library,
  - folders form a cycle: among the folders inside one parent, one uses another (a library inside
    it names one inside the other under May use, or links or includes one it may use) and is used
    by it in turn,
  - a source includes a header of another library's tests/ folder, by relative path or through an
    include folder, or a program compiles sources of the tests/ folders of two libraries (shared
    test support is a *_testing library that the test programs link),
  - two libraries publish headers under the same include folder, unless a table with the columns
    Include folder and Libraries lists them,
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


def markdown_rows(path, columns):
    """The rows of the Markdown tables that have these columns, as {column (lower case): cell}."""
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
            elif set(columns) <= set(header) and not all(set(c) <= set('-: ') for c in cells):
                yield dict(zip(header, cells))


def read_table(path, rows=None):
    """Returns {library: (folder, [may use])} in table order; fills rows with
    {library: names of its row} when given (one row may name a library and its wrappers)."""
    table = {}
    for row in markdown_rows(path, ('library', 'folder', 'may use')):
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


def read_shared_folders(path):
    """Returns {include folder: libraries} from the table with the columns Include folder and
    Libraries: the reviewed folders that more than one library publishes headers under."""
    shared = {}
    for row in markdown_rows(path, ('include folder', 'libraries')):
        for folder in re.findall(r'`([^`]+)`', row['include folder']):
            shared[folder.strip('/')] = set(re.findall(r'`([^`]+)`', row['libraries']))
    return shared


def shared_prefix_errors(table, root, shared):
    """Include folders (below a library's include/) holding headers of more than one library, its
    subfolders counted. An umbrella header (os.h beside os/) counts as inside its folder."""
    owners = {}
    folders = {}
    for name, (folder, _) in table.items():
        folders.setdefault(folder, name)   # wrappers share their library's row and folder
    for folder, name in folders.items():
        top = os.path.join(root, folder, 'include')
        for dirpath, _, filenames in os.walk(top):
            for fn in filenames:
                if not fn.endswith(HEADER_EXT):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, fn), top)
                stem = os.path.splitext(rel)[0]
                key = stem if os.path.isdir(os.path.join(top, stem)) else os.path.dirname(rel)
                owners.setdefault(key.replace(os.sep, '/'), set()).add(name)
    errors = []
    for key in sorted(owners):
        names = set().union(*(libs for k, libs in owners.items()
                              if k == key or not key or k.startswith(key + '/')))
        if len(names) > 1 and not names <= shared.get(key, set()):
            under = f'include/{key}/' if key else 'include/'
            errors.append(f'prefix: headers under {under} come from {", ".join(sorted(names))}')
    return errors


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


def split(folder):
    return [p for p in folder.split('/') if p]


def order_errors(table, rows):
    """Rows listed before a row they may use."""
    errors = []
    position = {}
    for name in table:
        position.setdefault(name, len(position))
    for name, (_, uses) in table.items():
        for dep in uses:
            if dep in position and dep not in rows[name] and position[dep] > position[name]:
                errors.append(f'layer table: {name} is listed before {dep}, which it may use')
    return errors


def nesting_errors(table, rows, allowed):
    """Library folders inside another library's folder that do not use that library."""
    errors = []
    folders = {}
    for name, (folder, _) in table.items():
        folders.setdefault(folder, name)
    checked = set()
    for name, (folder, _) in table.items():
        if folder in checked:
            continue  # the other names of a row
        checked.add(folder)
        parts = split(folder)
        for n in range(len(parts) - 1, 0, -1):
            outer = folders.get('/'.join(parts[:n]))
            if outer is None:
                continue
            if not rows[outer] & allowed[name]:
                errors.append(f'folder: {folder} ({name}) lies in {"/".join(parts[:n])} '
                              f'but does not use {outer}')
            break
    return errors


def folder_cycles(table, uses):
    """Cycles among sibling folders; uses holds (library, library it uses) pairs."""
    graph = {}
    for name, dep in sorted(uses):
        a, b = split(table[name][0]), split(table[dep][0])
        k = 0
        while k < len(a) and k < len(b) and a[k] == b[k]:
            k += 1
        if k == len(a) or k == len(b):
            continue  # one folder holds the other: the nesting rule covers it
        parent = '/'.join(a[:k])
        edges = graph.setdefault(parent, {})
        edges.setdefault(a[k], {}).setdefault(b[k], (name, dep))
    errors = []
    for parent, edges in sorted(graph.items()):
        for cycle in _cycles(edges):
            prefix = parent + '/' if parent else ''
            path = ' -> '.join(prefix + f for f in cycle + [cycle[0]])
            why = ', '.join('{} uses {}'.format(*edges[a][b]) for a, b in zip(cycle, cycle[1:] + cycle[:1]))
            errors.append(f'folder cycle: {path} ({why})')
    return errors


def _cycles(edges):
    """One cycle for each strongly connected group of more than one folder."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def connect(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, {})):
            if w not in index:
                connect(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(set(group))

    for v in sorted(edges):
        if v not in index:
            connect(v)
    cycles = []
    for group in groups:
        start = min(group)
        # shortest way back to start inside the group
        previous = {start: None}
        queue = [start]
        end = None
        while queue and end is None:
            v = queue.pop(0)
            for w in sorted(edges.get(v, {})):
                if w not in group:
                    continue
                if w == start:
                    end = v
                    break
                if w not in previous:
                    previous[w] = v
                    queue.append(w)
        path = []
        while end is not None:
            path.append(end)
            end = previous[end]
        cycles.append(path[::-1])
    return sorted(cycles)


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


def tests_home(path, root):
    """The folder whose tests/ folder holds path, or None."""
    parts = os.path.relpath(path, root).split(os.sep)
    if 'tests' not in parts[:-1]:
        return None
    return os.path.join(root, *parts[:len(parts) - 1 - parts[::-1].index('tests')])


def tests_include_errors(commands, owners, root):
    """Includes, in every compiled file and the headers it reaches, of a header in another library's
    tests/ folder."""
    errors = []
    seen = set()
    todo = []
    # generated headers in the build folders are no test support
    builds = {os.path.normpath(e.get('directory', '.')) for e in commands} - {root}
    for entry in commands:
        dirs = include_dirs(entry)
        compiled = os.path.normpath(os.path.join(entry.get('directory', '.'), entry['file']))
        todo.extend((src, dirs) for src in batch_members(compiled))
    while todo:
        path, dirs = todo.pop()
        if path in seen:
            continue
        seen.add(path)
        for number, quote, name in includes_of(path):
            hit = resolve(name, quote, os.path.dirname(path), dirs)
            if hit is None or not hit.startswith(root + os.sep) \
                    or any(hit.startswith(b + os.sep) for b in builds):
                continue
            todo.append((hit, dirs))
            home = tests_home(hit, root)
            if home is None:
                continue
            # a folder outside the table stands for itself
            lib = owners.owner(hit) or os.path.relpath(home, root)
            if lib == (owners.owner(path) or os.path.relpath(tests_home(path, root) or path, root)):
                continue
            rel = os.path.relpath(path, root)
            errors.append(f'test support: {rel}:{number}: includes "{name}" from the tests folder of {lib}; '
                          'link its *_testing library')
    return sorted(set(errors))


def tests_source_errors(commands, owners, root):
    """Programs that compile sources of the tests/ folders of more than one library."""
    builds = {os.path.normpath(e.get('directory', '.')) for e in commands} - {root}
    homes = {}
    for entry in commands:
        compiled = os.path.normpath(os.path.join(entry.get('directory', '.'), entry['file']))
        for src in batch_members(compiled):
            home = tests_home(src, root)
            if home is None or any(src.startswith(b + os.sep) for b in builds):
                continue
            lib = owners.owner(src) or os.path.relpath(home, root)
            homes.setdefault(object_target(entry), {}).setdefault(lib, os.path.relpath(src, root))
    return [f'test support: {target} compiles sources of the tests folders of '
            + ' and '.join(f'{lib} ({src})' for lib, src in sorted(libs.items()))
            + '; link a *_testing library'
            for target, libs in sorted(homes.items()) if len(libs) > 1]


def check(table_path, commands_path, targets_path, root, class_list=class_names.LIST_FILE):
    root = os.path.normpath(os.path.abspath(root))
    rows = {}
    table = read_table(table_path, rows)
    if not table:
        return ['layer table: no rows in ' + table_path]
    allowed = allowed_closure(table)
    errors = []
    errors += shared_prefix_errors(table, root, read_shared_folders(table_path))
    for name, (_, uses) in table.items():
        for dep in uses:
            if dep not in table:
                errors.append(f'layer table: {name} may use {dep}, which has no row')
    errors += order_errors(table, rows)
    errors += nesting_errors(table, rows, allowed)
    # what each library uses: its row, and what it may use of what it links and includes
    uses = {(name, dep) for name, (_, deps) in table.items() for dep in deps
            if dep in table and dep not in rows[name]}

    targets = read_targets(targets_path)
    for name in table:
        if name not in targets:
            errors.append(f'layer table: {name} is no library of the build')
    for name, (folder, links) in sorted(targets.items()):
        if name not in table:
            continue
        own = os.path.normpath(os.path.join(root, table[name][0]))
        source_dir = os.path.normpath(folder)
        if source_dir != own and not source_dir.startswith(own + os.sep):
            errors.append(f'folder: {name} is defined in {os.path.relpath(source_dir, root)}, '
                          f'not in its folder {table[name][0]}')
        for item in links:
            for dep in link_names(item):
                if dep in table and dep not in rows[name]:
                    if dep not in allowed[name]:
                        errors.append(f'link: {name} links {dep}, which it may not use')
                    else:
                        uses.add((name, dep))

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
    # Every library needs a row, except test support: built only from test folders, or a header-only
    # *_testing library.
    compiled_targets = {object_target(e) for e in commands}
    for name, (folder, _) in sorted(targets.items()):
        if name in table:
            continue
        if name in outside_tests or not TEST_DIRS & set(os.path.relpath(folder, root).split(os.sep)) \
                and name not in compiled_targets and not name.endswith('_testing'):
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
            if dep is None or dep in rows[target]:
                continue
            if dep in allowed[target]:
                uses.add((target, dep))
                continue
            rel = os.path.relpath(path, root)
            errors.append(f'include: {rel}:{number}: {target} includes "{name}" of {dep}, which it may not use')
    errors += folder_cycles(table, uses)

    errors.extend(tests_include_errors(commands, owners, root))
    errors.extend(tests_source_errors(commands, owners, root))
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
