#!/usr/bin/env python3
"""Fails on a seam that only tests fill.

A `std::function` member (a hook slot of the services, an `On...` event, a factory or call-back of a part) does
nothing until someone assigns it, and an abstract interface does nothing until a class implements it. When only
tests fill one, every test passes while the program never reaches the feature behind it. This scan reads the
headers of the program (tests, test support, benchmarks and fuzz targets aside), finds each such member and each
class with a pure virtual function, and looks through the program's sources (same folders aside) for an
assignment of the member (`x.Name = ...`, `x->Name = ...`, `Name = ...`, a designated `.Name = ...`, a member
initialiser `Name(...)`, or a default in its declaration) and for a class derived from the interface.

It tells members apart by their class: an assignment fills a member of the class it goes through, an object,
pointer or reference of that class or of a class derived from it (as its declaration names it: a variable, a
parameter, a member, a getter's result, an `auto` made by `new`, a cast or a call), a designated initialiser of
that class's braced list, or the class's own code (its constructor's initialisers among it). So a namesake in
another class fills nothing. Where the class cannot be told (a template's parameter, a list the code does not name
the type of), the assignment fills every member of its name. A member filled by its place in a braced list is not
seen, so the program names the members it fills that way (`{.Name = ...}`).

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
    ('TImageOptionsFrm::RunViewer', 'unset, the preview viewer runs modal (exec)'),
    ('TOptionsDlg::MakePage', 'unset, the pages of the options dialog come from MakeOptionsPage'),
    ('TMovieRecorder::FreeBytes', "unset, the free space of the recording's disk"),
    ('TConvertHost::FindExecutable', "unset, the program registered for the file's extension"),
    ('PagePasswordStoreService::Writable', 'unset, every password store may be written'),
    ('TWrapperPanelModel::OnChangeFile', 'unset, a new model from the list is confirmed through the prompter'),
    ('EngineServices::SaveStep', "a test's view of each step of a save; the program has nothing to do there"),
    ('TMainForm::RunModal', "unset, the window's dialogs run modal (exec)"),
    ('TWrapperPanel::RunModal', 'unset, the panel\'s dialog runs modal (exec)'),
    ('TPipelineHooks::Now', "unset, the pipeline's clock is the system's"),
    ('TSecurityHooks::Now', "unset, the security mode's clock is the system's"),
    ('TImageOptions::Now', "unset, the picture options' clock is the system's"),
    ('TPublishedProperty::Object', 'no published object of the program has an object property; the storage '
                                   'recurses into one that has'),
    # Optional events: the part works without a handler and no program window needs one.
    ('TFastCamServer::OnServerStopped', 'fired only when told to stop, and the window that tells it updates itself'),
    ('TVekListHtmlToTx::OnReload', 'the export list reloads itself; the event only tells an onlooker'),
    ('TVekListView::OnReload', 'the list view reloads itself; the event only tells an onlooker'),
    ('TVekListView::OnAfterDel', 'the list view removes the item itself; the event only tells an onlooker'),
    ('TVekorderedTree::OnDel', 'unset, a custom component is not deleted from a tree: no owner agrees'),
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
BASES = re.compile(r'(?<!enum )\b(?:class|struct)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?:([^;{()]*)\{')
# A declaration: a type (qualified, with template arguments, const, pointers and references) and the name it gives
# a variable, parameter, member or function.
DECLARED = re.compile(r'(?<![\w:.>])((?:\w+::)*\w+)\s*(<[^;{}()]*?>)?\s*(?:const\s*)?[*&]*\s*(?:const\s*)?'
                      r'(\w+)\s*(?=[;=,){\[(])')
# What an `auto` name is made of: `new C`, `C(...)`, `C{...}`, `make_unique<C>`, a cast to C.
MADE_OF = re.compile(r'auto\s*[*&]*\s*(\w+)\s*=\s*(?:new\s+((?:\w+::)*\w+)|(?:std::)?make_(?:unique|shared)\s*<\s*'
                     r'((?:\w+::)*\w+)|\w*_cast\s*<\s*((?:\w+::)*\w+)|((?:\w+::)*\w+)\s*[({])')
CONSTRUCTOR = re.compile(r'\b(\w+)::~?\1\s*\(')
DEFINED_IN = re.compile(r'\b(\w+)::~?\w+\s*\([^;{}]*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?'
                        r'(?::[^;{]*)?$')


def last_word(name):
    return name.split('::')[-1]


def declared_in(text):
    """Name -> the type names a text declares it as (see type_names); the calls an `auto` name is made by apart."""
    types, calls = {}, []
    for m in DECLARED.finditer(text):
        found = {last_word(m.group(1))}
        if m.group(2):
            found |= set(re.findall(r'\w+', m.group(2)))
        types.setdefault(m.group(3), set()).update(found)
    for m in MADE_OF.finditer(text):
        made = next(g for g in m.groups()[1:] if g)
        types.setdefault(m.group(1), set()).add(last_word(made))
        if m.group(5):
            calls.append((m.group(1), last_word(made)))
    # struct T {...} name;
    for name, _, end in classes(text):
        after = re.match(r'\s*(\w+)\s*;', text[end:])
        if after:
            types.setdefault(after.group(1), set()).add(name)
    return types, calls


def type_names(program):
    """Every name the program declares, with the type names it is declared as: variables, parameters, members and
    functions (their return type); an `auto` one as what it is made of (a class made, or what the function called
    returns), and the name a class definition ends in. Template arguments count as well, so a smart pointer to a
    class stands for the class. Also per file, since a name declared in the file that uses it is that one."""
    types, local, calls = {}, {}, []
    for rel, text in program.items():
        found, made_by = declared_in(text)
        local[rel] = found
        calls.extend(made_by)
        for name, named in found.items():
            types.setdefault(name, set()).update(named)
    for name, function in calls:
        types[name] |= types.get(function, set())
    return types, local


def template_parameters(text):
    """The type parameters of the templates a text defines."""
    return {p for m in re.finditer(r'\btemplate\s*<([^<>]*)>', text)
            for p in re.findall(r'\b(?:typename|class)\s+(\w+)', m.group(1))}


def class_bases(program):
    """Class name -> the names of its direct bases."""
    bases = {}
    for text in program.values():
        for m in BASES.finditer(text):
            bases.setdefault(m.group(1), set()).update(re.findall(r'\w+', m.group(2)))
    return bases


def with_bases(names, bases):
    """The classes named and every class they derive from."""
    seen, todo = set(), list(names)
    while todo:
        n = todo.pop()
        if n not in seen:
            seen.add(n)
            todo.extend(bases.get(n, ()))
    return seen


def open_brace_before(text, at):
    """The index of the innermost `{` still open at at (blocks closed before it skipped); None at the top level."""
    depth = 0
    for i in range(at - 1, -1, -1):
        c = text[i]
        if c == '}':
            depth += 1
        elif c == '{':
            if depth == 0:
                return i
            depth -= 1
    return None


def defining_class(text, at, found):
    """The class whose code holds at: the class body around it (a header's inline code), or the class a function
    definition names (Class::Function(...) {...}, its constructor's initialisers too), from the innermost block out
    (a lambda or a nested block inside the function, a namespace around it). None when the code belongs to no class."""
    owner = enclosing(found, at)
    if owner is not None:
        return owner[0]
    start = open_brace_before(text, at)
    while start is not None:
        head = text[max(0, start - 2000):start]
        m = DEFINED_IN.search(head.rstrip())
        if m:
            return m.group(1)
        start = open_brace_before(text, start)
    # In no function's body: between a definition's parameters and its body, the constructor's initialiser list.
    head = text[max(0, at - 2000):at]
    m = None
    for m in CONSTRUCTOR.finditer(head):
        pass
    if m and ';' not in head[m.end():] and '}' not in head[m.end():]:
        return m.group(1)
    return None


def object_before(text, at):
    """The expression a member access ends in just before at (the `.` or `->`): the name of the object, or of the
    function whose result it is, or the template argument of a `Get<T>()`; '' for a designated initialiser (a `.`
    after a brace or a comma), None when it is not a name."""
    i = at
    while i > 0 and text[i - 1].isspace():
        i -= 1
    if i > 0 and text[i - 1] in '{,(':
        return ''
    # A call or an index: the name before it.
    while i > 0 and text[i - 1] in ')]':
        close = text[i - 1]
        opener = '(' if close == ')' else '['
        depth = 0
        j = i - 1
        while j >= 0:
            if text[j] == close:
                depth += 1
            elif text[j] == opener:
                depth -= 1
                if depth == 0:
                    break
            j -= 1
        i = j
        while i > 0 and text[i - 1].isspace():
            i -= 1
    if i > 0 and text[i - 1] == '>':
        # Get<T>(): the class named.
        j = text.rfind('<', 0, i)
        args = re.findall(r'\w+', text[j + 1:i - 1]) if j >= 0 else []
        return args[-1] if args else None
    m = re.search(r'(\w+)$', text[:i])
    return m.group(1) if m else None


def braced_type(text, at, types, classes_known):
    """The class a designated initialiser at sits in: the type before its braced list (`C{`, `C x{`, `C x = {`), or
    None when the list does not name it."""
    depth = 0
    for i in range(at - 1, -1, -1):
        c = text[i]
        if c == '}':
            depth += 1
        elif c == '{':
            if depth == 0:
                head = text[max(0, i - 300):i].rstrip().rstrip('=').rstrip()
                m = re.search(r'((?:\w+::)*\w+)\s*(<[^;{}()]*>)?\s*(\w+)?$', head)
                if not m:
                    return None
                named = last_word(m.group(1))
                if named in classes_known:
                    return {named}
                known = types.get(m.group(3) or named, set()) & classes_known
                return known or None
            depth -= 1
    return None


def object_classes(obj, local, types, parameters, classes_known):
    """The classes a name of an object stands for (None when not known): as the file declares it when it does, else
    as the program does; a template's type parameter stands for any class."""
    named = local.get(obj) or types.get(obj, set())
    if named & parameters:
        return None
    known = (named | ({obj} if obj in classes_known else set())) & classes_known
    return known or None


def fillers(rel, text, types, classes_known, local=None):
    """(member name, the classes it is filled for, None for any) of each assignment in a program source: through an
    object, pointer or reference of a class, a designated initialiser of one, or the class's own code (its
    constructor's initialisers among it)."""
    found = classes(text)
    local = local if local is not None else declared_in(text)[0]
    parameters = template_parameters(text)
    out = []
    for pattern in ASSIGNED:
        for m in pattern.finditer(text):
            name, at = m.group(1), m.start(1)
            j = at
            while j > 0 and text[j - 1].isspace():
                j -= 1
            if text[j - 1:j] == '.' or text[j - 2:j] == '->':
                access = j - 1 if text[j - 1] == '.' else j - 2
                obj = object_before(text, access)
                if obj == '':
                    out.append((name, braced_type(text, access, types, classes_known)))
                elif obj == 'this':
                    owner = defining_class(text, at, found)
                    out.append((name, {owner} if owner else None))
                elif obj is None:
                    out.append((name, None))
                else:
                    out.append((name, object_classes(obj, local, types, parameters, classes_known)))
            else:
                owner = defining_class(text, at, found)
                out.append((name, {owner} if owner and owner in classes_known else None))
    return out


def base_names(text):
    """The names in the base lists of classes: the bases, and the interfaces a template base implements for it."""
    return {name for m in BASES.finditer(text) for name in re.findall(r'\w+', m.group(2))}


def scan(root):
    """(what, path, line, kind) of each seam nothing in the program fills: kind 'member' or 'interface'."""
    program = {rel: blank(text) for _, rel, text in source_files(root, SKIPPED_FOLDERS)}
    aliases = function_types(program.values())
    bases = class_bases(program)
    classes_known = {name for text in program.values() for name, _, _ in classes(text)} | set(bases)
    types, local = type_names(program)
    # Member name -> the classes (with the classes they derive from) it is filled for; None: some filler's class
    # is not known, which fills every namesake.
    filled = {}
    for rel, text in program.items():
        for name, owners in fillers(rel, text, types, classes_known, local[rel]):
            if owners is None:
                filled[name] = None
            elif filled.get(name, set()) is not None:
                filled[name] = filled.get(name, set()) | with_bases(owners, bases)
    derived = set().union(*(base_names(t) for t in program.values()))
    empty = []
    for rel, text in program.items():
        if not rel.endswith('.h'):
            continue
        for what, path, line, by_default in members(rel, text, aliases):
            cls, name = what.split('::')
            if by_default or (name in filled and (filled[name] is None or cls in filled[name])):
                continue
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
    # A namesake in another class fills nothing: through an object, a pointer, a getter's result, a list of it.
    ({'engine/Hooks.h': HEADER + 'struct Other { std::function<void()> Factory, OnChange, Cleared; };\n'
                                 'Other &Others();\n',
      'app/Root.cpp': 'Other o;\no.Factory = f;\nvoid run(Other *p) { p->OnChange = g; }\n'
                      'void more() { Others().Cleared = g; Other x{.Factory = f}; }\n'
                      'class Page : public ViewModel {};'},
     ['Hooks::Factory', 'Hooks::OnChange', 'Hooks::Cleared', 'View']),
    # The class's own: a derived class's pointer, a getter of it, a designated list of it, its constructor.
    ({'engine/Hooks.h': HEADER + 'struct Derived : Hooks {};\nHooks &TheHooks();\n'
                                 'struct Other { std::function<void()> Factory, OnChange, Cleared; };\n',
      'app/Root.cpp': 'void run(Derived *d) { d->Factory = f; }\nvoid more() { TheHooks().OnChange = g; }\n'
                      'Hooks::Hooks() : Cleared(std::move(c)) {}\nOther o;\no.Factory = f;\n'
                      'class Page : public View {};'},
     []),
    ({'engine/Hooks.h': HEADER,
      'app/Root.cpp': 'Hooks h{.Factory = f, .OnChange = g};\nvoid Hooks::Reset() { Cleared = g; }\n'
                      'class Page : public View {};'},
     []),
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
