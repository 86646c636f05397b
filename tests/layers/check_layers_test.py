#!/usr/bin/env python3
"""The layer check on small trees: a clean one that uses every form of
dependency downward, and one tree for each form holding a single upward one."""
import pathlib
import subprocess
import sys

CHECK = sys.argv[1]
TREES = pathlib.Path(__file__).resolve().parent
CASES = [
    ("clean", []),
    ("dotdot", ["core/form1.cpp:3: core includes split"]),
    ("angle", ["platform/paths.cpp:1: platform includes core"]),
    ("hpp", ["pieces/piece_set.hpp:2: pieces includes join"]),
    ("link", ["core/CMakeLists.txt:2: vorpa_core (core) links split (split)"]),
]

failures = 0
for tree, expected in CASES:
    run = subprocess.run([sys.executable, CHECK, str(TREES / tree)], capture_output=True, text=True)
    found = run.stdout.splitlines()[:-1]
    status = 1 if expected else 0
    if found != expected or run.returncode != status:
        failures += 1
        print(f"{tree}: expected status {status} and {expected}, got status {run.returncode} and")
        print(run.stdout + run.stderr)
sys.exit(1 if failures else 0)
