#!/usr/bin/env python3
"""Fails on a writer-only header that the reader's sources could include unnoticed.

A header is writer-only when the source of the same name beside it is compiled into writer-only libraries alone
(target property PM_WRITER_ONLY, "writer-only" in build/targets.txt), so that only they define what it declares.
In a folder that holds shared headers too, such a header lies in a write/ or edit/ folder, or opens with the guard
below, which fails to compile wherever
cmake/writer-side/ (given to the writer-only libraries alone) is not on the include path:

    #if !__has_include(<PmWriterSide.h>)
    #error "a writer-only header: ..."

A guarded header that a shared library defines fails too: the reader would lose it. Which library compiles which
source comes from the build's compile commands (compile_commands.json and its unity batches).

Usage: check_writer_headers.py <source root> <build folder>
       check_writer_headers.py --self-test
"""
import json
import os
import re
import shlex
import sys
import tempfile

from source_tree import compiled_sources, read_targets, source_files

GUARD = '__has_include(<PmWriterSide.h>)'

# Writer-only headers the reader reaches on purpose, with the reason.
SHARED_ON_PURPOSE = {
    # Every program's start-up checks the speller window's hook is filled or empty (foundation/FoundationSlots.h).
    'foundation/OxSpellerDialog.h',
}


def source_targets(root, build):
    """Each source (relative to root) with the set of targets that compile it."""
    with open(os.path.join(build, 'compile_commands.json')) as f:
        entries = json.load(f)
    found = {}
    for e in entries:
        args = shlex.split(e['command']) if 'command' in e else e['arguments']
        out = args[args.index('-o') + 1] if '-o' in args else ''
        m = re.search(r'CMakeFiles/([^/]+)\.dir/', out)
        if not m:
            continue
        for path in compiled_sources(e):
            rel = os.path.relpath(os.path.realpath(path), os.path.realpath(root))
            found.setdefault(rel, set()).add(m.group(1))
    return found


def problems(root, build):
    kinds = {name: t[2] for name, t in read_targets(os.path.join(build, 'targets.txt')).items()}
    compiled = source_targets(root, build)
    headers = []
    shared_folders = set()
    for _, rel, text in source_files(root, {'tests', 'testing', 'bench', 'fuzz'}):
        if not rel.endswith('.h') or re.search(r'(^|/)(write|edit)/', rel):
            continue
        targets = {t for t in compiled.get(rel[:-2] + '.cpp', ()) if t in kinds}
        if targets:
            headers.append((rel, text, targets))
            if not all(kinds[t] for t in targets):
                shared_folders.add(os.path.dirname(rel))
    found = []
    for rel, text, targets in headers:
        if os.path.dirname(rel) not in shared_folders:
            continue  # a folder of the writer's alone: the reader links none of its libraries
        writer_only = all(kinds[t] for t in targets)
        guarded = GUARD in text
        if writer_only and not guarded and rel not in SHARED_ON_PURPOSE:
            found.append(f'{rel}: only writer-only libraries ({", ".join(sorted(targets))}) define what it declares; '
                         f'guard it with {GUARD} or move it to a write/ or edit/ folder')
        elif guarded and not writer_only:
            shared = sorted(t for t in targets if not kinds[t])
            found.append(f'{rel}: guarded as writer-only, but {", ".join(shared)} (not writer-only) define it')
    return found


def self_test():
    with tempfile.TemporaryDirectory() as tmp:
        root, build = os.path.join(tmp, 'src'), os.path.join(tmp, 'build')
        os.makedirs(os.path.join(root, 'lib'))
        os.makedirs(build)
        files = {'lib/Shared.h': '#pragma once\n', 'lib/Writer.h': '#pragma once\n',
                 'lib/Guarded.h': f'#pragma once\n#if !{GUARD}\n#error "a writer-only header"\n#endif\n',
                 'lib/Wrongly.h': f'#pragma once\n#if !{GUARD}\n#error "a writer-only header"\n#endif\n'}
        for name, text in files.items():
            with open(os.path.join(root, name), 'w') as f:
                f.write(text)
        with open(os.path.join(build, 'targets.txt'), 'w') as f:
            f.write('shared lib library - - \nwrite lib library - writer-only shared\n')
        entries = [{'directory': build, 'file': os.path.join(root, f'lib/{stem}.cpp'),
                    'command': f'c++ -o lib/CMakeFiles/{target}.dir/{stem}.cpp.o -c {root}/lib/{stem}.cpp'}
                   for stem, target in [('Shared', 'shared'), ('Writer', 'write'), ('Guarded', 'write'),
                                        ('Wrongly', 'shared')]]
        with open(os.path.join(build, 'compile_commands.json'), 'w') as f:
            json.dump(entries, f)
        found = problems(root, build)
    expected = ['lib/Writer.h: only writer-only', 'lib/Wrongly.h: guarded as writer-only']
    if [p[:len(e)] for p, e in zip(found, expected)] != expected or len(found) != 2:
        print('self-test: expected the unguarded writer header and the guarded shared one, found:', *found, sep='\n')
        return 1
    print('self-test: both faults found')
    return 0


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) != 3:
        print(__doc__)
        return 2
    found = problems(argv[1], argv[2])
    for p in found:
        print(p)
    if found:
        print(f'{len(found)} writer-only headers out of place')
        return 1
    print('every writer-only header is guarded or in a write/ or edit/ folder')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
