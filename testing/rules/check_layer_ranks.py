#!/usr/bin/env python3
"""Fails on a link that goes up the layers: a library or program links only libraries of its own layer or below.

The layers are given from the bottom, one argument each, as the top-level folders they hold joined by commas
(`CMakeLists.txt` names them in PM_LAYERS, docs/ARCHITECTURE.md's table draws them); the links are those CMake
wrote at configure time (build/targets.txt, "<target> <folder> <kind> <widgets> <writer> <dependency>...").
Targets of folders no layer names (test support, the top folder's link probes) are not checked.

Usage: check_layer_ranks.py <targets.txt> <layer> <layer>...
       check_layer_ranks.py --self-test
"""
import sys

from source_tree import read_targets


def upward_links(targets, layers):
    rank = {folder: i for i, layer in enumerate(layers) for folder in layer.split(',')}
    ranked = lambda folder: rank.get(folder.split('/')[0])
    found = []
    for name, (folder, deps) in sorted(targets.items()):
        own = ranked(folder)
        if own is None:
            continue
        for dep in deps:
            if dep in targets and (theirs := ranked(targets[dep][0])) is not None and theirs > own:
                found.append(f'{name} ({folder}/, layer {layers[own]}) links {dep} ({targets[dep][0]}/, layer '
                             f'{layers[theirs]}), which is above it')
    return found


def self_test():
    targets = {'low': ('platform', []), 'mid': ('document/sub', ['low']), 'app': ('writer/app', ['mid', 'tool']),
               'tool': ('reader', []), 'probe': ('.', ['app'])}
    layers = ['platform', 'document', 'writer,reader']
    ok = upward_links(targets, layers) == []
    targets['low'] = ('platform', ['mid'])
    ok = ok and len(upward_links(targets, layers)) == 1
    print('self-test', 'passed' if ok else 'FAILED')
    return 0 if ok else 1


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) < 3:
        print(__doc__)
        return 2
    found = upward_links({name: (t[0], t[3]) for name, t in read_targets(argv[1]).items()}, argv[2:])
    for line in found:
        print(line)
    if not found:
        print(f'every link goes down the {len(argv) - 2} layers or stays in its own')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
