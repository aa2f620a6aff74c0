#!/usr/bin/env python3
"""Keeps docs/ARCHITECTURE.md a map: at most 3,000 words, and every file or folder it names exists.

A path is a name in backticks or a link target that holds a slash or ends in a file extension; placeholders
(`<folder>/tests/`) and patterns (`*`) are not paths. Names with a slash are read from the repository's root,
links from the page's own folder; a bare file name (the page gives its folder beside it) must be the name of a
file somewhere in the tree. A name under `build/` is the build tree's, which may be configured anywhere: it is
looked up in the build folder given.

Usage: check_docs.py <source-root> [<build-folder>]   (the build folder defaults to <source-root>/build)
"""
import os
import re
import sys

MAX_WORDS = 3000
PAGE = os.path.join('docs', 'ARCHITECTURE.md')
EXTENSIONS = ('.md', '.h', '.cpp', '.cmake', '.txt', '.py', '.ui', '.sh', '.json')


def looks_like_path(name):
    if any(c in name for c in '<>*{} ()$=:') or name.startswith(('-', 'http')):
        return False
    return '/' in name or name.endswith(EXTENSIONS)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else '.')
    build = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.path.join(root, 'build')
    with open(os.path.join(root, PAGE), encoding='utf-8') as f:
        text = f.read()
    problems = []
    prose = re.sub(r'```.*?```', ' ', text, flags=re.S)
    words = len(re.findall(r'\S+', prose))
    if words > MAX_WORDS:
        problems.append(f'{PAGE} has {words} words; a map has at most {MAX_WORDS}')
    named = {(n, root) for n in re.findall(r'`([^`\n]+)`', prose)}
    named |= {(n.split('#')[0], os.path.join(root, 'docs'))
              for n in re.findall(r'\]\(([^)\s]+)\)', prose) if not n.startswith(('http', '#'))}
    bare = set()
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(('.', 'build'))]
        bare.update(files)
    for name, base in sorted(named):
        if not looks_like_path(name):
            continue
        if '/' not in name and base == root:
            exists = name in bare
        elif base == root and (name == 'build' or name.startswith('build/')):
            exists = os.path.exists(os.path.join(build, name[len('build/'):]))
        else:
            exists = os.path.exists(os.path.join(base, name))
        if not exists:
            problems.append(f'{PAGE} names {name}, which does not exist')
    for p in problems:
        print(p)
    if not problems:
        print(f'{PAGE}: {words} words, every path it names exists')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
