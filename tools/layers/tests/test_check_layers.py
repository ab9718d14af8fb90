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

    def test_a_library_without_a_row_fails(self):
        t = self.tree
        t.targets['wrapper'] = (f'{t.root}/lib/mid', ['mid'])
        t.source('extra', 'lib/extra/src/Extra.cpp', '\n', [])
        t.targets['extra'] = (f'{t.root}/lib/extra', [])
        self.assertEqual(t.run(), ['table: library extra (lib/extra) has no row',
                                   'table: library wrapper (lib/mid) has no row'])
        t.table = TABLE.replace('| `mid` |', '| `mid`, `wrapper` |')
        self.assertEqual(t.run(), ['table: library extra (lib/extra) has no row'])

    def test_faults_in_the_table_are_reported(self):
        self.tree.table = TABLE + '| `odd` | `lib/odd` | `missing` |\n'
        self.assertEqual(self.tree.run(), ['layer table: odd may use missing, which has no row',
                                           'layer table: odd is no library of the build'])
        self.tree.table = TABLE.replace('| `low` | `lib/low` | |', '| `low` | `lib/low` | `high` |')
        with self.assertRaises(SystemExit):
            self.tree.run()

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
