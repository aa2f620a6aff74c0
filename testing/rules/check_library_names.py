#!/usr/bin/env python3
"""Fails on a library whose name does not start with its folder's name, so that a library is found by its name.

A folder's name is its last part, or its last two parts joined (`writer/app` holds `writerapp`, `camera/capture`
holds `camera_capture`, `writer/dialogs/tables` holds `dialogs_tables`); underscores between the parts do not count.
The libraries are those CMake wrote at configure time (build/targets.txt, "<target> <folder> <kind> ..."); modules
(add-ins and test fixtures loaded at run time) and the top folder's own targets are not checked.

Usage: check_library_names.py <targets.txt>
       check_library_names.py --self-test
"""
import sys

from source_tree import read_targets


def folder_names(folder):
    parts = folder.split('/')
    names = [parts[-1]]
    if len(parts) > 1:
        names.append(parts[-2] + parts[-1])
    return [name.replace('_', '') for name in names]


def misnamed(targets):
    """(name, folder) of each library in targets, given as (name, folder, kind), named after none of its folder's
    names."""
    found = []
    for name, folder, kind in sorted(targets):
        if kind != 'library' or folder == '.':
            continue
        if not any(name.replace('_', '').startswith(prefix) for prefix in folder_names(folder)):
            found.append((name, folder))
    return found


def self_test():
    good = [('camera_capture_widgets', 'camera/capture', 'library'), ('writerapp', 'writer/app', 'library'),
            ('dialogs_tables', 'writer/dialogs/tables', 'library'), ('textbox_edit', 'textbox', 'library'),
            ('fixture_addin_good', 'camera/automation', 'module'), ('core_link_check', '.', 'program')]
    bad = [('textedit', 'textbox', 'library'), ('convert_print_gui', 'print', 'library'),
           ('camera', 'camera/capture', 'library')]
    ok = misnamed(good) == [] and misnamed(good + bad) == [(name, folder) for name, folder, _ in sorted(bad)]
    print('self-test', 'passed' if ok else 'FAILED')
    return 0 if ok else 1


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    found = misnamed([(name, t[0], t[1]) for name, t in read_targets(argv[1]).items()])
    for name, folder in found:
        print(f'library {name} in {folder}/ does not start with its folder\'s name ({" or ".join(folder_names(folder))})')
    if not found:
        print('every library starts with its folder\'s name')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
