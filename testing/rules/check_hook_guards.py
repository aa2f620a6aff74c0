#!/usr/bin/env python3
"""Fails on a hook slot tested for emptiness with nothing said when it is empty.

A guard such as `if (Hooks.Changed) Hooks.Changed();` keeps a component test running without the hook, and keeps a
program that forgot to fill it running without the feature: every test passes and the feature silently does
nothing. A slot's emptiness is said instead: the call goes through plat::CallSlot, or the guard's statement reports
the slot (plat::ReportEmptyHook, platform/HookSlots.h), which a started program logs and a debug build stops on.

This scan reads the program's sources (tests, test support, benchmarks and fuzz targets aside) and finds every
member of a hooks object (`Hooks.X`, `Model.Hooks.X`, `p->Hooks.X`, a local `hooks.X`) used as a truth value: in an `if` or `while`
condition, after `!`, beside `&&` or `||`, before `?`, or compared with nullptr. Such a guard passes when its
statement (the `if` with its body and its `else`, or the expression's statement) reports the slot. A slot with a
working default (a test's clock) is named in ALLOWED with its reason; an entry that matches no guard fails too, so
the list stays as short as the tree needs.

Usage: check_hook_guards.py <source-root>
       check_hook_guards.py --self-test
"""
import re
import sys

from source_tree import blank_comments, closing, problems_differ, run_rule, source_files

SKIPPED_FOLDERS = {'tests', 'testing', 'bench', 'fuzz', '.git'}

# (path, member, reason): the guards that may stay silent, and why.
ALLOWED = [
    ('camera/capture/CaptureCommands.cpp', 'Device', 'unset, the synthetic camera: a program installs its own device'),
    ('camera/capture/CapturePipeline.cpp', 'Now', "unset, the system's clock; a test sets its own"),
    ('camera/motion/SecurityMode.cpp', 'Now', "unset, the system's clock; a test sets its own"),
]

HOOK = re.compile(r'(?<![\w.>])(?:\w+\s*(?:\.|->)\s*)*\b[Hh]ooks\s*\.\s*(\w+)\b')
AFTER_TEST = re.compile(r'\s*(?:&&|\|\||\?|[!=]=\s*nullptr\b)')
BEFORE_TEST = re.compile(r'(?:!|&&|\|\||\bif\s*\(|\bwhile\s*\()\s*$')
NOT_A_TEST = re.compile(r'\s*(?:\(|\[|=(?!=)|\.|->)')
REPORT = re.compile(r'\bReportEmptyHook\s*\(')


def statement_end(text, at):
    """The index just past the statement that starts at at: a braced block, or everything up to its `;` (brackets
    and braces inside it skipped), with the `else` that follows an `if`."""
    i = len(text) - len(text[at:].lstrip())
    if text.startswith('{', i):
        return closing(text, i, '{', '}')
    m = re.match(r'(?:if|while|for)\s*\(', text[i:])
    if m:
        after = closing(text, i + m.end() - 1, '(', ')')
        end = statement_end(text, after)
        if m.group(0).startswith('if'):
            rest = re.match(r'\s*else\b', text[end:])
            if rest:
                end = statement_end(text, end + rest.end())
        return end
    depth = 0
    for j in range(i, len(text)):
        c = text[j]
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
            if depth < 0:
                return j
        elif c == ';' and depth == 0:
            return j + 1
    return len(text)


def enclosing_condition(text, at):
    """The start of the `if` or `while` whose condition holds at, or None."""
    depth = 0
    for i in range(at - 1, -1, -1):
        c = text[i]
        if c in ')]':
            depth += 1
        elif c in '([':
            if depth == 0:
                if c == '(' and re.search(r'\b(?:if|while)\s*$', text[:i]):
                    return re.search(r'\b(?:if|while)\s*$', text[:i]).start()
            else:
                depth -= 1
        elif c in ';{}' and depth == 0:
            return None
    return None


def statement_start(text, at):
    """The start of the plain statement that holds at: just past the `;`, `{` or `}` before it."""
    for i in range(at - 1, -1, -1):
        if text[i] in ';{}':
            return i + 1
    return 0


def guards(text):
    """(member, offset, statement text) of every Hooks member tested for emptiness in a blanked text."""
    found = []
    for m in HOOK.finditer(text):
        after = text[m.end():]
        if NOT_A_TEST.match(after):
            continue
        if not (AFTER_TEST.match(after) or BEFORE_TEST.search(text[max(0, m.start() - 12):m.start()])):
            continue
        start = enclosing_condition(text, m.start())
        if start is None:
            start = statement_start(text, m.start())
        found.append((m.group(1), m.start(), text[start:statement_end(text, start)]))
    return found


def scan(root):
    """(path, line, member) of each guard whose statement says nothing of an empty slot."""
    silent = []
    for _, rel, text in source_files(root, SKIPPED_FOLDERS):
        text = blank_comments(text)
        for member, at, statement in guards(text):
            if not REPORT.search(statement):
                silent.append((rel, text.count('\n', 0, at) + 1, member))
    return silent


def check(silent, allowed):
    """The complaints of the silent guards against the allowed (path, member) pairs."""
    problems = []
    for path, line, member in silent:
        if (path, member) not in allowed:
            problems.append(f'{path}:{line}: hook {member} is tested for emptiness and nothing is said when it is '
                            'empty: call it through plat::CallSlot, report it in the guard (plat::ReportEmptyHook), '
                            'or name it in ALLOWED of testing/rules/check_hook_guards.py with its reason')
    seen = {(path, member) for path, _, member in silent}
    for path, member in sorted(allowed - seen):
        problems.append(f'{path}: hook {member} is allowed a silent guard but has none: remove it from ALLOWED')
    return problems


def main():
    return run_rule(self_test, scan, check, {(p, m) for p, m, _ in ALLOWED},
                    lambda silent: f'{len(silent)} silent hook guards, each allowed with its reason')


# The scan's own cases: a source and the members it must find guarded in silence.
SELF_TEST = [
    ('if (Hooks.Changed)\n    Hooks.Changed();', ['Changed']),
    ('if (x && Model.Hooks.Pick != nullptr) { Model.Hooks.Pick(); }', ['Pick']),
    ('if (!(Hooks.Ready && Hooks.Ready())) return;', ['Ready']),
    ('return Hooks.Now ? Hooks.Now() : 0;', ['Now']),
    ('ok = p->Hooks.Free && p->Hooks.Free();', ['Free']),
    ('while (!Hooks.Done) step();', ['Done']),
    # A guard whose else branch or body reports the slot, and an if whose report belongs to another statement.
    ('if (Hooks.Changed)\n    Hooks.Changed();\nelse\n    plat::ReportEmptyHook("H::Changed");', []),
    ('if (!Hooks.Pick) {\n    plat::ReportEmptyHook("H::Pick");\n    return;\n}\nHooks.Pick();', []),
    ('if (a) {\n    if (Hooks.Open)\n        Hooks.Open();\n} else {\n    plat::ReportEmptyHook("H::Open");\n}',
     ['Open']),
    ('if (Hooks.Open) { Hooks.Open(); } else if (b) { f(); } else { plat::ReportEmptyHook("H::Open"); }', []),
    # Not a test of emptiness: a call, an assignment, an argument, a copy, a comment, a string.
    ('Hooks.Changed(); Hooks.Pick = f; Use(Hooks.Free); auto g = Hooks.Done;\n'
     'plat::CallSlot("H::Open", Hooks.Open, 1); if (Hooks.Rows[0]) {}', []),
    ('// if (Hooks.Changed) Hooks.Changed();\nconst char *t = "if (Hooks.Pick)";', []),
    # A local hooks object is one too; another object whose name only ends in Hooks is not.
    ('if (hooks.Changed) {}\nif (CaptureHooks().Device) {}\nif (MyHooks.Pick) {}', ['Changed']),
]


def self_test():
    failed = 0
    for snippet, expected in SELF_TEST:
        found = [member for member, _, statement in guards(blank_comments(snippet)) if not REPORT.search(statement)]
        if found != expected:
            print(f'{snippet!r}: found {found}, expected {expected}')
            failed += 1
    # The list's rules: a silent guard allowed, one not, an allowed one that is gone.
    problems = check([('a.cpp', 3, 'Now'), ('b.cpp', 7, 'Changed')], {('a.cpp', 'Now'), ('c.cpp', 'Gone')})
    expected = ['b.cpp:7: hook Changed is tested for emptiness', 'c.cpp: hook Gone is allowed a silent guard']
    failed += problems_differ(problems, expected)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
