#!/usr/bin/env python3
"""Fails on an include loop among the sources of a folder kept free of them.

A unit is a source with the header of its name beside it (`Links.cpp` and `Links.h`); a unit includes another when
one of its files includes the other's header, by its path from the root or by its bare name. A loop (a unit that,
through others, includes itself) is a part that works on the whole that owns it: a command object that includes
the window which makes it, where it should take the narrow interface it uses of that window. Tests are no units.

Usage: check_include_loops.py <source-root> <folder>...
       check_include_loops.py --self-test
"""
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def units(root, folder):
    """Each unit of folder (its name) with the units of folder it includes."""
    path = os.path.join(root, folder)
    names = sorted(n for n in os.listdir(path) if n.endswith(('.cpp', '.h')))
    headers = {n for n in names if n.endswith('.h')}
    found = {}
    for name in names:
        unit = os.path.splitext(name)[0]
        found.setdefault(unit, set())
        with open(os.path.join(path, name), encoding='utf-8', errors='replace') as f:
            text = f.read()
        for included in INCLUDE.findall(text):
            head, base = os.path.split(included)
            if base in headers and head in ('', folder) and os.path.splitext(base)[0] != unit:
                found[unit].add(os.path.splitext(base)[0])
    return found


def loops(graph):
    """The loops of graph, one for each set of units tied in loops: a way around it, and every unit of the set."""
    index, low, stack, on, order, out = {}, {}, [], set(), [0], []

    def visit(v):
        index[v] = low[v] = order[0]
        order[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            tied = []
            while True:
                w = stack.pop()
                on.discard(w)
                tied.append(w)
                if w == v:
                    break
            if len(tied) > 1:
                out.append((path_back(graph, set(tied), min(tied)), sorted(tied)))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def path_back(graph, tied, start):
    """A shortest way from start through the tied units back to start."""
    ways = {w: [start, w] for w in sorted(graph[start]) if w in tied}
    queue = list(ways)
    while queue and start not in ways:
        v = queue.pop(0)
        for w in sorted(graph[v]):
            if w in tied and w not in ways:
                ways[w] = ways[v] + [w]
                queue.append(w)
            if w == start:
                return ways[v] + [start]
    return ways.get(start, [start, start])


def problems(root, folders):
    found = []
    for folder in folders:
        for way, tied in loops(units(root, folder)):
            found.append(f'{folder}: ' + ' -> '.join(way) + f' (an include loop; the {len(tied)} units it ties: ' +
                         ', '.join(tied) + '): take an interface of what is used')
    return found


def self_test():
    cases = [
        ('a part including its owner', {'Window.h': '#include "Part.h"', 'Window.cpp': '#include "Window.h"',
                                        'Part.h': '', 'Part.cpp': '#include "app/Window.h"'}, 1),
        ('a part taking an interface', {'Window.h': '#include "Part.h"\n#include "Ports.h"', 'Part.h': '',
                                        'Part.cpp': '#include "Ports.h"', 'Ports.h': ''}, 0),
        ('a header of another folder', {'Part.h': '#include "other/Part.h"', 'Part.cpp': '#include "Part.h"'}, 0),
        ('a loop of three', {'A.cpp': '#include "B.h"', 'B.h': '', 'B.cpp': '#include "C.h"', 'C.h': '',
                             'C.cpp': '#include "A.h"', 'A.h': ''}, 1),
    ]
    failed = 0
    for name, files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, 'app'))
            for file, text in files.items():
                with open(os.path.join(root, 'app', file), 'w') as f:
                    f.write(text + '\n')
            got = problems(root, ['app'])
        if len(got) != expected:
            print(f'self-test "{name}": expected {expected} loops, found {got}')
            failed += 1
    if not failed:
        print('self-test: every case as expected')
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ['--self-test']:
        return self_test()
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    found = problems(sys.argv[1], sys.argv[2:])
    for p in found:
        print(p)
    if not found:
        print('no include loop in ' + ', '.join(sys.argv[2:]))
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
