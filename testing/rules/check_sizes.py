#!/usr/bin/env python3
"""Fails on a class with more than 80 member functions or a function longer than 150 lines.

The sources of the programs are read (tests, test support, benchmarks and fuzz targets aside) by a small parser
of C++ text, not a compiler: comments, string and character literals and preprocessor lines are blanked first,
then braces are matched.
- A class is `class`/`struct` Name ... `{`; its member functions are the declarations at the top level of its body
  that declare a function: constructors, the destructor, operators and overloads each count once, inline bodies
  included, nested classes apart. Template argument lists are dropped before a declaration is read, so a member of
  type std::function<void(int)> is no function; macro calls in a class body (Q_OBJECT, Q_PROPERTY(...)) are not
  counted.
- A function is a brace block at namespace or class level whose head holds a parameter list; its length is the
  lines from its opening brace to its closing one. Lambdas and local classes count as lines of the function they
  stand in.
What the parser does not see: code made by macros, classes whose members are declared in another file (each header
counts alone), and members added by a partial specialisation.

Today's offenders are named in testing/size-allowlist.txt, each with its size today as its ceiling: an offender
that grows past its ceiling fails, and so does one that shrank below it (lower the ceiling to the size given) or
is within the limits again (take it off), so the list and its ceilings only go down.

Usage: check_sizes.py <source-root> [--list]   (--list prints every offender in the allow-list's form, ceiling and all)
       check_sizes.py --self-test
"""
import os
import re
import sys

MAX_MEMBERS = 80
MAX_LINES = 150
SKIPPED_FOLDERS = {'tests', 'testing', 'bench', 'fuzz', 'build', '.git', 'third_party'}
EXTENSIONS = ('.h', '.hpp', '.cpp', '.cc')


def blank(text):
    """Blanks comments, literals and preprocessor lines, keeping every newline so line numbers hold."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == '#':
            j = i
            while j < n and text[j] != '\n':  # a directive, with its continuation lines
                if text[j] == '\\' and j + 1 < n and text[j + 1] == '\n':
                    out.append(' \n')
                    j += 2
                    continue
                out.append(' ')
                j += 1
            i = j
            continue
        if c == '/' and text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
            continue
        if c == '/' and text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
            continue
        m = re.match(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(', text[i:i + 40]) if c in 'uULR' else None
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            end = text.find(')' + m.group(1) + '"', i + m.end())
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + re.sub(r'[^\n]', ' ', text[i + 2:end]))
            i = end
            continue
        if c in '"\'':
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(' ')  # a digit separator (1'000)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + ' ' * (min(j, n) - i - 1) + (c if j < n else ''))
            i = j + 1
            continue
        out.append(c)
        line_start = c == '\n' or (line_start and c in ' \t')
        i += 1
    return ''.join(out)


def drop_template_args(s):
    """Removes template argument lists (innermost first), so the parentheses inside them are not taken for a
    parameter list. `operator<` and the like are renamed first."""
    s = re.sub(r'\boperator\s*(\(\)|\[\]|[^\s(\w]+)\s*\(', 'operator_(', s)
    prev = None
    while prev != s:
        prev = s
        s = re.sub(r'(?<=[\w>\s])<[^<>;{}]*>', '', s)
    return s


NOT_FUNCTIONS = re.compile(r'^\s*(?:friend|using|typedef|static_assert|enum|class|struct|union|template\s*$)\b')
SPECIFIERS = re.compile(r'^\s*(?:public|protected|private|signals|Q_SIGNALS|Q_SLOTS|(?:public|protected|private)\s+'
                        r'(?:slots|Q_SLOTS))\s*:(?!:)')


def declares_function(statement):
    """True when a statement at the top of a class body declares a member function."""
    s = re.sub(r'\b(?:public|protected|private|signals|Q_SIGNALS)\s*(?:slots|Q_SLOTS)?\s*:(?!:)', ' ', statement)
    s = re.sub(r'\b[A-Z][A-Z0-9_]+\b(?:\s*\([^()]*\))?', ' ', s)  # macros: Q_OBJECT, Q_PROPERTY(...)
    s = re.sub(r'^\s*template\s*<[^{};]*?>\s*(?=[\w~])', '', s, flags=re.S)
    if not s.strip() or NOT_FUNCTIONS.match(s):
        return False
    s = drop_template_args(s)
    for i, ch in enumerate(s):
        if ch in '={':
            return False  # a data member with an initializer
        if ch == '(':
            return re.search(r'(~?\b[A-Za-z_]\w*)\s*$', s[:i]) is not None and not re.search(
                r'\b(?:decltype|alignas|noexcept)\s*$', s[:i])
    return False


class Scope:
    def __init__(self, kind, name, line):
        self.kind, self.name, self.line = kind, name, line  # kind: namespace, class, function, other
        self.members = 0


def head_kind(head):
    """What the brace after `head` opens, and the name it opens it for."""
    h = drop_template_args(head)
    if re.search(r'\benum\b', h):
        return 'other', None
    m = re.search(r'\b(class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(?:[A-Z_]+_EXPORT\s+)?([A-Za-z_]\w*)'
                  r'(?:\s+final)?\s*(?::[^(){};]*)?$', h.strip(), re.S)
    if m and not re.search(r'\(', h[h.rfind(m.group(1)):]):
        return 'class', m.group(2)
    if re.search(r'\bnamespace\b[^;(){}]*$', h) or re.search(r'\bextern\s*"?\s*"?\s*$', h):
        return 'namespace', None
    if re.search(r'=\s*$', h):
        return 'other', None
    if '(' in h:
        return 'function', function_name(h)
    return 'other', None


def function_name(head):
    h = re.sub(r'\s+', ' ', head).strip()
    m = re.match(r'^\s*(TEST(?:_F|_P)?)\s*\(\s*(\w+)\s*,\s*(\w+)', h)
    if m:
        return m.group(2) + '.' + m.group(3)
    depth, i = 0, 0
    for i, ch in enumerate(h):
        if ch == '(':
            break
    m = re.search(r'((?:[A-Za-z_]\w*::)*~?(?:operator_|[A-Za-z_]\w*))\s*$', h[:i])
    return m.group(1) if m else '?'


def measure(path, text):
    """(classes, functions) of one file: [(name, member functions, line, path)], [(name, lines, line, path)]."""
    s = blank(text)
    classes, functions = [], []
    stack = [Scope('namespace', None, 1)]
    line = 1
    start = 0  # where the current statement (or head) of the innermost scope began
    i, n = 0, len(s)
    while i < n:
        ch = s[i]
        if ch == '\n':
            line += 1
        top = stack[-1]
        if top.kind in ('function', 'block', 'other'):
            # a function's body, or the braces of an initializer or an enum: only braces matter
            if ch == '{':
                stack.append(Scope('block' if top.kind in ('function', 'block') else 'other', None, line))
            elif ch == '}':
                done = stack.pop()
                if done.kind == 'function':
                    functions.append((done.name, line - done.line + 1, done.line, path))
                    start = i + 1
            i += 1
            continue
        if ch == ';':
            if top.kind == 'class' and declares_function(s[start:i]):
                top.members += 1
            start = i + 1
        elif ch == ':' and top.kind == 'class' and SPECIFIERS.match(s[start:i + 1]):
            start = i + 1
        elif ch == '{':
            head = s[start:i]
            kind, name = head_kind(head)
            if kind == 'function' and re.search(r'\)[\s\w]*:(?!:)', head) and re.search(r'\w\s*$', head):
                kind = 'other'  # a constructor's member initialized with braces: its body comes later
            elif kind == 'function' and top.kind == 'class':
                top.members += 1
            stack.append(Scope(kind, name, line))
            if kind in ('namespace', 'class'):
                start = i + 1
        elif ch == '}' and len(stack) > 1:
            done = stack.pop()
            start = i + 1
            if done.kind == 'class':
                classes.append((done.name, done.members, done.line, path))
                # what follows the brace up to `;` declares variables of the class, not members of the outer one
                j = s.find(';', i)
                if j >= 0 and not s[i + 1:j].strip().startswith(('class', 'struct')):
                    line += s.count('\n', i, j)
                    i = j
                    start = j + 1
        i += 1
    return classes, functions


def offenders(root):
    found = {}
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_FOLDERS and not d.startswith('build'))
        for f in sorted(files):
            if not f.endswith(EXTENSIONS):
                continue
            path = os.path.join(folder, f)
            rel = os.path.relpath(path, root)
            with open(path, encoding='utf-8', errors='replace') as fh:
                classes, functions = measure(rel, fh.read())
            for name, count, line, _ in classes:
                if count > MAX_MEMBERS:
                    found['class ' + name] = (count, f'{rel}:{line}: class {name} has {count} member functions (at most {MAX_MEMBERS})')
            for name, length, line, _ in functions:
                if length > MAX_LINES:
                    key = f'function {name}'
                    if key not in found or found[key][0] < length:
                        found[key] = (length, f'{rel}:{line}: {name} is {length} lines long (at most {MAX_LINES})')
    return found


def read_allowlist(path):
    """The entries as {'class Name': ceiling}; an entry without its ceiling has none (0), which fails."""
    entries = {}
    with open(path, encoding='utf-8') as fh:
        for raw in fh:
            fields = raw.split('#', 1)[0].split()
            if len(fields) >= 2:
                ceiling = int(fields[2]) if len(fields) > 2 and fields[2].isdigit() else 0
                entries[f'{fields[0]} {fields[1]}'] = ceiling
    return entries


def check(root, allowlist_path):
    found = offenders(root)
    allowed = read_allowlist(allowlist_path)
    listed = os.path.relpath(allowlist_path, root)
    failures = []
    for key, (size, message) in sorted(found.items()):
        if key not in allowed:
            failures.append(f'{message}: split it')
        elif size > allowed[key]:
            failures.append(f'{message}, past its ceiling of {allowed[key]} in {listed}: split it')
        elif size < allowed[key]:
            failures.append(f'{key} is {size} now, below its ceiling of {allowed[key]} in {listed}: lower the '
                            f'ceiling to {size}')
    for entry in allowed:
        if entry not in found:
            failures.append(f'{entry} is allowed in {listed} but is within the limits now (or gone): take it off '
                            'the list')
    for f in failures:
        print(f)
    return 1 if failures else 0


SAMPLE = r'''
namespace ns {
class Small : public Base {
    Q_OBJECT
    Q_PROPERTY(int x READ x)
public:
    Small();
    ~Small() override;
    int x() const { return x_; }
    bool operator==(const Small &) const = default;
    bool operator<(const Small &o) const;
    template <class T> void visit(T t) { t(this); }
    std::function<void(int)> hook;
    std::map<int, std::vector<int>> table = {};
    int computed = f(3);
    struct Inner {
        void nested();
    };
signals:
    void changed(int value);
private:
    int x_ = 0;
    friend void swap(Small &, Small &);
    enum class Kind { A, B };
};
}
Small::Small() : Base(1), hook{[](int) { const char *s = "{"; (void)s; }}
{
    if (x_) {
        x_ = '}';
    }
}
'''


def self_test():
    classes, functions = measure('sample.h', SAMPLE)
    byname = {c[0]: c[1] for c in classes}
    ok = True
    # Small(), ~Small, x, operator==, operator<, visit, changed: 7; Inner's nested is its own.
    if byname.get('Small') != 7 or byname.get('Inner') != 1:
        print('member counts wrong:', byname)
        ok = False
    fnames = {f[0]: f[1] for f in functions}
    if fnames.get('Small::Small') != 5:
        print('constructor length wrong:', fnames)
        ok = False
    long_body = 'void Long::run()\n{\n' + 'step();\n' * 149 + '}\n'
    _, functions = measure('long.cpp', long_body)
    if functions != [('Long::run', 151, 2, 'long.cpp')]:
        print('function length wrong:', functions)
        ok = False
    # The list: an offender not on it fails, and so does one past its ceiling or below it, and an entry that is
    # within the limits again.
    import contextlib
    import io
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, 'testing'))
        with open(os.path.join(root, 'long.cpp'), 'w') as fh:
            fh.write(long_body)
        allowlist = os.path.join(root, 'testing', 'size-allowlist.txt')
        for listed, failures in ((['function Long::run 151'], 0), ([], 1), (['function Long::run 151', 'class Gone 90'], 1),
                                 (['function Long::run 150'], 1), (['function Long::run 160'], 1),
                                 (['function Long::run'], 1)):
            with open(allowlist, 'w') as fh:
                fh.write('# comment\n' + ''.join(e + '  # why\n' for e in listed))
            printed = io.StringIO()
            with contextlib.redirect_stdout(printed):
                rc = check(root, allowlist)
            if len(printed.getvalue().splitlines()) != failures or rc != (1 if failures else 0):
                print('allow-list', listed, 'gave', rc, printed.getvalue())
                ok = False
    return 0 if ok else 1


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) < 2:
        print(__doc__)
        return 2
    root = argv[1]
    if '--list' in argv:
        for key, (size, message) in sorted(offenders(root).items()):
            print(f'{key} {size}  # {message}')
        return 0
    return check(root, os.path.join(root, 'testing', 'size-allowlist.txt'))


if __name__ == '__main__':
    sys.exit(main(sys.argv))
