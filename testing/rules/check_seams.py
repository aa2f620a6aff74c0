#!/usr/bin/env python3
"""Fails on a seam that only tests fill.

A `std::function` member (a hook slot of the services, an `On...` event, a factory or call-back of a part) does
nothing until someone assigns it, and an abstract interface does nothing until a class implements it. When only
tests fill one, every test passes while the program never reaches the feature behind it. This scan reads the
headers of the program (tests, test support, benchmarks and fuzz targets aside), finds each such member and each
class with a pure virtual function, and looks through the program's sources (same folders aside) for an
assignment of the member (`x.Name = ...`, `x->Name = ...`, `Name = ...`, a designated `.Name = ...`, a member
initialiser `Name(...)`, or a default in its declaration) and for a class derived from the interface.

It goes by name, not by type: a member counts as filled when a member of its name is assigned anywhere in the
program. That misses a slot that shares its name with a filled one; and a member filled by its place in a braced
list is not seen, so the program names the members it fills that way (`{.Name = ...}`).

A member or interface the program rightly leaves empty is named in ALLOWED with its reason (a test seam with a
working default, an optional event nothing in the program needs); an entry that no longer matches anything fails
too, so the list stays as short as the tree needs. A slot whose emptiness matters reports itself when it is called
empty (plat::ReportEmptyHook, platform/HookSlots.h).

Usage: check_seams.py <source-root>
       check_seams.py --self-test
"""
import os
import re
import sys
import tempfile

from source_tree import blank_comments, closing, problems_differ, run_rule, source_files

SKIPPED_FOLDERS = {'tests', 'testing', 'bench', 'fuzz', '.git'}

# ("Class::Member" or "Interface", reason): what the program may leave empty or unimplemented, and why.
ALLOWED = [
    # Test seams: unset, the program does the real thing.
    ('TVigiloOptions::RunDialog', 'unset, the options dialog runs modal (exec)'),
    ('TUploadOptionsFrm::RunLocalSave', 'unset, the local-save dialog runs modal (exec)'),
    ('TUploadOptionsFrm::RunCycler', 'unset, the camera cycler dialog runs modal (exec)'),
    ('TOptionsDlg::MakePage', 'unset, the pages of the options dialog come from MakeOptionsPage'),
    ('TMovieRecorder::FreeBytes', "unset, the free space of the recording's disk"),
    ('TConvertHost::FindExecutable', "unset, the program registered for the file's extension"),
    ('PagePasswordStoreService::Writable', 'unset, every password store may be written'),
    ('TWrapperPanelModel::OnChangeFile', 'unset, a new model from the list is confirmed through the prompter'),
    ('EngineServices::SaveStep', "a test's view of each step of a save; the program has nothing to do there"),
    # Optional events: the part works without a handler and no program window needs one.
    ('TFastCamServer::OnServerStopped', 'fired only when told to stop, and the window that tells it updates itself'),
    ('TVekListHtmlToTx::OnReload', 'the export list reloads itself; the event only tells an onlooker'),
    ('TVekListView::OnReload', 'the list view reloads itself; the event only tells an onlooker'),
    ('TVekorderedTree::OnRenameItem', 'the node renames its object itself; the event only tells an onlooker'),
    ('TVekorderedTreeView::OnListDrop', 'no window handles an item dragged from a list onto a tree: the drop is '
                                        'taken and does nothing'),
    ('TOxDirTree::OnAddDir', 'unset, every folder is added'),
    ('TVekstyleView::OnStyleChange', 'the style view redraws itself; the event only tells an onlooker'),
]

CLASS_HEAD = re.compile(r'(?<!enum )\b(?:class|struct)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?(?::[^;{()]*)?\{')
ALIAS = re.compile(r'\busing\s+(\w+)\s*=\s*std::function\s*<|\btypedef\s+std::function\s*<')
PURE = re.compile(r'\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?=\s*0\s*;')
EMPTY_DEFAULT = re.compile(r'\s*(?:=\s*)?(?:nullptr|\{\s*\}|\{\s*nullptr\s*\})\s*;')


def blank(text):
    """Comments, strings and character literals blanked, lines kept."""
    text = blank_comments(text)
    return re.sub(r"'(?:\\.|[^'\\\n])'", lambda m: ' ' * len(m.group(0)), text)


def classes(text):
    """(name, body start, body end) of every class and struct defined in a blanked text."""
    found = []
    for m in CLASS_HEAD.finditer(text):
        open_at = m.end() - 1
        found.append((m.group(1), open_at, closing(text, open_at, '{', '}')))
    return found


def enclosing(found, at):
    """The innermost class whose body holds at, or None."""
    inner = None
    for name, start, end in found:
        if start < at < end and (inner is None or start > inner[1]):
            inner = (name, start, end)
    return inner


def function_types(texts):
    """The names that stand for a std::function type: the template itself and every alias of it."""
    names = set()
    for text in texts:
        for m in ALIAS.finditer(text):
            if m.group(1):
                names.add(m.group(1))
            else:
                after = closing(text, m.end() - 1, '<', '>')
                alias = re.match(r'\s*(\w+)\s*;', text[after:])
                if alias:
                    names.add(alias.group(1))
    return names


def members(rel, text, aliases):
    """(Class::Member, path, line, filled by its declaration) of every function-typed member of a class."""
    found = classes(text)
    out = []
    alias_re = '|'.join(sorted(re.escape(a) for a in aliases)) or r'(?!)'
    for m in re.finditer(r'\bstd::function\s*<|(?<![\w:])(?:\w+::)*(?:' + alias_re + r')\b(?!\s*[<(=])', text):
        after = closing(text, text.index('<', m.start()), '<', '>') if m.group(0).endswith('<') else m.end()
        decl = re.match(r'\s*(\w+)\s*(?=[;={])', text[after:])
        if not decl:
            continue
        owner = enclosing(found, m.start())
        # A member sits in a class body, not inside a function defined in it.
        if owner is None or enclosing_braces(text, owner[1], m.start()) != 0:
            continue
        rest = text[after + decl.end():]
        filled = rest[:1] in '={' and not EMPTY_DEFAULT.match(rest)
        out.append((f'{owner[0]}::{decl.group(1)}', rel, text.count('\n', 0, m.start()) + 1, filled))
    return out


def enclosing_braces(text, body_start, at):
    """How many braces are open between a class body's own brace and at (0: directly in the body)."""
    span = text[body_start + 1:at]
    return span.count('{') - span.count('}')


def interfaces(rel, text):
    """(Class, path, line) of every class with a pure virtual function of its own."""
    out = []
    for name, start, end in classes(text):
        body = text[start:end]
        for m in PURE.finditer(body):
            if enclosing_braces(text, start, start + m.start()) == 0:
                out.append((name, rel, text.count('\n', 0, start) + 1))
                break
    return out


ASSIGNED = [
    re.compile(r'(?<![\w:])(\w+)\s*=(?!=)(?!\s*(?:nullptr|\{\s*\})\s*;)'),  # x.Name = f; Name = f; .Name = f
    re.compile(r'(?:[:,]\s*|\.)(\w+)\s*\{(?!\s*\})'),  # : Name{f}, .Name{f}
    re.compile(r'(?:\)\s*:|,)\s*(\w+)\s*\((?!\s*\))'),  # ) : Name(f)
]
BASES = re.compile(r'(?<!enum )\b(?:class|struct)\s+(?:\w+\s+)*?\w+\s*(?:final\s*)?:([^;{()]*)\{')


def assigned_names(text):
    """The names program code assigns something to (a default in a declaration counts)."""
    return {m.group(1) for pattern in ASSIGNED for m in pattern.finditer(text)}


def base_names(text):
    """The names in the base lists of classes: the bases, and the interfaces a template base implements for it."""
    return {name for m in BASES.finditer(text) for name in re.findall(r'\w+', m.group(1))}


def scan(root):
    """(what, path, line, kind) of each seam nothing in the program fills: kind 'member' or 'interface'."""
    program = {rel: blank(text) for _, rel, text in source_files(root, SKIPPED_FOLDERS)}
    aliases = function_types(program.values())
    filled = set().union(*(assigned_names(t) for t in program.values()))
    derived = set().union(*(base_names(t) for t in program.values()))
    empty = []
    for rel, text in program.items():
        if not rel.endswith('.h'):
            continue
        for what, path, line, by_default in members(rel, text, aliases):
            if not by_default and what.split('::')[1] not in filled:
                empty.append((what, path, line, 'member'))
        for name, path, line in interfaces(rel, text):
            if name not in derived:
                empty.append((name, path, line, 'interface'))
    return sorted(empty, key=lambda e: (e[1], e[2]))


def check(empty, allowed):
    """The complaints of the empty seams against the allowed names."""
    problems = []
    names = {e[0] for e in empty}
    for what, path, line, kind in empty:
        if what in allowed:
            continue
        if kind == 'member':
            problems.append(f'{path}:{line}: {what} is filled by no program code (only tests, if anything): '
                            'fill it in the program, or name it in ALLOWED of testing/rules/check_seams.py '
                            'with its reason')
        else:
            problems.append(f'{path}:{line}: {what} is an interface no program class implements: implement it '
                            'in the program, or name it in ALLOWED of testing/rules/check_seams.py with its reason')
    for what in allowed:
        if what not in names:
            problems.append(f'{what}: allowed to stay empty but the program fills it: remove it from ALLOWED')
    return problems


def main():
    return run_rule(self_test, scan, check, {w for w, _ in ALLOWED},
                    lambda empty: f'{len(empty)} seams the program leaves empty, each allowed with its reason')


# The scan's own cases: a tree of files (path: text) and the seams it must report empty.
HEADER = """
using TNotify = std::function<void(QObject *)>;
struct Hooks {
    std::function<void(const std::map<int, std::vector<int>> &)> Factory;
    TNotify OnChange;
    std::function<bool()> Defaulted = [] { return true; };
    std::function<void()> Cleared = nullptr;
    std::vector<std::function<void()>> Listeners;
    void Run(std::function<void()> done) { std::function<void()> local = done; local(); }
};
class View {
public:
    virtual ~View() = default;
    virtual int Page() const = 0;
};
"""
SELF_TEST = [
    # Only a test fills the hooks and implements the interface: each is reported.
    ({'engine/Hooks.h': HEADER,
      'engine/tests/HooksTest.cpp': 'h.Factory = f; h.OnChange = g; h.Cleared = g; struct V : View {};'},
     ['Hooks::Factory', 'Hooks::OnChange', 'Hooks::Cleared', 'View']),
    # The program fills each, in the ways a program does.
    ({'engine/Hooks.h': HEADER,
      'app/Root.cpp': 'hooks->Factory = [] {};\nHooks h{.OnChange = g};\n'
                      'Owner::Owner() : x_(1),\n    Cleared(std::move(c)) {}\n',
      'app/Page.h': 'class Page final : public QWidget,\n    public ui::View {};'},
     []),
    # Other assignments and other classes do not count: a test support folder, a comparison, a nulling.
    ({'engine/Hooks.h': HEADER,
      'testing/Support.cpp': 'h.Factory = f;',
      'app/Root.cpp': 'if (h.OnChange == nullptr) {}\nh.Cleared = nullptr;\nclass Page : public ViewModel {};'},
     ['Hooks::Factory', 'Hooks::OnChange', 'Hooks::Cleared', 'View']),
    # A comment or a string naming the assignment fills nothing.
    ({'engine/Hooks.h': HEADER,
      'app/Root.cpp': '// h.Factory = f;\nconst char *t = "h.OnChange = g; h.Cleared = g; class P : View {}";'},
     ['Hooks::Factory', 'Hooks::OnChange', 'Hooks::Cleared', 'View']),
]


def scan_tree(files):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
            with open(os.path.join(root, rel), 'w') as f:
                f.write(text)
        return scan(root)


def self_test():
    failed = 0
    for files, expected in SELF_TEST:
        found = sorted(e[0] for e in scan_tree(files))
        if found != sorted(expected):
            print(f'{sorted(files)}: found {found}, expected {sorted(expected)}')
            failed += 1
    # The list's rules: an empty seam allowed, one not, an allowed one the program fills.
    empty = [('A::On', 'a.h', 1, 'member'), ('B::On', 'b.h', 2, 'member'), ('I', 'c.h', 3, 'interface')]
    problems = check(empty, {'A::On', 'C::On'})
    expected = ['b.h:2: B::On is filled by no program code', 'c.h:3: I is an interface no program class',
                'C::On: allowed to stay empty but the program fills it']
    failed += problems_differ(problems, expected)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
