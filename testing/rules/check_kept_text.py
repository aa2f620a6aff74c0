#!/usr/bin/env python3
"""Fails where a user's text can reach a stored single-byte field past its owner's code page.

A hypertext keeps its words as bytes of its character set's code page, a camera profile its texts as bytes of the
profile's. What a user types goes there through its owner's one conversion (document/uVekset.h CodecOf and
textbox/KeptText.h for a book; camera/profiles/ProfileText.h ProfileCodec and the typed-text watchers of
camera/profiles/FormUtilsView.h for the camera line), which keeps every letter or refuses it aloud. This scan reads
the sources of both lines (tests and test support aside) and reports, by kind:

- replacing: the conversion that turns a letter the code page lacks into another character
  (plat::fromQString or plat::utf8ToCp1252 given a replacement character);
- utf8-stored: a widget's text (text(), toPlainText(), currentText(), displayText()) taken as its UTF-8 bytes
  (toStdString(), toUtf8()) and assigned to a field, also through a small function of the same file that does
  nothing else (std::string S(const QString &s) { return s.toStdString(); } and then Field = S(box->text()));
- utf8-shown: a model's field shown as if its bytes were UTF-8 (QString::fromStdString(Model.X)).

A place where the loss is right (a search key, a file name, a log line) is named in ALLOWED with the number of
such uses the file has and the reason; a count that no longer matches fails too, so the list stays exact.

Usage: check_kept_text.py <source-root>
"""
import os
import re
import sys

from source_tree import blank_comments, problems_differ, run_rule, snippets_differ, source_files

FOLDERS = ('writer/', 'reader/', 'document/', 'convert/', 'objects/', 'textbox/', 'camera/', 'tessel/', 'addin/')
SKIPPED_FOLDERS = {'tests', 'testing', 'bench', 'fuzz', '.git'}

WIDGET_TEXT = r'(?:text|toPlainText|currentText|displayText|cleanText)\(\)'
KINDS = {
    'replacing': re.compile(r"\b(?:fromQString|utf8ToCp1252)\s*\((?:[^;]*?),\s*'(?:\\.|[^'\\])'\s*\)"),
    'utf8-stored': re.compile(r'(?:[\w\]\)]\s*(?:\.|->)\s*\w+|\b\w+_)\s*=\s*[^;=]*?' + WIDGET_TEXT +
                              r'(?:\s*\.\s*(?:trimmed|simplified)\(\))*\s*\.\s*(?:toStdString|toUtf8)\(\)'),
    'utf8-shown': re.compile(r'\bfromStdString\s*\(\s*(?:Model|model_|m)\s*(?:\.|->)\s*\w+\s*\)'),
}
# A function whose whole work is a QString's UTF-8 bytes, and a widget's text given to it on the way to a field.
UTF8_WRAPPER = re.compile(r'\b(\w+)\s*\(\s*const\s+QString\s*&\s*(\w+)\s*\)\s*(?:const\s*)?\{\s*return\s+\2\s*\.\s*'
                          r'(?:toStdString|toUtf8)\(\)\s*;\s*\}')


def wrapped_utf8_stored(name):
    return re.compile(r'(?:[\w\]\)]\s*(?:\.|->)\s*\w+|\b\w+_)\s*=\s*[^;=]*?\b' + re.escape(name) + r'\s*\([^;]*?' +
                      WIDGET_TEXT)

# (path, kind, count, reason): the uses that are right where they are.
ALLOWED = [
    ('convert/uVekimp.cpp', 'replacing', 1, "an HTML page's UTF-8 read by the import, which reports on its own"),
    ('document/VekFileSave.cpp', 'replacing', 4,
     "a new book's title from its file name (a Western default, the author renames it) and file names in messages"),
    ('document/uVekrefs.cpp', 'replacing', 1, 'a file name as a link keeps it (engine text of file names)'),
    ('document/uVeksetFonts.cpp', 'replacing', 1, "a font's family: font names are ASCII in every font list"),
    ('textbox/uVekattr.cpp', 'replacing', 1, "a font's family: font names are ASCII in every font list"),
    ('writer/app/StatusBar.cpp', 'replacing', 2, "the status bar's own words read back by tests and scripts"),
    ('writer/dialogs/choosers/PagePickerView.cpp', 'replacing', 1, 'a search key'),
    ('writer/dialogs/pages/FrameSetEditorView.cpp', 'replacing', 3, 'a layout file name and a page search key'),
    ('writer/dialogs/pages/PagePropertiesView.cpp', 'replacing', 1, 'a page search key'),
    ('writer/dialogs/pages/ContentsView.cpp', 'replacing', 1, "an anchor's number typed as digits"),
    ('writer/dialogs/parts/DialogParts.h', 'replacing', 1,
     'ss(): search keys, file masks and an import path'),
    ('writer/dialogs/styles/FontDialogView.cpp', 'replacing', 1, "a font's family typed: font names are ASCII"),
    ('writer/launch/uXdgAssociation.cpp', 'replacing', 1, 'a desktop entry name'),
    ('writer/options/uDocumentOptionsView.cpp', 'replacing', 1,
     "es(): the character set's name (ASCII) and the edit password (compared as these bytes; a letter "
     "Windows-1252 lacks is refused before es() sees it)"),
    ('writer/options/uProgramOptionsView.cpp', 'replacing', 1, "the program's options, in the program's own set"),
    ('writer/options/uWindowsToolbarsView.cpp', 'replacing', 2, "window and toolbar captions, the program's own"),
    ('writer/shared/u3email.cpp', 'replacing', 2, 'a mail address and server: ASCII'),
    ('camera/options/OptionsView.cpp', 'replacing', 1,
     'EngineText: numbers typed, a server picked from the list the profile filled, a host name to look up (ASCII)'),
    ('camera/options/VastoWizardView.cpp', 'replacing', 1, "a link's target in the wizard's own pages"),
    ('camera/app/VigiloFeatures.cpp', 'utf8-stored', 1, "a movie's file name: the file system is UTF-8"),
    ('camera/motion/MotionOptsView.cpp', 'utf8-stored', 2,
     "the mail log-in's password as typed: a secret for the server and the keyring, never a text of the code page"),
    ('writer/dialogs/choosers/ChoosersView.cpp', 'utf8-stored', 3, 'a file name and folder: the file system is UTF-8'),
    ('writer/dialogs/convert/ExportDialogView.cpp', 'utf8-stored', 3, 'file names and folders'),
    ('writer/dialogs/convert/ImportDialogView.cpp', 'utf8-stored', 1, 'the first page typed as a number'),
    ('writer/dialogs/pictures/InsertImageView.cpp', 'utf8-stored', 1, 'the folder a file dialog opens in'),
    ('writer/options/uProgramOptionsView.cpp', 'utf8-stored', 2, 'numbers typed'),
    ('writer/dialogs/choosers/ChoosersView.cpp', 'utf8-shown', 1, 'a file name searched for'),
    ('writer/dialogs/links/NewHypertextView.cpp', 'utf8-shown', 1, "a template's path"),
    ('writer/dialogs/pictures/ClipboardPictureView.cpp', 'utf8-shown', 1, "the dialog's own status words"),
]


def scan(root):
    hits = []
    for _, rel, text in source_files(root, SKIPPED_FOLDERS):
        if not rel.replace(os.sep, '/').startswith(FOLDERS) and rel != 'a.cpp':
            continue
        text = blank_comments(text)
        patterns = list(KINDS.items())
        patterns += [('utf8-stored', wrapped_utf8_stored(m.group(1))) for m in UTF8_WRAPPER.finditer(text)]
        for kind, pattern in patterns:
            for m in pattern.finditer(text):
                hits.append((rel.replace(os.sep, '/'), kind, text.count('\n', 0, m.start()) + 1))
    return hits


def check(hits, allowed):
    counts = {}
    for rel, kind, _ in hits:
        counts[(rel, kind)] = counts.get((rel, kind), 0) + 1
    allowed_counts = {(p, k): n for p, k, n, _ in allowed}
    problems = []
    for rel, kind, line in hits:
        if (rel, kind) not in allowed_counts:
            problems.append(f'{rel}:{line}: a text kept past its code page ({kind}): take it through CodecOf or '
                            f'textbox/KeptText.h (the camera line: ProfileCodec, KeepTypedText), or name the use '
                            f'in ALLOWED with its reason')
    for (rel, kind), n in sorted(allowed_counts.items()):
        if counts.get((rel, kind), 0) != n:
            problems.append(f'{rel}: ALLOWED says {n} {kind} uses, the file has {counts.get((rel, kind), 0)}: '
                            f'mend the count (a new use needs its own reason)')
    return problems


# The scan's own cases: a snippet and the kinds it must report.
SELF_TEST = [
    ("Model.Title = plat::fromQString(ETitolo->text(), '?');", ['replacing']),
    ("name = plat::utf8ToCp1252(f.Enome->text().toStdString(), '?');", ['replacing']),
    ("return plat::fromQString(text, codePage, '_');", ['replacing']),
    ('Model.Title = keptText::Kept(ETitolo, Model.Title);', []),
    ('const QString t = plat::fromQString(bytes);', []),
    ('Model.AltText = AltText->text().toStdString();', ['utf8-stored']),
    ('r.Caption = box->toPlainText().toUtf8();', ['utf8-stored']),
    ('title_ = edit->text().trimmed().toStdString();', ['utf8-stored']),
    ('SearchFileList(list, EditFileAI->text().toStdString());', []),
    ('if (a == edit->text().toStdString()) {}', []),
    ('std::string S(const QString &s)\n{\n    return s.toStdString();\n}\n'
     'void F(T &s) { s.EmailSubject = S(Subject->text()); s.EmailUser = S(box->text().trimmed()); }',
     ['utf8-stored', 'utf8-stored']),
    ('QByteArray U(const QString &t) { return t.toUtf8(); }\nvoid F() { field_ = U(Message->toPlainText()); }',
     ['utf8-stored']),
    ('std::string S(const QString &s) { return s.toStdString(); }\nvoid F() { s.Host = S(host); S(box->text()); }', []),
    ('std::string K(const QString &s) { return Codec().Encode(s).bytes; }\nvoid F() { s.Subject = K(box->text()); }',
     []),
    ('AltText->setText(QString::fromStdString(Model.AltText));', ['utf8-shown']),
    ('label->setText(QString::fromStdString(path));', []),
    ("// Model.Title = plat::fromQString(ETitolo->text(), '?');", []),
]


def self_test():
    failed = snippets_differ(SELF_TEST, scan)
    # The list: a use not named fails, and so does a count that no longer matches.
    hits = [('writer/a.cpp', 'replacing', 3), ('writer/b.cpp', 'utf8-stored', 7)]
    if problems_differ(check(hits, [('writer/a.cpp', 'replacing', 2, 'keys')]),
                       ['writer/b.cpp:7: a text kept past', 'writer/a.cpp: ALLOWED says 2']):
        failed = True
    return 1 if failed else 0


def main():
    return run_rule(self_test, scan, check, ALLOWED,
                    lambda hits: f'{len(hits)} lossy conversions of typed text, each allowed with its reason')


if __name__ == '__main__':
    sys.exit(main())
