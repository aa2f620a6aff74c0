#!/usr/bin/env python3
"""Fails on a hook slot tested for emptiness with nothing said when it is empty.

A guard such as `if (Hooks.Changed) Hooks.Changed();` keeps a component test running without the hook, and keeps a
program that forgot to fill it running without the feature: every test passes and the feature silently does
nothing. A slot's emptiness is said instead: the call goes through plat::CallSlot, or the guard's statement reports
the slot (plat::ReportEmptyHook, platform/HookSlots.h), which a started program logs and a debug build stops on.

This scan reads the program's sources (tests, test support, benchmarks and fuzz targets aside) and finds every
member of a hooks object (`Hooks.X`, `Model.Hooks.X`, `p->Hooks.X`, a local `hooks.X`), every call-back member of a
service spelled through its getter (`Engine().X`, `CaptureHooks().X`: a getter returning a `plat::Service` whose
member X is a `std::function`), and every local alias of one (`const auto &h = Engine().X;`, also as an `if`'s
init) used as a truth value: in an `if` or `while` condition (an alias made in the condition is tested by it),
after `!`, beside `&&` or `||`, before `?`, or compared with nullptr. Such a guard passes when its statement (the
`if` with its body and its `else`, or the expression's statement) reports the slot. A slot with a working default
(a test's clock) is named in ALLOWED with its reason; an entry that matches no guard fails too, so the list stays
as short as the tree needs.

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
    ('textbox/uVekboxView.cpp', 'SpellingPopup', 'unset in the reader, which checks no spelling: the box shows its '
                                                 'own menu'),
    ('document/VekFileSave.cpp', 'SaveStep', "a test's view of each step of a save; the program has nothing to do "
                                             'there'),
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


SERVICE = re.compile(r'\b(?:struct|class)\s+(\w+)\s*(?:final\s*)?:\s*(?:public\s+)?plat::Service\b[^{]*\{')
FUNCTION_MEMBER = re.compile(r'\bstd::function\s*<')
GETTER = re.compile(r'(?<![\w:])(\w+)\s*&\s*(\w+)\s*\(\s*\)\s*[;{]')


def service_getters(texts):
    """Getter name -> the call-back members (std::function) of the service it returns."""
    members = {}
    for text in texts:
        for m in SERVICE.finditer(text):
            body = text[m.end() - 1:closing(text, m.end() - 1, '{', '}')]
            found = set()
            for f in FUNCTION_MEMBER.finditer(body):
                after = closing(body, f.end() - 1, '<', '>')
                name = re.match(r'\s*(\w+)\s*[;={]', body[after:])
                if name:
                    found.add(name.group(1))
            members.setdefault(m.group(1), set()).update(found)
    getters = {}
    for text in texts:
        for m in GETTER.finditer(text):
            if m.group(1) in members and members[m.group(1)]:
                getters[m.group(2)] = members[m.group(1)]
    return getters


def hook_uses(text, getters):
    """(member, start, end) of every hook spelled in a blanked text: a hooks object's member, or a call-back of a
    service through its getter."""
    uses = [(m.group(1), m.start(), m.end()) for m in HOOK.finditer(text)]
    if getters:
        spelled = re.compile(r'(?<![\w.>:])(?:\w+::)*(' + '|'.join(sorted(map(re.escape, getters))) +
                             r')\s*\(\s*\)\s*\.\s*(\w+)\b')
        uses += [(m.group(2), m.start(), m.end()) for m in spelled.finditer(text) if m.group(2) in getters[m.group(1)]]
    return sorted(uses, key=lambda u: u[1])


def tested(text, start, end):
    """Whether the expression at start..end is used as a truth value."""
    after = text[end:]
    if NOT_A_TEST.match(after):
        return False
    return bool(AFTER_TEST.match(after) or BEFORE_TEST.search(text[max(0, start - 12):start]))


def guard_statement(text, at):
    start = enclosing_condition(text, at)
    if start is None:
        start = statement_start(text, at)
    return text[start:statement_end(text, start)]


def guards(text, getters=None):
    """(member, offset, statement text) of every hook tested for emptiness in a blanked text."""
    found = []
    for member, start, end in hook_uses(text, getters or {}):
        if tested(text, start, end):
            found.append((member, start, guard_statement(text, start)))
            continue
        # A local alias: `auto &h = <hook>;` or an `if`'s `(const auto &h = <hook>)` / `(... = <hook>; cond)`.
        alias = re.search(r'(?:\bauto|\bconst\s+auto)\s*&{1,2}\s*(\w+)\s*=\s*$', text[max(0, start - 80):start])
        if not alias or not re.match(r'\s*[;)]', text[end:]):
            continue
        name = alias.group(1)
        if re.match(r'\s*\)', text[end:]) and enclosing_condition(text, start) is not None:
            found.append((member, start, guard_statement(text, start)))
            continue
        # The alias's uses up to the end of the block it is made in.
        depth, stop = 0, len(text)
        for i in range(end, len(text)):
            if text[i] == '{':
                depth += 1
            elif text[i] == '}':
                depth -= 1
                if depth < 0:
                    stop = i
                    break
        for use in re.finditer(r'(?<![\w.>:])' + re.escape(name) + r'\b', text[end:stop]):
            at = end + use.start()
            if tested(text, at, end + use.end()):
                found.append((member, at, guard_statement(text, at)))
                break
    return found


def scan(root):
    """(path, line, member) of each guard whose statement says nothing of an empty slot."""
    program = {rel: blank_comments(text) for _, rel, text in source_files(root, SKIPPED_FOLDERS)}
    getters = service_getters(program.values())
    silent = []
    for rel, text in program.items():
        for member, at, statement in guards(text, getters):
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
    ('if (hooks.Changed) {}\nif (MyHooks.Pick) {}', ['Changed']),
    # A service's call-back through its getter, and through a local alias; a plain member of a service is no hook.
    ('if (Engine().Made) Engine().Made();\nif (Engine().Paused) {}\nauto x = Engine().Made ? 1 : 0;', ['Made', 'Made']),
    ('if (const auto &made = Engine().Made)\n    made();', ['Made']),
    ('const auto &made = Engine().Made;\nif (!made || x) return;\nmade();', ['Made']),
    ('if (const auto &made = Engine().Made; made && x) made();', ['Made']),
    ('const auto &made = Engine().Made;\nplat::CallSlot("E::Made", made);', []),
    ('if (const auto &made = Engine().Made)\n    made();\nelse\n    plat::ReportEmptyHook("E::Made");', []),
]
SERVICE_HEADER = 'struct EngineHooks : plat::Service {\n    std::function<void()> Made;\n    bool Paused = false;\n};\n' \
                 'EngineHooks &Engine();\n'



def self_test():
    failed = 0
    for snippet, expected in SELF_TEST:
        text = blank_comments(snippet)
        getters = service_getters([blank_comments(SERVICE_HEADER)])
        found = [member for member, _, statement in guards(text, getters) if not REPORT.search(statement)]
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
