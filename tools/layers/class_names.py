"""Class names as strings: a library may name a reflected class only when it may use the
library that defines it.

A reflected class is one named by BRISKO_REFLECTED_CLASS or BRISKO_IMPLEMENT_CLASS*. A string
literal in a library's own sources and headers (tests, benchmarks and fuzzers excepted) that
equals the name of a class of a library it may not use fails, unless the pair (library, name)
is in the reviewed list of names that belong to a file format (format_class_names.txt) and the
library spells it no more often than the entry lists places (its reason, comma-separated), so a
listed name cannot hide another use of it.
"""
import os
import re

CLASS_RE = re.compile(r'\bBRISKO_(?:REFLECTED_CLASS|IMPLEMENT_CLASS\w*)\s*\(\s*(\w+)')
STRING_RE = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
COMMENT_RE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'', re.S)
CODE_EXT = ('.h', '.hpp', '.hh', '.inl', '.ipp', '.inc', '.c', '.cc', '.cpp', '.cxx')
SKIPPED_DIRS = {'tests', 'testing', 'bench', 'fuzz'}
LIST_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'format_class_names.txt')


def read_format_names(path):
    """Returns {(library, class name): places} of the reviewed list; every entry needs its reason,
    which lists the places the name stands for, separated by commas."""
    names = {}
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith('#'):
                continue
            parts = text.split(None, 2)
            if len(parts) < 3:
                raise SystemExit(f'{path}:{number}: want "library class reason"')
            names[(parts[0], parts[1])] = len(parts[2].split(','))
    return names


def without_comments(text):
    """The text with comments and character literals blanked (strings and line numbers kept)."""
    def blank(m):
        s = m.group()
        return s if s.startswith('"') else re.sub(r'[^\n]', ' ', s)
    return COMMENT_RE.sub(blank, text)


def library_files(table, owners, root):
    """{library: [its sources and headers]}, test, benchmark and fuzz folders left out."""
    files = {}
    for name, (folder, _) in table.items():
        top = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames[:] = sorted(d for d in dirnames if d not in SKIPPED_DIRS)
            if owners.owner(dirpath) != name:
                continue
            files.setdefault(name, []).extend(
                os.path.join(dirpath, fn) for fn in sorted(filenames) if fn.endswith(CODE_EXT))
    return files


def read_code(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return without_comments(f.read())


def check(table, rows, allowed, owners, root, list_path=LIST_FILE):
    files = library_files(table, owners, root)
    code = {path: read_code(path) for paths in files.values() for path in paths}
    defined = {}
    for name, paths in files.items():
        for path in paths:
            for m in CLASS_RE.finditer(code[path]):
                defined.setdefault(m.group(1), set()).add(name)
    listed = read_format_names(list_path)
    used = {}
    errors = []
    for name, paths in sorted(files.items()):
        for path in paths:
            text = code[path]
            for m in STRING_RE.finditer(text):
                owners_of = defined.get(m.group(1))
                if not owners_of or name in owners_of:
                    continue
                if any(o in rows[name] or o in allowed[name] for o in owners_of):
                    continue
                rel = os.path.relpath(path, root)
                line = text.count('\n', 0, m.start()) + 1
                if (name, m.group(1)) in listed:
                    used.setdefault((name, m.group(1)), []).append(f'{rel}:{line}')
                    continue
                errors.append(f'class name: {rel}:{line}: {name} names "{m.group(1)}" of '
                              f'{", ".join(sorted(owners_of))}, which it may not use')
    # An entry no string needs any more goes, so the list stays the format's names only.
    for (name, cls), places in sorted(listed.items()):
        if name not in table:
            continue
        spelt = used.get((name, cls), [])
        if not spelt:
            errors.append(f'class name list: {name} {cls} is listed but names no class it may not use')
        elif len(spelt) > places:
            errors.append(f'class name: {name} names "{cls}" {len(spelt)} times, the list gives {places} '
                          f'place(s): {", ".join(spelt)}')
    return errors
