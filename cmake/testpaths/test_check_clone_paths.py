"""The clone-path check on hand-written compile commands."""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_clone_paths  # noqa: E402

SRC = '/clone/src'
BUILD = '/clone/src/build'


def entry(target, *options, use_arguments=False):
    args = ['c++', *options, '-o', f'{target}/CMakeFiles/{target}.dir/a.cpp.o', '-c', f'{SRC}/a.cpp']
    e = {'directory': BUILD, 'file': f'{SRC}/a.cpp'}
    if use_arguments:
        e['arguments'] = args
    else:
        e['command'] = ' '.join(args)
    return e


class CheckTest(unittest.TestCase):
    def test_definitions_with_a_path_of_the_clone_fail_others_pass(self):
        cases = [
            # (options, expected macro names reported)
            (['-DBRISKO_SOURCE_DATA_DIR=\\"/clone/src/data/\\"'], ['BRISKO_SOURCE_DATA_DIR']),
            (['-DBRISKO_PROGRAM=\\"/clone/src/build/bin/brisko\\"'], ['BRISKO_PROGRAM']),
            (['-D', 'SOURCE_ROOT=/clone/src'], ['SOURCE_ROOT']),
            (['-DNDEBUG', '-DVERSION=3', '-I/clone/src/include'], []),
            (['-DCASCADES=\\"/usr/share/opencv4/haarcascades\\"'], []),
            # another folder that only starts with the clone's name
            (['-DOTHER=\\"/clone/src2/data\\"'], []),
        ]
        for options, names in cases:
            for use_arguments in (False, True):
                with self.subTest(options=options, use_arguments=use_arguments):
                    errors = check_clone_paths.check([entry('t', *options, use_arguments=use_arguments)],
                                                     [SRC, BUILD])
                    self.assertEqual([e.split(': -D')[1].split('=')[0] for e in errors], names)

    def test_each_target_and_macro_reported_once_and_allowed_targets_skipped(self):
        define = '-DBRISKO_SOURCE_DIR=\\"/clone/src\\"'
        commands = [entry('a', define), entry('a', define), entry('b', define)]
        self.assertEqual(len(check_clone_paths.check(commands, [SRC])), 2)
        self.assertEqual(len(check_clone_paths.check(commands, [SRC], {'a'})), 1)

    def test_main_exit_status(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, 'compile_commands.json')
            for options, status in ((['-DP=\\"/clone/src/x\\"'], 1), (['-DP=1'], 0)):
                with open(path, 'w', encoding='utf-8') as f:
                    json.dump([entry('t', *options)], f)
                with self.subTest(options=options):
                    self.assertEqual(check_clone_paths.main(['--compile-commands', path, '--folder', SRC]), status)


if __name__ == '__main__':
    unittest.main()
