#!/usr/bin/env python3
"""Fails on a link that goes up the layers or across the columns: a library or program links only libraries of its
own layer or below, in its own column or the base under every column.

The layers are given from the bottom, one argument each, as the folders they hold joined by commas (`CMakeLists.txt`
names them in PM_LAYERS, docs/ARCHITECTURE.md's table draws them). The layers before the first `COLUMN <name>` are
the base both product lines share; each `COLUMN <name>` starts a column whose layers rank above the base from its
own bottom, and which no other column and no base library may link. A folder is placed by the longest folder a
layer names that holds it, so `writer/dialogs/parts` can rank below `writer/dialogs` and `writer` alike. The links
are those CMake wrote at configure time (build/targets.txt, "<target> <folder> <kind> <widgets> <writer>
<dependency>..."). Test programs link what they exercise, wherever it stands, and are not checked (pm_add_tests
leaves them out of targets.txt; the few built otherwise are known by their names); nor are targets of folders no
layer holds.

Usage: check_layer_ranks.py <targets.txt> <layer>... [COLUMN <name> <layer>...]...
       check_layer_ranks.py --self-test
"""
import sys

from source_tree import is_test_target, read_targets


class Layers:
    """Where each folder a layer names stands: its column (None for the base), its rank and its layer's text."""

    def __init__(self, args):
        self.place = {}
        column, rank, base_height = None, 0, 0
        items = iter(args)
        for item in items:
            if item == 'COLUMN':
                column, rank = next(items), base_height
                continue
            for folder in item.split(','):
                self.place[folder.strip('/')] = (column, rank, item)
            rank += 1
            if column is None:
                base_height = rank

    def of(self, folder):
        """The place of the longest named folder holding folder, or None."""
        parts = folder.strip('/').split('/')
        for n in range(len(parts), 0, -1):
            if (found := self.place.get('/'.join(parts[:n]))) is not None:
                return found
        return None


def describe(name, folder, place):
    column, _, layer = place
    return f'{name} ({folder}/, layer {layer}' + (f' of column {column})' if column else ')')


def bad_links(targets, args):
    layers = Layers(args)
    found = []
    for name, (folder, deps) in sorted(targets.items()):
        own = layers.of(folder)
        if own is None or is_test_target(name, deps):
            continue
        for dep in deps:
            if dep not in targets or (theirs := layers.of(targets[dep][0])) is None:
                continue
            if theirs[0] is not None and theirs[0] != own[0]:
                why = 'a column links only its own layers and the base' if own[0] else 'the base links no column'
                found.append(f'{describe(name, folder, own)} links {describe(dep, targets[dep][0], theirs)}: {why}')
            elif theirs[1] > own[1]:
                found.append(f'{describe(name, folder, own)} links {describe(dep, targets[dep][0], theirs)}, which '
                             'is above it')
    return found


def self_test():
    layers = ['platform', 'COLUMN', 'hypertext', 'document', 'writer/shared', 'writer/dialogs/parts', 'writer/dialogs',
              'writer,reader', 'COLUMN', 'camera', 'camera/profiles', 'camera/capture', 'camera']
    tree = {'low': ('platform', []), 'doc': ('document/sub', ['low']), 'shared': ('writer/shared', ['doc']),
            'parts': ('writer/dialogs/parts', ['shared']), 'links': ('writer/dialogs/links', ['parts']),
            'app': ('writer/app', ['links', 'tool']), 'tool': ('reader', []), 'probe': ('.', ['app']),
            'profiles': ('camera/profiles', ['low']), 'capture': ('camera/capture', ['profiles']),
            'vigilo': ('camera/app', ['capture', 'low']), 'profiles_tests': ('camera/profiles', ['capture', 'doc'])}
    cases = [  # (target, its links, how many bad links)
        (None, None, 0),
        ('low', ['doc'], 1),                    # the base links a column
        ('low', ['profiles'], 1),
        ('links', ['app'], 1),                  # a dialog links the writer's program library
        ('parts', ['links'], 1),                # the dialogs' parts link a dialog
        ('links', ['links', 'parts', 'shared'], 0),
        ('profiles', ['capture'], 1),           # a camera room links one above it
        ('capture', ['doc'], 1),                # the camera line links the hypertext line
        ('shared', ['profiles'], 1),            # and the other way
        ('vigilo', ['capture', 'profiles', 'low'], 0),
    ]
    ok = True
    for target, deps, expected in cases:
        targets = dict(tree)
        if target:
            targets[target] = (targets[target][0], deps)
        found = bad_links(targets, layers)
        if len(found) != expected:
            print(f'{target} linking {deps}: expected {expected} bad links, found {found}')
            ok = False
    print('self-test', 'passed' if ok else 'FAILED')
    return 0 if ok else 1


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) < 3:
        print(__doc__)
        return 2
    found = bad_links({name: (t[0], t[3]) for name, t in read_targets(argv[1]).items()}, argv[2:])
    for line in found:
        print(line)
    if not found:
        print(f'every link goes down the {len([a for a in argv[2:] if a != "COLUMN"]) - argv.count("COLUMN")} layers '
              'or stays in its own, and no column links another')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
