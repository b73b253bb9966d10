#!/usr/bin/env python3
"""Checks of count_speed.py: each program it compares keeps its font cache
in a folder of its own, and a ratio beyond start-up is only given where both
programs spent measurable time beyond it.

    python3 tools/wordproc/test_count_speed.py
"""
import importlib.util
import json
import os
import stat
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, 'count_speed.py')

# A stand-in for count-docs: notes the font cache it was given, answers as
# count-docs does (one page for every file, usage and status 2 with none).
STUB = r'''#!/usr/bin/env python3
import json, sys
args = sys.argv[1:]
cache = None
if '--font-cache' in args:
    at = args.index('--font-cache')
    cache = args[at + 1]
    del args[at:at + 2]
files = [a for a in args if not a.startswith('--')]
with open(%(log)r, 'a') as log:
    log.write(json.dumps({'cache': cache, 'files': len(files)}) + '\n')
if not files:
    sys.stderr.write('usage: count-docs FILE...\n')
    sys.exit(2)
for f in files:
    print(json.dumps({'file': f, 'ok': True, 'pages': 1}))
print('%%d documents in 0.010 s (%%d.0 docs/s); 0.010 s of processor time' %% (len(files), len(files) * 100))
'''


def load_script():
    spec = importlib.util.spec_from_file_location('count_speed', SCRIPT)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class FontCaches(unittest.TestCase):
    def test_each_program_keeps_its_own_font_cache(self):
        with tempfile.TemporaryDirectory() as work:
            folder = os.path.join(work, 'docs')
            os.mkdir(folder)
            for name in ('a.doc', 'b.wpd'):
                open(os.path.join(folder, name), 'wb').close()
            logs = {}
            programs = {}
            for label in ('new', 'old'):
                logs[label] = os.path.join(work, label + '.log')
                programs[label] = os.path.join(work, label + '-count-docs')
                with open(programs[label], 'w') as f:
                    f.write(STUB % {'log': logs[label]})
                os.chmod(programs[label], os.stat(programs[label]).st_mode | stat.S_IEXEC)
            done = subprocess.run([sys.executable, SCRIPT, programs['new'], programs['old'], folder,
                                   '--rounds', '1', '--cpu', '0'], capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            caches = {}
            for label, log in logs.items():
                with open(log) as f:
                    caches[label] = {json.loads(line)['cache'] for line in f}
            self.assertEqual(len(caches['new']), 1, caches)
            self.assertEqual(len(caches['old']), 1, caches)
            self.assertNotIn(None, caches['new'] | caches['old'], 'a program was left on the shared cache')
            self.assertNotEqual(caches['new'], caches['old'], 'both programs were given one cache')


class BeyondStartUp(unittest.TestCase):
    def test_ratio_only_where_both_spent_time_beyond_start_up(self):
        beyond = load_script().beyond_startup
        cases = [
            # old processor, old start-up, new processor, new start-up, what is printed
            (0.30, 0.10, 0.20, 0.10, 'beyond start-up 2.00x'),
            (0.1849, 0.10, 0.025, 0.025, 'not measurable'),     # new's documents took nothing beyond start-up
            (0.10, 0.10, 0.05, 0.02, 'not measurable'),         # nor old's
            (0.30, 0.10, 0.020, 0.025, 'not measurable'),       # start-up's median above the run's
            (0.071, 0.069, 0.108, 0.053, 'not measurable'),     # old's 2 ms beyond is within its start-up's spread
            (0.154, 0.069, 0.167, 0.053, 'beyond start-up 0.75x'),
        ]
        for po, so, pn, sn, expected in cases:
            with self.subTest(po=po, so=so, pn=pn, sn=sn):
                self.assertIn(expected, beyond(po, so, pn, sn))


if __name__ == '__main__':
    unittest.main()
