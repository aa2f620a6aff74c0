"""What the source rules share: the walk over the tree's C++ sources, comments blanked out of a source, the targets
CMake wrote at configure time, the sources a compile command compiles, and a one-file tree for their self-tests."""
import os
import re
import sys
import tempfile


def source_files(root, skipped_folders):
    """(path, path relative to root, text) of every .cpp and .h below root, in a stable order; the folders named in
    skipped_folders, and hidden and build folders at the top, left out."""
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        dirs[:] = sorted(d for d in dirs if d not in skipped_folders
                         and not (rel_folder == '.' and d.startswith(('.', 'build'))))
        for name in sorted(files):
            if not name.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            yield path, os.path.relpath(path, root), text


def scan_snippet(snippet, scan):
    """What scan reports for a tree of one source holding snippet."""
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, 'a.cpp'), 'w') as f:
            f.write(snippet)
        return scan(root)


def snippets_differ(cases, scan):
    """A rule's self-test of its scan: whether a snippet of cases (snippet, kinds expected) is not found as the kinds
    expected (each hit's second item); said for each that is not."""
    failed = False
    for snippet, expected in cases:
        found = sorted(hit[1] for hit in scan_snippet(snippet, scan))
        if found != sorted(expected):
            print(f'{snippet!r}: found {found}, expected {expected}')
            failed = True
    return failed


def closing(text, start, open_ch, close_ch):
    """The index just past the bracket that closes the one at start (an arrow's `>` closes nothing)."""
    depth = 0
    for i in range(start, len(text)):
        c = text[i]
        if c == open_ch:
            depth += 1
        elif c == close_ch and not (close_ch == '>' and text[i - 1] == '-'):
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


def run_rule(self_test, scan, check, allowed, summary):
    """A source rule's main: --self-test runs its own cases; otherwise the tree given (this one by default) is
    scanned, each problem check finds against the allowed entries printed, and 1 returned when there was one; else
    summary(what scan found) is printed and 0 returned."""
    if sys.argv[1:] == ['--self-test']:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
    found = scan(os.path.abspath(root))
    problems = check(found, allowed)
    for p in problems:
        print(p)
    if problems:
        return 1
    print(summary(found))
    return 0


def problems_differ(problems, expected):
    """A rule's self-test of its list: whether the problems found are not, in order, the ones expected (each the
    start of a problem's text); said when they are not."""
    if len(problems) == len(expected) and all(p.startswith(e) for p, e in zip(problems, expected)):
        return False
    print(f'the list rules gave {problems}')
    return True


def blank_comments(text, strings=True):
    """Text with its comments blanked, lines kept, so a word in a comment is not taken for code; with strings,
    string literals are blanked too (a rule that reads literals, such as a file mode, keeps them)."""
    def blank(m):
        if m.group(0).startswith('"') and not strings:
            return m.group(0)
        return re.sub(r'[^\n]', ' ', m.group(0))
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"', blank, text, flags=re.S)


def is_test_target(name, deps):
    """Whether a target of build/targets.txt is a test program, a fixture, test support or a link probe."""
    return (name.endswith('_tests') or 'fixture' in name or name.startswith('pm_') or name.endswith('_link_check')
            or any(d.startswith('pm_test') for d in deps))


def read_targets(path):
    """The targets of build/targets.txt ("<target> <folder> <kind> <widgets> <writer> <dependency>..."), by name:
    (folder, kind, writer-only, dependencies)."""
    targets = {}
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 5:
                targets[fields[0]] = (fields[1], fields[2], fields[4] == 'writer-only', fields[5:])
    return targets


def compiled_sources(entry):
    """The sources one entry of compile_commands.json compiles, as absolute paths: the entry's file, or each source a
    unity batch includes."""
    members = [entry['file']]
    if '/Unity/unity_' in entry['file'] and os.path.isfile(entry['file']):
        with open(entry['file']) as batch:
            members = re.findall(r'#include "([^"]+)"', batch.read())
    return [os.path.join(entry['directory'], member) for member in members]


def kinds_self_test(cases, scan):
    """snippets_differ as a rule's exit code: 1 when a case is not found as expected (each said), else 0."""
    return 1 if snippets_differ(cases, scan) else 0


def allowed_kinds_problems(hits, allowed, what):
    """The problems of (path, kind, line) hits against the allowed (path, kind) pairs: a hit not allowed, said as
    `what(kind)`, and an allowed pair that no longer matches anything."""
    used = {(rel, kind) for rel, kind, _ in hits}
    return ([f'{rel}:{line}: {what(kind)}' for rel, kind, line in hits if (rel, kind) not in allowed] +
            [f'{rel}: allowed ({kind}) but no longer found: remove it from ALLOWED'
             for rel, kind in sorted(allowed) if (rel, kind) not in used])


# The folders the file rules leave out: what tests, benchmarks and fuzz targets do to files is their own.
NOT_PROGRAM_FOLDERS = {'tests', 'testing', 'bench', 'fuzz', '.git'}


def in_memory(text, name):
    """Whether `name` is a buffer in memory in text: declared as one, or made as one."""
    return bool(re.search(r'\bQBuffer\s*(?:\w+\s*)?[*&]?\s*' + re.escape(name) + r'\b', text) or
                re.search(r'\b' + re.escape(name) + r'\s*=\s*std::make_unique<QBuffer>', text))


def kind_hits(root, kinds, left_out):
    """(path, kind, line) of each match of a kind's pattern in the program's sources below root (comments blanked,
    strings kept), but those left_out(kind, match, text) names."""
    hits = []
    for _, rel, text in source_files(root, NOT_PROGRAM_FOLDERS):
        text = blank_comments(text, strings=False)
        for kind, pattern in kinds.items():
            for m in pattern.finditer(text):
                if not left_out(kind, m, text):
                    hits.append((rel, kind, text.count('\n', 0, m.start()) + 1))
    return hits
