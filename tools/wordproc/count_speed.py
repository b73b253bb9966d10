#!/usr/bin/env python3
"""Counting speed of count-docs against an earlier build, as the goals are set.

    count_speed.py NEW_COUNT_DOCS OLD_COUNT_DOCS [FOLDER] [--rounds N] [--cpu C] [--instructions]

FOLDER: a folder of real documents (default /work/shared/corpus/word-dev).
The documents are grouped by the pages NEW lays them out on: one page, two
to four pages, and all. For each group both programs run over the group's
files as one process each, pinned to one core (`taskset -c C`, default 7),
alternating which goes first, ROUNDS times (default 5). Per run it takes:

  - processor time: user + system time of the whole process and every
    process it started (the readers), from the kernel's accounting of ended
    children (getrusage), so a busy machine does not change it much;
  - count-docs' own figure: the documents a second it prints (wall clock
    from its first document to its last, start-up left out);
  - the wall clock of the whole process.

The medians of each are printed, and the ratio OLD / NEW of the processor
time (the figure the goals are checked by). Each program's start-up (the
process run with no documents) is measured the same way, and the ratio of
the processor time beyond it is printed too: what the documents themselves
cost, which the start-up of a loaded machine does not blur. Then a plain read loop over all
the files: `NEW --read-only FILES` reads each document into its model and
counts nothing; the whole counting process is compared with it (processor
time of both whole processes).

--instructions adds the instructions each whole process runs (valgrind
callgrind, children traced, summed over every process), a figure no load
changes. The load average is printed before and after.

Each program keeps its font measures in a folder of its own for the whole
run (count-docs --font-cache FOLDER), filled by one run over all the files
before anything is timed: two builds may keep their caches in different
forms, and sharing one would time each rebuilding the other's. A program too
old to keep a font cache is run as it is. Where a program's documents take
no measurable processor time beyond its start-up (less than a tenth of the
start-up, which varies by that much), the ratio beyond start-up is not given.
"""
import json
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

# Processor time below which a difference of two medians is the clock's and
# the machine's noise rather than a figure to divide by; beyond start-up, a
# tenth of the start-up itself, which varies by that much from run to run.
NOISE_SECONDS = 0.001
STARTUP_SPREAD = 0.1


def usage():
    print(__doc__)
    sys.exit(2)


def keeps_font_cache(binary):
    """Whether `binary` takes --font-cache (builds before the font cache had none to share)."""
    with open(binary, 'rb') as f:
        return b'--font-cache' in f.read()


def beyond_startup(processor_old, startup_old, processor_new, startup_new):
    """OLD / NEW of the processor time beyond each program's start-up, as text."""
    old_beyond, new_beyond = processor_old - startup_old, processor_new - startup_new
    if (old_beyond < max(NOISE_SECONDS, STARTUP_SPREAD * startup_old)
            or new_beyond < max(NOISE_SECONDS, STARTUP_SPREAD * startup_new)):
        return 'beyond start-up not measurable (old %.3f s, new %.3f s beyond it)' % (old_beyond, new_beyond)
    return 'beyond start-up %.2fx' % (old_beyond / new_beyond)


def main(argv):
    args = list(argv)
    rounds, cpu, instructions = 5, '7', False
    rest = []
    i = 0
    while i < len(args):
        a = args[i]
        if a == '--rounds':
            rounds = int(args[i + 1])
            i += 2
        elif a == '--cpu':
            cpu = args[i + 1]
            i += 2
        elif a == '--instructions':
            instructions = True
            i += 1
        else:
            rest.append(a)
            i += 1
    if len(rest) < 2:
        usage()
    new, old = rest[0], rest[1]
    folder = rest[2] if len(rest) > 2 else '/work/shared/corpus/word-dev'
    files = sorted(os.path.join(folder, f) for f in os.listdir(folder)
                   if f.lower().endswith(('.doc', '.wpd', '.wp', '.wp5', '.wp6')))
    if not files:
        print('no documents in', folder)
        sys.exit(1)
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    with tempfile.TemporaryDirectory(prefix='count-speed-') as caches:
        own = {}
        for label, binary in (('new', new), ('old', old)):
            cache = os.path.join(caches, label)
            os.mkdir(cache)
            own[binary] = ['--font-cache', cache] if keeps_font_cache(binary) else []
        measure(new, old, files, folder, rounds, cpu, instructions, env, own)


def measure(new, old, files, folder, rounds, cpu, instructions, env, own):
    def run(binary, paths, extra=()):
        """One whole process: (processor seconds, wall seconds, own docs/s, stdout)."""
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.monotonic()
        out = subprocess.run(['taskset', '-c', cpu, binary, *own[binary], *extra, *paths], capture_output=True,
                             text=True, env=env).stdout
        wall = time.monotonic() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        processor = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        rate = None
        last = out.strip().splitlines()[-1] if out.strip() else ''
        if 'docs/s' in last:
            rate = float(last.split('(')[1].split()[0])
        return processor, wall, rate, out

    def instructions_of(binary, paths, extra=()):
        err = subprocess.run(['valgrind', '--tool=callgrind', '--trace-children=yes',
                              '--callgrind-out-file=/dev/null', binary, *own[binary], *extra, *paths],
                             capture_output=True, text=True, env=env).stderr
        return sum(int(line.split(':')[-1].replace(',', '')) for line in err.splitlines() if 'Collected :' in line)

    # Each program's own cache filled with every font the files use, before anything is timed.
    run(old, files)
    pages = {}
    for line in run(new, files)[3].splitlines():
        if line.startswith('{'):
            r = json.loads(line)
            if r.get('ok'):
                pages[r['file']] = r['pages']
    groups = [('one page', [f for f in files if pages.get(f) == 1]),
              ('two to four pages', [f for f in files if 2 <= pages.get(f, 0) <= 4]),
              ('all', files)]

    print('%d documents in %s; %d rounds on core %s, alternating; load average %.2f %.2f %.2f'
          % (len(files), folder, rounds, cpu, *os.getloadavg()))
    median = statistics.median
    startup = {new: [], old: []}
    for r in range(rounds):
        for binary in ((old, new) if r % 2 == 0 else (new, old)):
            startup[binary].append(run(binary, [])[0])
    startup = {b: median(t) for b, t in startup.items()}
    print('start-up (no documents): old %.3f s processor, new %.3f s' % (startup[old], startup[new]))
    for name, group in groups:
        if not group:
            continue
        figures = {new: [], old: []}
        for r in range(rounds):
            order = (old, new) if r % 2 == 0 else (new, old)
            for binary in order:
                figures[binary].append(run(binary, group)[:3])
        line = '%-18s %3d docs:' % (name, len(group))
        for label, binary in (('old', old), ('new', new)):
            p = median(f[0] for f in figures[binary])
            w = median(f[1] for f in figures[binary])
            rates = [f[2] for f in figures[binary] if f[2]]
            line += '  %s %.3f s processor (%.1f docs/s), %.3f s wall, own figure %.1f docs/s;' % (
                label, p, len(group) / max(NOISE_SECONDS, p), w, median(rates) if rates else 0)
        po, pn = median(f[0] for f in figures[old]), median(f[0] for f in figures[new])
        print(line + '  new %.2fx old; %s' % (po / max(NOISE_SECONDS, pn),
                                             beyond_startup(po, startup[old], pn, startup[new])))
        if instructions:
            io, inew = instructions_of(old, group), instructions_of(new, group)
            print('%-18s instructions: old %d, new %d (new %.2fx fewer)' % ('', io, inew, io / max(1, inew)))

    whole = [run(new, files)[0] for _ in range(rounds)]
    read = [run(new, files, ['--read-only'])[0] for _ in range(rounds)]
    print('whole count-docs process over all %d: %.3f s processor; plain read loop (count-docs --read-only, whole '
          'process): %.3f s; counting %.2fx the read loop' % (len(files), median(whole), median(read),
                                                              median(whole) / max(NOISE_SECONDS, median(read))))
    if instructions:
        iw, ir = instructions_of(new, files), instructions_of(new, files, ['--read-only'])
        print('instructions: whole %d, read loop %d (%.2fx)' % (iw, ir, iw / max(1, ir)))
    print('load average after: %.2f %.2f %.2f' % os.getloadavg())


if __name__ == '__main__':
    main(sys.argv[1:])
