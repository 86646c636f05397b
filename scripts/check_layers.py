#!/usr/bin/env python3
"""Fails when a file or a build target depends on a layer above its own.

The layers, lowest first, are the table "Layers" of README.md; a folder may
use its own layer and every layer below it. The check reads the includes of
every C and C++ source and header, quoted or in angle brackets, written from
the tree's top or relative to the including file ("../"), and the libraries
that each target defined in a layer links. Tests, benchmarks and fuzz targets
stand outside the layers."""
import os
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
SOURCES = {".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
TARGET = re.compile(r"\b(?:qt_)?add_(?:library|executable)\s*\(\s*([\w.+-]+)", re.IGNORECASE)
LINK = re.compile(r"\btarget_link_libraries\s*\(([^)]*)\)", re.IGNORECASE)
# A target's name, namespaced ones whole; variables are not followed.
WORD = re.compile(r"[\w.+-]+(?:::[\w.+-]+)*")
VARIABLE = re.compile(r"\$\{[^}]*\}")


def layer_of(parts):
    """The layer folder a path inside the tree belongs to, or None."""
    return parts[0] if parts and parts[0] in RANK else None


def included_folder(root, path, quote, name):
    """The top folder of the tree that an include names.

    A quoted include is looked for beside the including file first, as the
    compiler does; one that starts with "." is only ever relative to it."""
    if quote == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
        if name.startswith(".") or os.path.isfile(beside):
            return layer_of(pathlib.Path(os.path.relpath(beside, root)).parts)
    return layer_of(pathlib.PurePosixPath(name).parts)


def layer_files(root, suffixes, names=()):
    for folder in sorted(RANK):
        for path in sorted((root / folder).rglob("*")):
            if path.is_file() and (path.suffix in suffixes or path.name in names):
                yield path, folder


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def include_faults(root):
    for path, top in layer_files(root, SOURCES):
        lines = path.read_text(errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            used = included_folder(root, path, match.group(1), match.group(2))
            if used and RANK[used] > RANK[top]:
                yield f"{path.relative_to(root)}:{number}: {top} includes {used}"


def cmake_texts(root):
    for path, top in layer_files(root, {".cmake"}, {"CMakeLists.txt"}):
        text = re.sub(r"#[^\n]*", "", path.read_text(errors="replace"))
        yield path, top, VARIABLE.sub(" ", text)


def link_faults(root):
    # A target belongs to the layer of the folder that defines it, wherever it
    # is linked from.
    owner = {}
    for _, top, text in cmake_texts(root):
        for match in TARGET.finditer(text):
            owner.setdefault(match.group(1), top)
    for path, top, text in cmake_texts(root):
        for match in LINK.finditer(text):
            words = WORD.findall(match.group(1))
            if not words:
                continue
            user = owner.get(words[0], top)
            for word in words[1:]:
                used = owner.get(word)
                if used and RANK[used] > RANK[user]:
                    number = line_of(text, match.start())
                    yield f"{path.relative_to(root)}:{number}: {words[0]} ({user}) links {word} ({used})"


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = list(include_faults(root)) + list(link_faults(root))
    for fault in faults:
        print(fault)
    print(f"layer check: {len(faults)} upward dependency(ies)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
