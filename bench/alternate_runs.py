#!/usr/bin/env python3
"""Times two shell commands turn and turn about and prints the median wall time
of each and their ratio.
   alternate_runs.py WHAT RUNS OURS THEIRS [REFERENCE_LABEL]"""
import statistics
import subprocess
import sys
import time

what, runs, ours, theirs = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
label = sys.argv[5] if len(sys.argv) > 5 else 'reference'


def once(cmd):
    start = time.perf_counter()
    subprocess.run(cmd, shell=True, check=True)
    return time.perf_counter() - start


once(ours)  # warm-up
once(theirs)
a, b = [], []
for _ in range(runs):
    a.append(once(ours))
    b.append(once(theirs))
ma, mb = statistics.median(a), statistics.median(b)
print(f"{what:34} ours {ma:7.3f} s   {label} {mb:7.3f} s   ratio {ma / mb:5.2f}")
