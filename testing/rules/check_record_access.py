#!/usr/bin/env python3
"""Fails on byte-offset access to an object's record or to the document header outside the document library.

An object's fields are read and written through the typed views document/ declares, and the header's through
VekHeader's named accessors; the offsets (document/VekRecords.h, `rec::`, and the header's `VekHeader::Ofs...`)
and the raw accessors (u8, i16, i32, str with a length, strEquals and their set forms) belong to document/
alone, and so does a record's assign, a view at an offset (a part of the record rather than all of it) and its
bytes indexed at an offset. Code above it that still uses them is listed in testing/record-access-allowlist.txt with its count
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
# A record's raw bytes: assign writes at an offset, view(at, n) reads a part, bytes()[at] one byte. Their names are
# common (a string's assign, a string_view), so they count on a record only: a receiver whose name ends in Record
# (an object's `Record`, an `ObjRecord`) or a name the file declares a TVekRecord. A copy of the whole record,
# view() or view(0, TVekRecord::Size), reads no field and does not count.
RECORD_NAMES = [
    re.compile(r'\bTVekRecord\b(?:\s*const\b)?\s*[&*]?\s*(\w+)\s*[;=,(){]'),
    re.compile(r'\bauto\b\s*(?:const\b)?\s*[&*]?\s*(\w+)\s*=\s*[^;]*?(?:\.|->)\s*Record\s*;'),
]
RAW_CALL = r'(?:\.|->)\s*(assign|view|bytes)\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\)'
WHOLE_RECORD = re.compile(r'^\s*(?:0\s*,\s*(?:TVekRecord::)?Size\s*)?$')
BYTE_AT = re.compile(r'\s*(?:\[|\.\s*at\s*\(|\.\s*(?:data|begin)\s*\(\s*\)\s*\+)')


def raw_byte_uses(text):
    """Offsets of each record assign, view of a part and indexed bytes in text (comments and strings blanked)."""
    names = {m.group(1) for pattern in RECORD_NAMES for m in pattern.finditer(text)} - {'operator'}
    receiver = r'\b(?:\w*Record' + ''.join('|' + re.escape(n) for n in sorted(names)) + r')\b\s*'
    found = []
    for m in re.finditer(receiver + RAW_CALL, text):
        call, args = m.group(1), m.group(2)
        if call == 'assign' or (call == 'view' and not WHOLE_RECORD.match(args)) or \
                (call == 'bytes' and BYTE_AT.match(text, m.end())):
            found.append(m.start())
    return found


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
        for at in raw_byte_uses(text):
            hits.append((rel, text.count('\n', 0, at) + 1))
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
    # A record's raw bytes at an offset, through whatever name holds the record.
    ('obj->Record.assign(13, "\\x01");', 1),
    ('TVekRecord &r = o->Record;\nr.assign(at, bytes);', 1),
    ('void keep(const TVekRecord &rec) { return rec.view(4, 20); }', 1),
    ('auto &r = page->Record;\nstd::string t = r.view(rec_at, 8);', 1),
    ('const std::uint8_t b = table->Record.bytes()[40];', 1),
    ('TVekRecord r;\nconst auto *p = r.bytes().data() + 12;\nint n = r.bytes().at(3);', 2),
    # The whole record, and the same names on what is not a record.
    ('std::string all = o->Record.view();\nstd::string same = o->Record.view(0, TVekRecord::Size);', 0),
    ('TVekRecord::Bytes b = o->Record.bytes();', 0),
    ('std::string s;\ns.assign(13, \'x\');\nstd::string_view v = text.view(4, 2);\nint c = buf.bytes()[0];', 0),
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
