#!/usr/bin/env python3
"""Fails when a reader source could include a writer-only header.

What only the writer runs is declared in headers under `edit/` and `write/` folders (frames/edit, objects/edit,
textbox/edit, convert/write, ...). Such a folder is on the include path of the writer-only library that defines
what it declares, and of nothing the reader links; the headers are included by their bare names, so a reader
source that includes one fails to compile. Two ways around that are checked here:

- a library the reader links has an `edit` or `write` folder on its include path (the folders are computed by
  CMake from the link closure of the reader's libraries and the reader program: cmake/LinkChecks.cmake,
  pm_write_include_folders);
- a source names a header through its folder (`#include "frames/edit/x.h"`), which the source root on every
  include path would resolve anywhere.

Usage: check_writer_headers.py <source-root> <include-folders-file> | --self-test
"""
import os
import re
import sys

from source_tree import scan_snippet, source_files

WRITER_FOLDERS = ('edit', 'write')
SKIPPED_FOLDERS = {'.git'}
# An include that names a writer-only folder on its way to the header.
INCLUDE_THROUGH_FOLDER = re.compile(r'^\s*#\s*include\s*[<"]((?:[^">]*/)?(?:' + '|'.join(WRITER_FOLDERS) +
                                    r')/[^">]*)[">]', re.M)


def writer_folder(path):
    """The part of an include folder that makes it writer-only (an `edit` or `write` folder on it); None."""
    parts = os.path.normpath(path).split(os.sep)
    return next((p for p in parts if p in WRITER_FOLDERS), None)


def reader_folders(listing):
    """(target, folder) pairs of the listing CMake wrote whose folder is writer-only."""
    bad = []
    for line in listing.splitlines():
        if not line.strip():
            continue
        target, _, folder = line.partition('\t')
        if writer_folder(folder):
            bad.append((target, folder))
    return bad


def includes_through_folders(root):
    hits = []
    for _, rel, text in source_files(root, SKIPPED_FOLDERS):
        for m in INCLUDE_THROUGH_FOLDER.finditer(text):
            hits.append((rel, text.count('\n', 0, m.start()) + 1, m.group(1)))
    return hits


# The checks' own cases: an include folder listing or a source, and whether it is reported.
SELF_TEST_FOLDERS = [
    ('readerapp\t/src/reader/app', False),
    ('objects_widgets\t/src/objects/edit', True),
    ('convert\t/src/convert/write/', True),
    ('frames_widgets\t/src/frames/editor', False),
    ('textmodel\t/src/textbox/edit/more', True),
]
SELF_TEST_SOURCES = [
    ('#include "uVekCorniceEdit.h"\n', False),
    ('#include "frames/edit/uVekCorniceEdit.h"\n', True),
    ('#include "edit/uVekCorniceEdit.h"\n', True),
    ('  #  include <convert/write/uVekconvWrite.h>\n', True),
    ('#include "writer/app/uEditCommands.h"\n', False),
    ('#include "textbox/uVekTextEditing.h"\n', False),
]


def self_test():
    failed = 0
    for listing, expected in SELF_TEST_FOLDERS:
        if bool(reader_folders(listing)) != expected:
            print(f'{listing!r}: reported {not expected}, expected {expected}')
            failed += 1
    for snippet, expected in SELF_TEST_SOURCES:
        found = bool(scan_snippet(snippet, includes_through_folders))
        if found != expected:
            print(f'{snippet!r}: reported {found}, expected {expected}')
            failed += 1
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ['--self-test']:
        return self_test()
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    root, listing_file = sys.argv[1], sys.argv[2]
    with open(listing_file, encoding='utf-8') as f:
        listing = f.read()
    if not listing.strip():
        print(f'{listing_file} lists no include folder: the reader\'s libraries were not found')
        return 1
    bad_folders = reader_folders(listing)
    bad_includes = includes_through_folders(os.path.abspath(root))
    for target, folder in bad_folders:
        print(f'{target}: the reader links it, and its include path holds the writer-only folder {folder}')
    for rel, line, header in bad_includes:
        print(f'{rel}:{line}: includes "{header}" through a writer-only folder; include it by its name, from a '
              'writer-only library')
    if bad_folders or bad_includes:
        return 1
    print(f'{len(listing.splitlines())} include folders of the reader\'s libraries, none writer-only')
    return 0


if __name__ == '__main__':
    sys.exit(main())
