#!/usr/bin/env python3
"""Fails on a file read that goes past the one bounded reader (plat::readFileWithin, platform/FileIdentity.h).

A file a program reads by a name it did not choose itself (a setting's file, the desktop's lists, a profile, a CA
certificates file, a dictionary, a language's texts) is read through plat::readFileWithin: its size is looked at
before a byte is read, and what is no regular file (a pipe put at the name) is refused, neither opened nor waited
on. An open of its own (QFile, an input stream, fopen, the byte streams, open(2) without O_NONBLOCK) would wait on a
pipe for good and read a file of any size. This scan reads every source of the tree (tests, test support,
benchmarks and fuzz targets aside) and reports each such open; a place that may open a file itself is named in
ALLOWED with its reason. An entry that no longer matches anything fails too, so the list stays as short as the
tree needs.

Usage: check_file_reads.py <source-root>
"""
import re
import sys

from source_tree import allowed_kinds_problems, in_memory, kind_hits, kinds_self_test, run_rule

# What opens a file to read it, by kind. open(2) that cannot wait (O_NONBLOCK) or opens only a folder (O_DIRECTORY)
# is not reported; nor is a buffer in memory opened for reading.
KINDS = {
    'QFile-read': re.compile(r'\b(\w+)\s*(?:\.|->)\s*open\s*\([^;]*?\bReadOnly\b'),
    'ifstream': re.compile(r'(?<![<\w])(?:std::)?ifstream\b(?!>)'),
    'fopen-read': re.compile(r'\bfopen\s*\([^;]*?"r'),
    'loadFromFile': re.compile(r'\bloadFromFile\s*\('),
    'FileStream-read': re.compile(r'\bFileMode::OpenRead\b'),
    'posix-open-read': re.compile(r'(?<![\w.>])(?:::)?open(?:at)?\s*\([^;]*?\bO_RDONLY\b[^;]*'),
}

# (path, kind, reason): the places that open a file to read it themselves, and why that is right for them.
ALLOWED = [
    ('platform/ByteStream.cpp', 'loadFromFile', 'the byte streams themselves'),
    ('platform/ByteStream.cpp', 'FileStream-read', 'the byte streams themselves'),
    ('platform/ByteStream.h', 'loadFromFile', 'the byte streams themselves'),
    ('platform/ReplacingFile.cpp', 'ifstream', "the kernel's /proc/self/status"),
    ('platform/ReplacingFile.cpp', 'FileStream-read', 'the file being replaced, and the copy a caller asked for'),
    ('platform/ReplacingFile.cpp', 'posix-open-read', "a save's own pending backup, locked while it is named"),
    ('foundation/tvAPIThing.cpp', 'ifstream', "the kernel's /proc/meminfo, and the about box's own program file"),
    ('foundation/Picture.cpp', 'QFile-read', 'a picture the user picks to insert'),
    ('camera/capture/AviMovie.cpp', 'QFile-read', 'a movie the recorder wrote itself'),
    ('camera/motion/AlertMail.cpp', 'QFile-read', "the alert's picture, written by the program itself"),
    ('camera/upload/FtpClient.cpp', 'QFile-read', 'a picture the program saved itself, to upload'),
    ('camera/upload/FtpRequestHandler.cpp', 'QFile-read', 'the listing the program fetched itself'),
    ('convert/uVekimp.cpp', 'ifstream', 'a file the user picks to import'),
    ('convert/uVektoTxt.cpp', 'ifstream', 'a file the user picks to import'),
    ('convert/uVektortfRead.cpp', 'ifstream', 'a file the user picks to import'),
    ('document/Cryptcon.cpp', 'FileStream-read', "a document's own file, enciphered on save"),
    ('document/LZRW1.cpp', 'FileStream-read', "a document's own file, compressed on save"),
    ('document/Md5unit.cpp', 'FileStream-read', "a document's own file, its digest taken"),
    ('document/VekFile.cpp', 'FileStream-read', 'the document the user opens'),
    ('document/VekFileSave.cpp', 'loadFromFile', "the document's password store in its private folder"),
    ('document/uVekogge.cpp', 'loadFromFile', "an object's data in the document's private folder"),
    ('document/uVekpictureWrite.cpp', 'loadFromFile', 'a picture the user picks to insert'),
    ('document/uVekset.cpp', 'FileStream-read', 'the document the user opens'),
    ('frames/uVekCorniceEdit.cpp', 'loadFromFile', 'a frame layout the user picks'),
    ('writer/dialogs/gallery/DialogIndexTest.cpp', 'ifstream', "a test's own fixture"),
    ('writer/dialogs/pages/FrameSetEditorView.cpp', 'loadFromFile', 'a frame-set template the user picks'),
    ('writer/dialogs/panels/RawHtmlPanelModel.cpp', 'ifstream', 'an HTML file the user picks'),
    ('writer/sfx/u3err.cpp', 'ifstream', 'a license text the user picks'),
    ('writer/sfx/uSfxPackage.cpp', 'ifstream', 'a file the user puts in the package'),
    ('writer/sfx/uSpoolixPackage.cpp', 'posix-open-read', 'a package the user picks (refused unless a file)'),
    ('writer/startup/StartupWindows.cpp', 'QFile-read', "the program's own tips, built into it"),
]

def scan(root):
    return kind_hits(root, KINDS, lambda kind, m, text: (
        kind == 'posix-open-read' and re.search(r'\bO_(?:NONBLOCK|DIRECTORY)\b', m.group(0)) is not None) or
        (kind == 'QFile-read' and in_memory(text, m.group(1))))


# The scan's own cases: a snippet and the kinds it must report.
SELF_TEST = [
    # The recent documents' list as it was read: a pipe at its name held the program for good.
    ('QFile in(list);\nif (in.exists() && !in.open(QIODevice::ReadOnly))\n    return false;', ['QFile-read']),
    ('auto f = std::make_unique<QFile>(p);\nf->open(QIODevice::ReadOnly | QIODevice::Text);', ['QFile-read']),
    ('QBuffer buffer(&bytes);\nbuffer.open(QIODevice::ReadOnly);', []),
    ('data_ = std::make_unique<QBuffer>();\ndata_->open(QIODevice::ReadOnly);', []),
    ('QFile out(name);\nout.open(QIODevice::WriteOnly);', []),
    ('std::ifstream in(path, std::ios::binary);', ['ifstream']),
    ('return std::ifstream(file).good();', ['ifstream']),
    ('#include <fstream>\nstd::ofstream out(path, std::ios::app);', []),
    ('FILE *f = fopen(name, "rb");', ['fopen-read']),
    ('FILE *f = fopen(name, "wb");', []),
    ('plat::MemoryStream m;\nm.loadFromFile(path);', ['loadFromFile']),
    ('plat::FileStream f(path, plat::FileMode::OpenRead);', ['FileStream-read']),
    ('int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);', ['posix-open-read']),
    ('int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);', []),
    ('int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);', []),
    ('const auto text = plat::readFileWithin(path, kLimit, why);', []),
    ('// in.open(QIODevice::ReadOnly) was used here once\n/* std::ifstream in(p); */', []),
]


def problems(hits, allowed):
    return allowed_kinds_problems(hits, allowed, lambda kind: f'a file read ({kind}) past plat::readFileWithin '
                                  '(platform/FileIdentity.h): read the file through it, or name the place in ALLOWED '
                                  'with its reason')


def main():
    return run_rule(lambda: kinds_self_test(SELF_TEST, scan), scan, problems, {(p, k) for p, k, _ in ALLOWED},
                    lambda hits: f'{len(hits)} reads of their own, each allowed with its reason')


if __name__ == '__main__':
    sys.exit(main())
