#!/usr/bin/env python3
"""Fails on a file write that goes past the one replace routine (platform/ReplacingFile.h).

A file the programs keep is replaced through plat::ReplacingFile (or replaceFileWith, replaceFileWithCopyOf,
moveFileOver): a temporary beside the target, renamed over it, so the target is always the old file or the whole
new one. This scan reads every source of the tree (tests, test support, benchmarks and fuzz targets aside) and
reports each way of writing a file around it. A place that may write directly is named in ALLOWED with its
reason; an entry that no longer matches anything fails too, so the list stays as short as the tree needs.

Usage: check_file_writes.py <source-root>
"""
import os
import re
import sys

from source_tree import blank_comments, snippets_differ, source_files

# What writes a file, by kind. Opens that can only make a new file (O_EXCL) and copies that leave an existing
# target alone (without overwrite_existing or update_existing) cannot hurt a user's file and are not reported.
KINDS = {
    'QSaveFile': re.compile(r'\bQSaveFile\b'),
    'ofstream': re.compile(r'(?<![<\w])(?:std::)?o?fstream\b(?!>)'),
    'fopen': re.compile(r'\bfopen\s*\([^;]*?"[rwa]*[wa+]'),
    'open-for-writing': re.compile(r'\b(\w+)\s*(?:\.|->)\s*open\s*\([^;]*?\b(?:WriteOnly|ReadWrite|Append|Truncate)\b'),
    'posix-open': re.compile(r'\b(?:open|openat|creat)\s*\([^;]*?\bO_(?:WRONLY|RDWR|CREAT|TRUNC|APPEND)\b[^;]*'),
    'rename': re.compile(r'\brename\s*\('),
    'copy-over': re.compile(r'\bcopy(?:_file)?\s*\([^;]*?(?:overwrite_existing|update_existing)|\bQFile::copy\s*\('),
    'FileStream': re.compile(r'\bFileMode::(?:Create|OpenWrite|OpenReadWrite)\b'),
}

# (path, kind, reason): the places that write directly, and why that is right for them.
ALLOWED = [
    ('platform/ReplacingFile.cpp', 'rename', 'the replace routine itself'),
    ('platform/ByteStream.cpp', 'FileStream', 'the file stream every writer, the replace routine too, writes through'),
    ('platform/Registry.cpp', 'posix-open', "a hive's lock file: it is locked, never written"),
    ('camera/capture/V4l2Device.cpp', 'posix-open', 'a camera device node, not a file'),
    ('camera/capture/AviMovie.cpp', 'open-for-writing', "a recording grows frame by frame in a new file the recorder names"),
    ('camera/profiles/uEventsList.cpp', 'posix-open', 'the events log gains a line at its end; nothing is rewritten'),
    ('foundation/HunspellEngine.cpp', 'ofstream', "the user's word list gains a word at its end; nothing is rewritten"),
    ('foundation/OxFileViewsView.cpp', 'rename', "the file view's Rename command: the user renames a file"),
    ('foundation/uMsgDir.cpp', 'copy-over', "CopyFileOver: its callers copy into a document's private temporary folder"),
    ('writer/dialogs/media/MultimediaModel.cpp', 'copy-over', "the player's scratch copy in the document's private folder"),
    ('writer/shared/SharedMainWindowModel.cpp', 'FileStream', "a program link's parameters in the document's private folder"),
]

SKIPPED_FOLDERS = {'tests', 'testing', 'bench', 'fuzz', '.git'}


def scan(root):
    hits = []
    for _, rel, text in source_files(root, SKIPPED_FOLDERS):
        text = blank_comments(text, strings=False)
        for kind, pattern in KINDS.items():
            for m in pattern.finditer(text):
                if kind == 'posix-open' and 'O_EXCL' in m.group(0):
                    continue
                if kind == 'open-for-writing' and re.search(
                        r'\bQBuffer\s*(?:\w+\s*)?[*&]?\s*' + re.escape(m.group(1)) + r'\b', text):
                    continue  # a buffer in memory
                line = text.count('\n', 0, m.start()) + 1
                hits.append((rel, kind, line))
    return hits


# The scan's own cases: a snippet and the kinds it must report.
SELF_TEST = [
    ('QSaveFile out(name);', ['QSaveFile']),
    ('std::ofstream out(path, std::ios::trunc);', ['ofstream']),
    ('std::ifstream in(path);\n#include <fstream>', []),
    ('FILE *f = fopen(name, "wb");', ['fopen']),
    ('FILE *f = fopen(name, "rb");', []),
    ('QFile f(name);\nf.open(QIODevice::WriteOnly | QIODevice::Truncate);', ['open-for-writing']),
    ('QBuffer buffer(&bytes);\nbuffer.open(QIODevice::WriteOnly);', []),
    ('int fd = ::open(p, O_WRONLY | O_CREAT | O_TRUNC, 0644);', ['posix-open']),
    ('int fd = ::openat(d, n, O_WRONLY | O_CREAT | O_EXCL, 0600);', []),
    ('QFile::remove(target);\nQFile::rename(part, target);', ['rename']),
    ('fs::copy_file(a, b, fs::copy_options::overwrite_existing, ec);', ['copy-over']),
    ('fs::copy_file(a, b, ec);', []),
    ('fs::copy(seed, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);', ['copy-over']),
    ('fs::copy(seed, folder, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);', []),
    ('QFile::copy(a, b);', ['copy-over']),
    ('plat::FileStream out(p, plat::FileMode::Create);', ['FileStream']),
    ('// QSaveFile was used here once\n/* std::ofstream out; */', []),
    ('const char *text = "see // not a comment"; QSaveFile f;', ['QSaveFile']),
]


def self_test():
    return 1 if snippets_differ(SELF_TEST, scan) else 0


def main():
    if sys.argv[1:] == ['--self-test']:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
    hits = scan(os.path.abspath(root))
    allowed = {(p, k) for p, k, _ in ALLOWED}
    bad = [h for h in hits if (h[0], h[1]) not in allowed]
    used = {(h[0], h[1]) for h in hits}
    stale = [(p, k) for p, k, _ in ALLOWED if (p, k) not in used]
    for rel, kind, line in bad:
        print(f'{rel}:{line}: a file write ({kind}) past platform/ReplacingFile.h')
    for rel, kind in stale:
        print(f'{rel}: allowed to write ({kind}) but no longer does: remove it from ALLOWED')
    if bad or stale:
        return 1
    print(f'{len(hits)} direct writes, each allowed with its reason')
    return 0


if __name__ == '__main__':
    sys.exit(main())
