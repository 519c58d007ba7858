#!/usr/bin/env python3
"""Write a DNA file's values into src/eval/parameters.cpp as the built-in ones.

    dna_to_source.py FILE.dna [src/eval/parameters.cpp]

The tables in parameters.cpp stand in the DNA file's order, one definition
each (`INT name[...] = { ... };` or `INT name = value;`). Every integer of an
initializer is replaced, in order, by the file's value; comments, line breaks
and spacing stay as they are, so the source keeps its layout. Nothing is
written unless every table's count matches the file's line; the new source
goes to a temporary file beside the old one and is renamed into place.
"""
import os
import re
import sys
import tempfile

DEFINITION = re.compile(r"^INT\s+(g_i\w+)((?:\[[^\]]*\])*)\s*=\s*", re.M)
NUMBER = re.compile(r"-?\d+")


def read_dna(path):
    tables = []
    with open(path, encoding="ascii") as f:
        for line in f:
            text = line.split("#", 1)[0].strip()
            if not text or text.startswith("option"):
                continue
            try:
                tables.append([int(v) for v in text.split(",")])
            except ValueError:
                sys.exit(f"{path}: not a list of numbers: {text[:60]}")
    return tables


def initializer_end(src, start, braced):
    """Index just past the initializer that begins at start."""
    if not braced:
        end = src.index(";", start)
        return end
    depth = 0
    i = start
    while i < len(src):
        c = src[i]
        if src.startswith("//", i):
            i = src.index("\n", i)
            continue
        if src.startswith("/*", i):
            i = src.index("*/", i) + 2
            continue
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    raise ValueError("unterminated initializer")


def replace_numbers(body, values, name):
    """body with its integers (outside comments) replaced by values."""
    out = []
    taken = 0
    i = 0
    while i < len(body):
        if body.startswith("//", i):
            j = body.find("\n", i)
            j = len(body) if j < 0 else j
            out.append(body[i:j])
            i = j
            continue
        if body.startswith("/*", i):
            j = body.index("*/", i) + 2
            out.append(body[i:j])
            i = j
            continue
        m = NUMBER.match(body, i)
        if m and (i == 0 or not (body[i - 1].isalnum() or body[i - 1] == "_")):
            if taken == len(values):
                sys.exit(f"{name}: the source has more values than the file ({len(values)})")
            out.append(str(values[taken]))
            taken += 1
            i = m.end()
            continue
        if body[i].isalpha() or body[i] == "_":
            sys.exit(f"{name}: a name in the initializer; only numbers can be replaced")
        out.append(body[i])
        i += 1
    if taken != len(values):
        sys.exit(f"{name}: the source has {taken} values, the file {len(values)}")
    return "".join(out)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    dna = read_dna(sys.argv[1])
    target = sys.argv[2] if len(sys.argv) == 3 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "eval", "parameters.cpp")
    with open(target, encoding="utf-8") as f:
        src = f.read()
    definitions = list(DEFINITION.finditer(src))
    if len(definitions) != len(dna):
        sys.exit(f"{target} defines {len(definitions)} tables, the file has {len(dna)}")
    pieces = []
    last = 0
    for m, values in zip(definitions, dna):
        start = m.end()
        braced = src[start] == "{"
        end = initializer_end(src, start, braced)
        pieces.append(src[last:start])
        pieces.append(replace_numbers(src[start:end], values, m.group(1)))
        last = end
    pieces.append(src[last:])
    text = "".join(pieces)
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(os.path.abspath(target)), prefix=".parameters.")
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(tmp, target)
    except BaseException:
        os.unlink(tmp)
        raise
    print(f"{target}: {len(dna)} tables, {sum(map(len, dna))} values written")


if __name__ == "__main__":
    main()
