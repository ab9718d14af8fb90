#!/usr/bin/env python3
"""Checks the links of README.md and of the pages in docs/: every link or picture names a file or
folder of the repository, every anchor names a heading of its page (as GitHub makes anchors from
headings), and every page of docs/ has a link from the README. Links to other sites are not
followed. Prints each fault and exits with 1 when there is one."""
import argparse
import pathlib
import re
import sys

LINK = re.compile(r'!?\[[^\]]*\]\(([^)\s]+)(?:\s+"[^"]*")?\)')
HTML = re.compile(r'<(?:img|a)\s[^>]*?(?:src|href)="([^"]+)"')
FENCE = re.compile(r'^(```|~~~)')


def prose(text):
    """The text without code blocks (fenced or indented) and code spans, where links are not links."""
    out, fenced = [], False
    for line in text.split('\n'):
        if FENCE.match(line.strip()):
            fenced = not fenced
            continue
        if fenced or line.startswith('    ') or line.startswith('\t'):
            out.append('')
            continue
        out.append(re.sub(r'`[^`]*`', '', line))
    return '\n'.join(out)


def anchor(heading):
    """GitHub's anchor of a heading: lower case, punctuation dropped, spaces to hyphens."""
    text = re.sub(r'`', '', heading.strip().lower())
    text = re.sub(r'[^\w\- ]', '', text)
    return text.replace(' ', '-')


def anchors(path):
    names, seen = set(), {}
    for line in prose(path.read_text(encoding='utf-8')).split('\n'):
        m = re.match(r'^#{1,6}\s+(.*?)\s*#*\s*$', line)
        if not m:
            continue
        name = anchor(m.group(1))
        n = seen.get(name, 0)
        seen[name] = n + 1
        names.add(name if n == 0 else f'{name}-{n}')
    return names


def links(path):
    """Each link's line and target; a link's text or a tag may run over lines."""
    text = prose(path.read_text(encoding='utf-8'))
    for m in sorted(list(LINK.finditer(text)) + list(HTML.finditer(text)), key=lambda m: m.start()):
        yield text.count('\n', 0, m.start()) + 1, m.group(1)


def check(root):
    root = pathlib.Path(root).resolve()
    readme = root / 'README.md'
    pages = sorted((root / 'docs').glob('*.md'))
    faults, reached = [], set()
    for page in [readme] + pages:
        for number, target in links(page):
            where = f'{page.relative_to(root)}:{number}: {target}'
            if re.match(r'^[a-z][a-z0-9+.-]*:', target):   # another site, or mail
                continue
            file, _, name = target.partition('#')
            dest = (page.parent / file).resolve() if file else page
            if not dest.exists():
                faults.append(f'{where}: names no file')
                continue
            try:
                dest.relative_to(root)
            except ValueError:
                faults.append(f'{where}: lies outside the repository')
                continue
            if page == readme and dest.parent == root / 'docs':
                reached.add(dest)
            if name and (dest.suffix != '.md' or name not in anchors(dest)):
                faults.append(f'{where}: names no heading of {dest.relative_to(root)}')
    for page in pages:
        if page not in reached:
            faults.append(f'README.md: no link to {page.relative_to(root)}')
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--root', default='.', help='the repository')
    faults = check(parser.parse_args().root)
    for fault in faults:
        print(fault)
    print(f'{len(faults)} broken links' if faults else 'every link names a file and every anchor a heading')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
