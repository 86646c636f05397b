#!/usr/bin/env python3
"""Fails when a file includes a header of a layer above its own.

The layers, lowest first, are the table "Layers" of README.md; a folder may
include its own layer and every layer below it. Tests, benchmarks and fuzz
targets stand outside the layers."""
import pathlib
import re
import sys

LAYERS = [
    ("platform",),
    ("pieces", "zipcomponent"),
    ("core",),
    ("split", "join"),
    ("startup",),
    ("frontend", "progressbar", "gradientbutton"),
    ("app",),
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        top = path.relative_to(root).parts[0]
        if top not in RANK:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and RANK.get(match.group(1), -1) > RANK[top]:
                faults.append(f"{path.relative_to(root)}:{number}: {top} includes {match.group(1)}")
    for fault in faults:
        print(fault)
    print(f"layer check: {len(faults)} upward include(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
