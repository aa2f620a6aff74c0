#!/usr/bin/env python3
"""Fails on byte-offset access to an object's record or to the document header outside the document library.

An object's fields are read and written through the typed views document/ declares, and the header's through
VekHeader's named accessors; the offsets (document/VekRecords.h, `rec::`, and the header's `VekHeader::Ofs...`)
and the raw accessors (u8, i16, i32, str with a length, strEquals and their set forms) belong to document/
alone. Code above it that still uses them is listed in testing/record-access-allowlist.txt with its count
today: a file past its count fails, a file below it fails until its count is lowered to what it is, and a file
at none fails until it leaves the list. So the list only shrinks, and new code never adds offsets.

Usage: check_record_access.py <source-root>      check the tree against the list
       check_record_access.py --lower <root>     lower each ceiling to its count (never raises or adds one)
       check_record_access.py --self-test        the scan's own cases
"""
import os
import re
import sys

from source_tree import blank_comments, scan_snippet, source_files

ALLOWLIST = os.path.join('testing', 'record-access-allowlist.txt')

# `rec::` offsets and values, the header's offsets, and the raw accessors. `str` counts only with a length (the
# record's string[n]), so a stream's str() is not taken for one; a raw accessor given a header offset counts once,
# by its offset.
PATTERNS = [
    re.compile(r'(?<![\w:])rec::\w'),
    re.compile(r'(?<![\w:])VekHeader::Ofs\w'),
    re.compile(r'(?:\.|->)\s*(?:u8|i16|i32|setU8|setI16|setI32|setStr|strEquals)\s*\((?![^;]*VekHeader::)'),
    re.compile(r'(?:\.|->)\s*str\s*\([^()]*,(?![^;]*VekHeader::)'),
]
# The offsets' header itself, looked for before comments and strings are blanked (an include names it in quotes).
INCLUDE = re.compile(r'^\s*#\s*include\s*["<](?:document/)?VekRecords\.h[">]', re.M)


def scan(root):
    """(path, line) of every use outside document/."""
    hits = []
    for _, rel, text in source_files(root, {'.git'}):
        if rel.split(os.sep)[0] == 'document':
            continue
        for m in INCLUDE.finditer(text):
            hits.append((rel, text.count('\n', 0, m.start()) + 1))
        text = blank_comments(text)
        for pattern in PATTERNS:
            for m in pattern.finditer(text):
                hits.append((rel, text.count('\n', 0, m.start()) + 1))
    return sorted(hits)


def read_allowlist(root):
    counts = {}
    path = os.path.join(root, ALLOWLIST)
    if os.path.exists(path):
        with open(path, encoding='utf-8') as f:
            for line in f:
                line = line.split('#', 1)[0].strip()
                if line:
                    name, count = line.rsplit(None, 1)
                    counts[name] = int(count)
    return counts


def check(hits, allowed):
    """The complaints, one per file, of the uses in hits against the allowed counts."""
    found = {}
    first = {}
    for rel, line in hits:
        found[rel] = found.get(rel, 0) + 1
        first.setdefault(rel, line)
    problems = []
    for rel in sorted(set(found) | set(allowed)):
        have, ceiling = found.get(rel, 0), allowed.get(rel)
        if ceiling is None:
            problems.append(f'{rel}:{first[rel]}: {have} record offsets or raw record reads outside document/: '
                            'use the typed view of the kind or the header\'s named field')
        elif have > ceiling:
            problems.append(f'{rel}:{first[rel]}: {have} record offsets or raw record reads, past its ceiling of '
                            f'{ceiling}: use the typed view of the kind or the header\'s named field')
        elif have == 0:
            problems.append(f'{rel}: no record offsets left: take it off {ALLOWLIST}')
        elif have < ceiling:
            problems.append(f'{rel}: {have} record offsets or raw record reads, below its ceiling of {ceiling}: '
                            f'lower it to {have} in {ALLOWLIST}')
    return problems


# The scan's own cases: a snippet and how many uses it must count.
SELF_TEST = [
    ('int w = r.i16(rec::placed::Width);', 2),
    ('r.setStr(rec::page::Title, rec::page::TitleLen, t);', 3),
    ('obj->Record.setU8(4, 1);', 1),
    ('std::string s = out.str();', 0),
    ('std::string s = r.str(5, 71);', 1),
    ('doc.Header().setI32(VekHeader::OfsCoverPage, 1);', 1),
    ('bool off = h.u8(VekHeader::OfsCopyDisabled) != 0;\nchar k = raw[VekHeader::OfsHighestKind];', 2),
    ('doc.Header().setCoverPage(1);\nstd::size_t n = VekHeader::TitleLen;', 0),
    ('// r.i16(rec::placed::Width) was read here\nconst char *t = "rec::page";', 0),
    ('int n = vek::PlacedPicture(obj).Width();', 0),
    ('#include "document/VekRecords.h"\n#include "document/VekObjects.h"', 1),
    ('// see document/VekRecords.h for the offsets', 0),
]


def self_test():
    failed = 0
    for snippet, expected in SELF_TEST:
        found = len(scan_snippet(snippet, scan))
        if found != expected:
            print(f'{snippet!r}: counted {found}, expected {expected}')
            failed += 1
    # The list's rules: a new file, one past and one below its ceiling, one at none, one at its ceiling.
    hits = [('a.cpp', 1), ('b.cpp', 1), ('b.cpp', 2), ('c.cpp', 3), ('e.cpp', 4)]
    problems = check(hits, {'b.cpp': 1, 'c.cpp': 2, 'd.cpp': 1, 'e.cpp': 1})
    expected = ['a.cpp:1: 1 record', 'b.cpp:1: 2 record', 'c.cpp: 1 record', 'd.cpp: no record']
    if [p[:len(e)] for p, e in zip(problems, expected)] != expected or len(problems) != len(expected):
        print(f'the list rules gave {problems}')
        failed += 1
    return 1 if failed else 0


def lower(root, hits):
    """Rewrites the list with each file's count where it went down; a file past its ceiling or new keeps failing."""
    found = {}
    for rel, _ in hits:
        found[rel] = found.get(rel, 0) + 1
    path = os.path.join(root, ALLOWLIST)
    with open(path, encoding='utf-8') as f:
        lines = f.read().splitlines()
    out = []
    for line in lines:
        entry = line.split('#', 1)[0].strip()
        if entry:
            name, count = entry.rsplit(None, 1)
            have = found.get(name, 0)
            if have == 0:
                continue
            if have < int(count):
                line = f'{name} {have}'
        out.append(line)
    with open(path, 'w', encoding='utf-8') as f:
        f.write('\n'.join(out) + '\n')


def main():
    if sys.argv[1:] == ['--self-test']:
        return self_test()
    if sys.argv[1:2] == ['--lower']:
        root = os.path.abspath(sys.argv[2])
        lower(root, scan(root))
        return 0
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..'))
    hits = scan(root)
    problems = check(hits, read_allowlist(root))
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f'{len(hits)} record offsets or raw record reads left outside document/, in '
          f'{len({h[0] for h in hits})} files, each within its ceiling')
    return 0


if __name__ == '__main__':
    sys.exit(main())
