#!/usr/bin/env python3
"""The link check on small repositories made here: each fault it must find, and none in good links."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
import check_links  # noqa: E402

GOOD_README = '''# Project

<img src="docs/pictures/a.png" width="400" alt="a">

- [Playing](docs/playing.md): how to play, [its keys](docs/playing.md#which-keys-do-what).
- [Layers](docs/layers.md), the [scripts](scripts/) and [a site](https://example.org/x).

    [not a link](nowhere.md) in a code block, and `[nor](this.md)` in a code span
'''
GOOD_PLAYING = '''# Playing

## Which keys do what?

Back to the [README](../README.md#project); [the same page](#which-keys-do-what).
'''


class LinkCheck(unittest.TestCase):
    def repo(self, files):
        top = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(lambda: __import__('shutil').rmtree(top))
        root = top / 'repo'
        (top / 'outside.md').write_text('# Outside\n')
        base = {'README.md': GOOD_README, 'docs/playing.md': GOOD_PLAYING, 'docs/layers.md': '# Layers\n',
                'docs/pictures/a.png': 'png', 'scripts/run': 'x'}
        base.update(files)
        for name, text in base.items():
            if text is None:
                continue
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        return check_links.check(root)

    def test_good_links_pass(self):
        self.assertEqual(self.repo({}), [])

    def test_each_fault_is_found(self):
        cases = [
            ('a link to no file', {'docs/playing.md': GOOD_PLAYING + '[gone](gone.md)\n'}, 'gone.md: names no file'),
            ('a link whose text runs over two lines', {'docs/playing.md': GOOD_PLAYING + 'see [the\nother](other.md)\n'},
             'docs/playing.md:6: other.md: names no file'),
            ('a picture that is no file', {'docs/pictures/a.png': None}, 'docs/pictures/a.png: names no file'),
            ('a Markdown picture that is no file', {'docs/layers.md': '# Layers\n![x](pictures/b.png)\n'},
             'pictures/b.png: names no file'),
            ('an anchor that names no heading',
             {'README.md': GOOD_README.replace('#which-keys-do-what', '#which-keys')},
             'docs/playing.md#which-keys: names no heading'),
            ('an anchor in its own page', {'docs/playing.md': GOOD_PLAYING.replace('(#which', '(#what')},
             '#what-keys-do-what: names no heading'),
            ('a page of docs/ the README does not link', {'docs/editors.md': '# Editors\n'},
             'no link to docs/editors.md'),
            ('a link out of the repository', {'docs/layers.md': '# Layers\n[up](../../outside.md)\n'},
             '../../outside.md: lies outside the repository'),
        ]
        for what, files, fault in cases:
            with self.subTest(what):
                faults = self.repo(files)
                self.assertTrue(any(fault in f for f in faults), f'{what}: {faults}')


if __name__ == '__main__':
    unittest.main()
