"""What the source rules share: the walk over the tree's C++ sources, and a one-file tree for their self-tests."""
import os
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
