#!/usr/bin/env python3
"""Compares count-docs output with the reference figures.

    compare.py COUNT_DOCS_BINARY [reference.json] [corpus folder]

Prints, per document, the reference and our total lines and the paragraphs
that differ, then the share of equal paragraphs and of documents whose
total is within 0.5 %. Exit status 1 when the goals (99.5 % of paragraphs,
every total within 0.5 %) are missed.
"""
import json
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
binary = sys.argv[1]
ref_path = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, 'reference.json')
corpus = sys.argv[3] if len(sys.argv) > 3 else os.path.join(here, 'corpus')
reference = {r['file']: r for r in json.load(open(ref_path)) if 'error' not in r}
files = [os.path.join(corpus, f) for f in sorted(reference)]
env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
out = subprocess.run([binary] + files, capture_output=True, text=True, env=env).stdout.splitlines()
ours = {}
for line in out:
    if line.startswith('{'):
        r = json.loads(line)
        ours[os.path.basename(r['file'])] = r
paras = equal = docs = docs_ok = pages_equal = notes_ok = 0
for name, ref in sorted(reference.items()):
    mine = ours.get(name)
    if not mine or not mine.get('ok'):
        print('%-18s not read: %s' % (name, mine and mine.get('error')))
        docs += 1
        continue
    a, b = ref['paragraph_lines'], mine['paragraph_lines']
    diffs = [(i, x, y) for i, (x, y) in enumerate(zip(a, b)) if x != y]
    paras += len(a)
    equal += len(a) - len(diffs) - abs(len(a) - len(b))
    total_ref, total_us = sum(a), sum(b)
    ok = abs(total_us - total_ref) <= 0.005 * total_ref
    docs += 1
    docs_ok += ok
    pages_equal += ref.get('pages') == mine.get('pages')
    notes_ok += ref['lines_with_notes'] - ref['lines'] == mine['lines_with_notes'] - mine['lines']
    flag = '' if ok else '  TOTAL OFF'
    if len(a) != len(b):
        flag += '  paragraphs %d vs %d' % (len(a), len(b))
    print('%-18s ref %4d  us %4d  diff paras %s%s' % (name, total_ref, total_us, diffs[:6], flag))
print('paragraphs equal: %d of %d (%.2f%%); documents within 0.5%%: %d of %d'
      % (equal, paras, 100.0 * equal / max(1, paras), docs_ok, docs))
print('pages equal: %d of %d documents; note lines equal: %d of %d documents' % (pages_equal, docs, notes_ok, docs))
if len(out) and not out[-1].startswith('{'):
    print(out[-1])
sys.exit(0 if paras and equal >= 0.995 * paras and docs_ok == docs else 1)
