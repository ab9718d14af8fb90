"""The layer check on a small tree: three libraries, low <- mid <- high."""
import json
import os
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import check_layers  # noqa: E402

TABLE = """\
| Library | Folder | May use |
|---|---|---|
| `low` | `lib/low` | |
| `mid` | `lib/mid` | `low` |
| `high` | `lib/high` | `mid` |
| `nested` | `lib/high/nested` | `high` |
"""


class LayerTree:
    def __init__(self, root):
        self.root = root
        self.commands = []
        self.targets = {}
        self.table = TABLE
        self.class_list = ''

    def write(self, rel, text=''):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(textwrap.dedent(text))
        return path

    def library(self, name, folder, links=()):
        self.targets[name] = (os.path.join(self.root, folder), list(links))
        self.write(f'{folder}/include/{name}/{name.capitalize()}.h', '#pragma once\n')

    def source(self, target, rel, text, include_libs):
        self.write(rel, text)
        flags = ' '.join(f'-I{self.root}/{folder}/include' for folder in include_libs)
        self.commands.append({
            'directory': os.path.join(self.root, 'build'),
            'command': f'c++ {flags} -o lib/CMakeFiles/{target}.dir/x.o -c {self.root}/{rel}',
            'file': os.path.join(self.root, rel),
        })

    def run(self):
        table = self.write('docs/layers.md', self.table)
        commands = self.write('build/compile_commands.json', json.dumps(self.commands))
        lines = ''.join(f'{n}\t{d}\t{";".join(l)}\n' for n, (d, l) in self.targets.items())
        targets = self.write('build/layer_targets.txt', lines)
        class_list = self.write('tools/format_class_names.txt', self.class_list)
        return check_layers.check(table, commands, targets, self.root, class_list)


class LayerCheckTest(unittest.TestCase):
    def setUp(self):
        self.tree = self.make_tree()

    def make_tree(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        t = LayerTree(tmp.name)
        t.library('low', 'lib/low')
        t.library('mid', 'lib/mid', ['low', 'PkgConfig::X'])
        t.library('high', 'lib/high', ['$<LINK_ONLY:mid>'])
        t.library('nested', 'lib/high/nested', ['high'])
        t.source('low', 'lib/low/src/Low.cpp', '#include "low/Low.h"\n#include <vector>\n', ['lib/low'])
        t.source('mid', 'lib/mid/src/Mid.cpp', '#include "mid/Mid.h"\n#include "low/Low.h"\n',
                 ['lib/mid', 'lib/low'])
        # high reaches low through mid: allowed.
        t.source('high', 'lib/high/src/High.cpp', '#include "low/Low.h"\n  #  include <mid/Mid.h>\n',
                 ['lib/high', 'lib/mid', 'lib/low'])
        t.source('nested', 'lib/high/nested/src/Nested.cpp', '#include "high/High.h"\n',
                 ['lib/high/nested', 'lib/high', 'lib/mid', 'lib/low'])
        return t

    def test_a_tree_that_keeps_the_table_passes(self):
        self.assertEqual(self.tree.run(), [])

    def test_an_include_up_a_layer_fails_in_sources_and_headers(self):
        cases = [
            ('lib/low/src/Low.cpp', '#include "low/Low.h"\n#include "mid/Mid.h"\n', 'low', 'mid', 2),
            ('lib/mid/include/mid/Mid.h', '#pragma once\n#include "high/High.h"\n', 'mid', 'high', 2),
            ('lib/high/src/High.cpp', '#include "nested/Nested.h"\n', 'high', 'nested', 1),
        ]
        for rel, text, lib, dep, line in cases:
            with self.subTest(rel=rel):
                t = self.make_tree()
                t.write(rel, text)
                # every library sees every include folder, so only the table can object
                for c in t.commands:
                    c['command'] = c['command'].replace(
                        ' -o', ' ' + ' '.join(f'-I{t.root}/{f}/include' for f in
                                              ('lib/low', 'lib/mid', 'lib/high', 'lib/high/nested')) + ' -o', 1)
                errors = t.run()
                self.assertEqual(len(errors), 1, errors)
                self.assertIn(f'{rel}:{line}: {lib} includes', errors[0])
                self.assertIn(f'of {dep}, which it may not use', errors[0])

    def test_the_sources_of_a_batch_are_checked_as_the_library_s(self):
        t = self.make_tree()
        mid = t.commands[1]
        t.write('lib/mid/src/Other.cpp', '#include "high/High.h"\n')
        t.write('lib/mid/src/More.cpp', '#include "low/Low.h"\n')
        batch = t.write('build/lib/mid.unity/unity_0.cpp',
                        '#include "../../../lib/mid/src/Mid.cpp"\n#include "../../../lib/mid/src/Other.cpp"\n'
                        '#include "../../../lib/mid/src/More.cpp"\n')
        mid['command'] = mid['command'].replace(mid['file'], batch).replace(
            ' -o', f' -I{t.root}/lib/high/include -o', 1)
        mid['file'] = batch
        self.assertEqual(t.run(), ['include: lib/mid/src/Other.cpp:1: mid includes "high/High.h" of high, '
                                   'which it may not use'])
        # a batch of another library that takes in a source of mid's folder
        t.write('lib/mid/src/Other.cpp', '\n')
        t.source('high', 'build/lib/high.unity/unity_0.cpp',
                 '#include "../../../lib/high/src/High.cpp"\n#include "../../../lib/mid/src/More.cpp"\n', [])
        self.assertEqual(t.run(), ['folder: lib/mid/src is compiled into high, mid'])

    def test_a_header_only_library_is_checked_too(self):
        t = self.tree
        t.table = TABLE + '| `records` | `lib/records` | |\n'
        t.targets['records'] = (f'{t.root}/lib/records', [])
        t.write('lib/records/include/records/Records.h', '#pragma once\n#include "low/Low.h"\n')
        self.assertEqual(t.run(), ['include: lib/records/include/records/Records.h:2: records includes '
                                   '"low/Low.h" of low, which it may not use'])

    def test_a_link_up_a_layer_fails(self):
        self.tree.targets['low'] = (self.tree.targets['low'][0], ['$<$<CONFIG:Debug>:high>'])
        self.assertEqual(self.tree.run(), ['link: low links high, which it may not use'])

    def test_one_folder_in_two_libraries_fails(self):
        self.tree.source('high', 'lib/mid/src/Extra.cpp', '\n', ['lib/mid'])
        errors = self.tree.run()
        self.assertEqual(len(errors), 1, errors)
        self.assertEqual(errors[0], 'folder: lib/mid/src is compiled into high, mid')

    def test_probe_libraries_of_a_test_folder_may_share_it(self):
        t = self.tree
        for probe in ('probe_a', 'probe_b'):
            t.targets[probe] = (f'{t.root}/lib/mid/tests', [])
            t.source(probe, 'lib/mid/tests/Probe.cpp', '\n', [])
        self.assertEqual(t.run(), [])

    def test_libraries_sharing_an_include_folder_fail(self):
        cases = [
            ('lib/mid/include/low/Extra.h', 'include/low/', 'low, mid'),
            ('lib/mid/include/low/deeper/Extra.h', 'include/low/', 'low, mid'),
            ('lib/high/include/Loose.h', 'include/', 'high, low, mid, nested'),
            ('lib/mid/include/mid.h', None, None),   # an umbrella header beside its folder
            ('lib/high/nested/include/nested/deeper/Extra.h', None, None),
        ]
        for rel, under, names in cases:
            with self.subTest(rel=rel):
                t = self.make_tree()
                t.write(rel, '#pragma once\n')
                expected = [f'prefix: headers under {under} come from {names}'] if under else []
                self.assertEqual(t.run(), expected)

    def test_only_the_reviewed_libraries_may_share_an_include_folder(self):
        t = self.tree
        t.table = TABLE + '\n| Include folder | Libraries |\n|---|---|\n| `low/` | `low`, `mid` |\n'
        t.write('lib/mid/include/low/Extra.h', '#pragma once\n')
        self.assertEqual(t.run(), [])
        t.write('lib/high/include/low/More.h', '#pragma once\n')
        self.assertEqual(t.run(), ['prefix: headers under include/low/ come from high, low, mid'])

    def test_a_library_without_a_row_fails(self):
        t = self.tree
        t.targets['wrapper'] = (f'{t.root}/lib/mid', ['mid'])
        t.source('extra', 'lib/extra/src/Extra.cpp', '\n', [])
        t.targets['extra'] = (f'{t.root}/lib/extra', [])
        self.assertEqual(t.run(), ['table: library extra (lib/extra) has no row',
                                   'table: library wrapper (lib/mid) has no row'])
        t.table = TABLE.replace('| `mid` |', '| `mid`, `wrapper` |')
        self.assertEqual(t.run(), ['table: library extra (lib/extra) has no row'])

    def test_a_header_only_testing_library_needs_no_row(self):
        t = self.tree
        t.write('lib/low/testing/include/low_testing/LowFixture.h', '#pragma once\n')
        t.targets['low_testing'] = (f'{t.root}/lib/low', ['low'])
        self.assertEqual(t.run(), [])
        t.targets['low_helpers'] = (f'{t.root}/lib/low', ['low'])
        self.assertEqual(t.run(), ['table: library low_helpers (lib/low) has no row'])

    def test_an_include_of_another_library_s_tests_fails(self):
        fixture = 'lib/low/tests/LowFixture.h'
        own = '#include "MidFixture.h"\n#include "low_testing/LowFixture.h"\n'
        cases = [
            # (test source, its include folders, headers it reaches: {path: text}, expected error)
            ('#include "../../low/tests/LowFixture.h"\n', [], {},
             'lib/mid/tests/MidTests.cpp:1: includes "../../low/tests/LowFixture.h"'),
            (own + '#include "LowFixture.h"\n', ['lib/low/tests'], {},
             'lib/mid/tests/MidTests.cpp:3: includes "LowFixture.h"'),
            (own, [], {'lib/mid/tests/MidFixture.h': '#pragma once\n\n#include "../../low/tests/LowFixture.h"\n'},
             'lib/mid/tests/MidFixture.h:3: includes "../../low/tests/LowFixture.h"'),
            (own, [], {}, None),
        ]
        for text, dirs, headers, error in cases:
            with self.subTest(error=error):
                t = self.make_tree()
                t.write(fixture, '#pragma once\n')
                t.write('lib/low/testing/include/low_testing/LowFixture.h', '#pragma once\n')
                t.write('lib/mid/tests/MidFixture.h', '#pragma once\n')
                for rel, header in headers.items():
                    t.write(rel, header)
                t.source('mid_tests', 'lib/mid/tests/MidTests.cpp', text, ['lib/mid', 'lib/low'])
                extra = ' '.join(f'-I{t.root}/{d}' for d in dirs + ['lib/low/testing/include'])
                t.commands[-1]['command'] = t.commands[-1]['command'].replace(' -o', f' {extra} -o', 1)
                errors = t.run()
                if error is None:
                    self.assertEqual(errors, [])
                else:
                    self.assertEqual(errors, [f'test support: {error} from the tests folder of low; '
                                              'link its *_testing library'])

    def test_a_program_that_compiles_another_library_s_tests_fails(self):
        error = ('test support: mid_tests compiles sources of the tests folders of low (lib/low/tests/LowSupport.cpp) '
                 'and mid (lib/mid/tests/MidTests.cpp); link a *_testing library')
        cases = [
            # (the program's other compiled file, expected errors)
            ('lib/low/tests/LowSupport.cpp', [error]),
            ('build/lib/mid/tests/mid_tests.unity/unity_0.cpp', [error]),
            ('lib/low/testing/src/LowSupport.cpp', []),
            ('lib/mid/tests/MidSupport.cpp', []),
            ('build/lib/mid/tests/mid_tests.paths.cpp', []),
        ]
        for other, errors in cases:
            with self.subTest(other=other):
                t = self.make_tree()
                t.write('lib/low/tests/LowSupport.cpp', '')
                t.source('mid_tests', 'lib/mid/tests/MidTests.cpp', '', ['lib/mid'])
                text = '#include "../../../../../lib/low/tests/LowSupport.cpp"\n' if 'unity' in other else ''
                t.source('mid_tests', other, text, ['lib/mid'])
                self.assertEqual(t.run(), errors)

    def test_faults_in_the_table_are_reported(self):
        self.tree.table = TABLE + '| `odd` | `lib/odd` | `missing` |\n'
        self.assertEqual(self.tree.run(), ['layer table: odd may use missing, which has no row',
                                           'layer table: odd is no library of the build'])
        self.tree.table = TABLE.replace('| `low` | `lib/low` | |', '| `low` | `lib/low` | `high` |')
        with self.assertRaises(SystemExit):
            self.tree.run()

    def test_a_row_before_a_library_it_may_use_fails(self):
        t = self.tree
        t.table = TABLE.replace('| `mid` | `lib/mid` | `low` |\n', '').replace(
            '| `nested` |', '| `mid` | `lib/mid` | `low` |\n| `nested` |')
        self.assertEqual(t.run(), ['layer table: high is listed before mid, which it may use'])

    def test_a_library_defined_outside_its_folder_fails(self):
        t = self.tree
        t.targets['nested'] = (f'{t.root}/lib/high', ['high'])
        self.assertEqual(t.run(), ['folder: nested is defined in lib/high, not in its folder lib/high/nested'])
        # a wrapper of the row defined in a folder inside the library's passes
        t.targets['nested'] = (f'{t.root}/lib/high/nested', ['high'])
        t.targets['nested_static'] = (f'{t.root}/lib/high/nested/static', ['nested'])
        t.table = TABLE.replace('| `nested` |', '| `nested`, `nested_static` |')
        self.assertEqual(t.run(), [])

    def test_a_library_folder_inside_one_it_does_not_use_fails(self):
        t = self.tree
        t.library('side', 'lib/high/side', ['low'])
        t.library('inner', 'lib/high/inner', ['side'])
        t.table = TABLE + '| `side` | `lib/high/side` | `low` |\n| `inner` | `lib/high/inner` | `side` |\n'
        self.assertEqual(t.run(), ['folder: lib/high/side (side) lies in lib/high but does not use high',
                                   'folder: lib/high/inner (inner) lies in lib/high but does not use high'])
        # using the outer library through another one is enough
        t.targets['side'] = (f'{t.root}/lib/high/side', ['nested'])
        t.table = TABLE + '| `side` | `lib/high/side` | `nested` |\n| `inner` | `lib/high/inner` | `side` |\n'
        self.assertEqual(t.run(), [])
        # a wrapper in the outer row counts as the outer library; a row of two names fails once
        t = self.make_tree()
        t.targets['high_static'] = (f'{t.root}/lib/high', ['high'])
        t.targets['side'] = (f'{t.root}/lib/high/side', ['high_static'])
        t.targets['side_static'] = (f'{t.root}/lib/high/side', ['side'])
        t.table = TABLE.replace('| `high` |', '| `high`, `high_static` |') + \
            '| `side`, `side_static` | `lib/high/side` | `high_static` |\n'
        self.assertEqual(t.run(), [])
        t.targets['side'] = (f'{t.root}/lib/high/side', ['mid'])
        t.table = t.table.replace('| `lib/high/side` | `high_static` |', '| `lib/high/side` | `mid` |')
        self.assertEqual(t.run(), ['folder: lib/high/side (side) lies in lib/high but does not use high'])

    def test_a_cycle_between_folders_fails(self):
        # low and high in one folder, mid in another: each folder uses the other
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        t = LayerTree(tmp.name)
        folders = {'low': 'grp/a/low', 'mid': 'grp/b/mid', 'high': 'grp/a/high'}
        t.table = ('| Library | Folder | May use |\n|---|---|---|\n| `low` | `grp/a/low` | |\n'
                   '| `mid` | `grp/b/mid` | `low` |\n| `high` | `grp/a/high` | `mid` |\n')
        for name, links in (('low', []), ('mid', ['low']), ('high', ['mid'])):
            t.library(name, folders[name], links)
        t.source('high', 'grp/a/high/src/High.cpp', '#include "low/Low.h"\n',
                 ['grp/a/high', 'grp/b/mid', 'grp/a/low'])
        self.assertEqual(t.run(), ['folder cycle: grp/a -> grp/b -> grp/a (high uses mid, mid uses low)'])
        # the same libraries with mid in the folder of the others: no cycle
        t.table = t.table.replace('grp/b/mid', 'grp/a/mid')
        t.library('mid', 'grp/a/mid', ['low'])
        self.assertEqual(t.run(), [])
        # a cycle one level down
        t.table = t.table.replace('grp/a/low', 'grp/a/x/low').replace('grp/a/high', 'grp/a/y/high').replace(
            '| `high` | `grp/a/y/high` | `mid` |', '| `high` | `grp/a/y/high` | `low` |\n| `top` | `grp/a/x/top` | `high` |')
        for name, folder, links in (('low', 'grp/a/x/low', []), ('high', 'grp/a/y/high', ['low']),
                                    ('top', 'grp/a/x/top', ['high'])):
            t.library(name, folder, links)
        t.commands = []
        t.source('top', 'grp/a/x/top/src/Top.cpp', '#include "high/High.h"\n', ['grp/a/y/high'])
        self.assertEqual(t.run(), ['folder cycle: grp/a/x -> grp/a/y -> grp/a/x (top uses high, high uses low)'])

    def test_the_command_line_exit_status(self):
        t = self.tree
        t.write('lib/low/src/Low.cpp', '#include "high/High.h"\n')
        t.commands[0]['command'] = t.commands[0]['command'].replace(' -o', f' -I{t.root}/lib/high/include -o')
        t.run()
        args = ['--table', f'{t.root}/docs/layers.md',
                '--compile-commands', f'{t.root}/build/compile_commands.json',
                '--targets', f'{t.root}/build/layer_targets.txt', '--root', t.root]
        self.assertEqual(check_layers.main(args), 1)
        t.write('lib/low/src/Low.cpp', '#include "low/Low.h"\n')
        self.assertEqual(check_layers.main(args), 0)


    def test_a_class_name_string_up_a_layer_fails_unless_the_format_lists_it(self):
        t = self.tree
        t.write('lib/high/src/Thing.cpp', 'BRISKO_IMPLEMENT_CLASS(CHighThing, CBaseClass, false)\n')
        t.write('lib/low/include/low/Low.h', '#pragma once\nclass CLowThing {\n  BRISKO_REFLECTED_CLASS(CLowThing, CBaseClass)\n};\n')
        # naming a class of a library below, in comments, tests or its own library is fine
        t.write('lib/mid/src/Mid.cpp', '#include "mid/Mid.h"\nauto* a = IsKindOf("CLowThing");  // not "CHighThing"\n'
                                       '/* "CHighThing" */\n')
        t.write('lib/low/tests/LowTest.cpp', 'auto* b = FindSingleton("CHighThing");\n')
        t.write('lib/high/src/High.cpp', 'auto* c = FindSingleton("CHighThing");\n')
        t.write('lib/low/src/Quote.cpp', "char q = '\"'; // \"CHighThing\"\nconst char* s = \"a\\\"CHighThing\";\n")
        self.assertEqual(t.run(), [])
        t.write('lib/mid/include/mid/Mid.h', '#pragma once\n\nconst char* kName = "CHighThing";\n')
        t.write('lib/low/src/Other.cpp', 'bool b = name == "CLowThing" || name == "CHighThing";\n')
        self.assertEqual(t.run(), [
            'class name: lib/low/src/Other.cpp:1: low names "CHighThing" of high, which it may not use',
            'class name: lib/mid/include/mid/Mid.h:3: mid names "CHighThing" of high, which it may not use'])
        t.class_list = '# library  class  format\nmid CHighThing  property type of CMid.Thing\n'
        self.assertEqual(t.run(), [
            'class name: lib/low/src/Other.cpp:1: low names "CHighThing" of high, which it may not use'])
        # a listed name hides no other use of it: each use needs its place in the entry
        t.write('lib/mid/src/Make.cpp', 'auto* d = CreateObject("CHighThing");\n')
        self.assertEqual(t.run(), [
            'class name: lib/low/src/Other.cpp:1: low names "CHighThing" of high, which it may not use',
            'class name: mid names "CHighThing" 2 times, the list gives 1 place(s): '
            'lib/mid/include/mid/Mid.h:3, lib/mid/src/Make.cpp:1'])
        t.class_list = 'mid CHighThing  property type of CMid.Thing, CMid.Other\n'
        self.assertEqual(t.run(), [
            'class name: lib/low/src/Other.cpp:1: low names "CHighThing" of high, which it may not use'])
        t.write('lib/mid/src/Make.cpp', '\n')
        # an entry without its reason is refused, one that nothing needs fails
        t.class_list = 'mid CHighThing\n'
        with self.assertRaises(SystemExit):
            t.run()
        t.write('lib/low/src/Other.cpp', '\n')
        t.class_list = 'mid CHighThing  property type\nhigh CHighThing  its own\n'
        self.assertEqual(t.run(), ['class name list: high CHighThing is listed but names no class it may not use'])


if __name__ == '__main__':
    unittest.main()
