// The writer's editing commands of a box: typing, breaking and joining paragraphs, deleting and replacing the
// selection, inserting objects and link paragraphs, and the character attributes of the selection. Each command
// records its undo entry before it changes anything, changes the paragraphs while the box is updating, then lays
// out what changed and tells the box's widget.
#include "platform/HookSlots.h"
#include "uVekTextAttributes.h"

#include "document/VekPlainTextWrite.h"
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "foundation/Fontcomb.h"
#include "foundation/u3Utils.h"
#include "foundation/uConvert.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "edit/uVekTextEdit.h"
#include "uVekTextEditing.h"
#include "uVekTransfer.h"
#include "uVekbox.h"
#include "uVekundoBox.h"
#include "write/StyleTableEditor.h"
#include "write/UndoEditor.h"

#include <QObject>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace vekedit;

// Holds the box's own attributes by reference, as they cannot be copied. Pending values and the
// two run flags therefore outlive the editor, and a temporary editor on the same box sees the same
// state.
TVekTextEditor::TVekTextEditor(TVekboxModel &box) : a_(box.TextAttributes()) {}

// ---------------------------------------------------------------------------------------------------------------
// Character attributes

// The getters read the pending value where one is set, else the current format (loaded into CurrentFont).
TColor TVekTextEditor::GetColor()
{
    return a_.PendingColorSet ? a_.PendingColor : a_.LoadCurrent().Color;
}

std::string TVekTextEditor::GetFontName()
{
    return a_.PendingFontNameSet ? a_.PendingFontName : a_.LoadCurrent().Name;
}

int TVekTextEditor::GetSize()
{
    return a_.PendingSizeSet ? a_.PendingSize : a_.LoadCurrent().Size;
}

// Each getter tests its own flag, so a pending style can go together with the size and colour of
// the text at the caret.
TFontStyles TVekTextEditor::GetStyle()
{
    return a_.PendingStyleSet ? a_.PendingStyle : a_.LoadCurrent().Style;
}

std::uint8_t TVekTextEditor::GetVertPos()
{
    return a_.PendingVertPosSet ? a_.PendingVertPos : a_.LoadCurrent().Position;
}

// Reads into a local font, which leaves CurrentFont alone. A box with a page text resolves the id
// there, any other box in its document; null means no link at the place or no document to ask.
TVekoggetto *TVekTextEditor::GetLink()
{
    ObjectId link = NoObject;
    TMyFont font;
    a_.CurrentFormat(font, link);
    if (link == NoObject)
        return nullptr;
    if (a_.Box.PageText)
        return a_.Box.PageText->ObjectById(link);
    return a_.Box.Document() ? a_.Box.Document()->Objects().ObjectById(link) : nullptr;
}

namespace {

// One character attribute: how a font changes, and how the pending value is set when nothing is selected.
struct FontChange {
    // Names the undo entry; it goes unused when nothing is selected.
    std::string caption;
    // Run on a copy of each font concerned, which is then written back, so it should touch just
    // the one attribute.
    std::function<void(TMyFont &)> apply;
    // Run instead of apply when no selection exists; the text stays as it is and no undo entry is
    // made.
    std::function<void(TVekTextAttributes &)> setPending;
    bool relayoutOnly = false; // the colour changes no width
};

} // namespace

// The common path of the attribute setters. Without a selection the value only becomes pending.
// With one, the undo entry comes first, then the runs and paragraph styles in the range change,
// then the range is measured, laid out and selected again. Both typing and deleting runs end here,
// so the next keystroke records an entry of its own.
static void applyFontChange(TVekTextAttributes &a, const FontChange &change)
{
    TVekboxModel &m = a.Box;
    a.TypingRun = a.DeletionRun = false;
    if (!m.SelectionExists) {
        change.setPending(a);
        return;
    }
    a.ClearPending();
    const Ends e = selectionEnds(m);
    {
        TVekboxModel::UpdateScope update(m);
        TboBackup::Create(m.Holder, 0, change.caption);
        // The look after the selection, which the text there keeps.
        TMyFont after;
        ObjectId link = NoObject;
        // Must be read before any run changes: the text behind the selection may inherit its look
        // from a run inside it.
        a.FormatAt(after, link, 5);

        // A character without a format of its own continues the run before it, so only the first
        // character and those that start runs need a change. For size 14 on characters 2 to 5 with
        // a run starting at 4, character 2 starts a new run at 14, 3 follows it, and the format of
        // 4 is changed in place.
        const auto changeRunsIn = [&](TVekparag &p, int from, int to) {
            // The first character starts a run of its own when the change shows there.
            if (from < p.Length() || from < to) {
                TMyFont font = fontAt(p, from);
                const TMyFont old = font;
                change.apply(font);
                // Where the change makes no difference, no run is added.
                if (!(font == old))
                    startRunWith(p, from, font);
            }
            for (int k = from + 1; k < to; ++k) {
                const int fi = p.Chars[static_cast<std::size_t>(k)].FormatIndex;
                if (fi < 0 || fi >= static_cast<int>(p.Formats.size()) || !p.Formats[static_cast<std::size_t>(fi)])
                    continue;
                TMyFont font = p.Formats[static_cast<std::size_t>(fi)]->Effective();
                change.apply(font);
                p.Formats[static_cast<std::size_t>(fi)]->Assign(font);
            }
        };
        // endChar is the first character behind the selection or, at the end of the text, the end
        // record. Without a run there, the changed look would flow on past the selection.
        const auto keepAfter = [&](TVekparag &p, int endChar) {
            // The text after the selection keeps its old look.
            if (!(fontAt(p, endChar) == after))
                startRunWith(p, endChar, after);
        };
        // For paragraphs selected from their first character: text without runs follows the style,
        // so the change has to be made there.
        const auto changeStyle = [&](TVekparag &p) {
            TMyFont font = p.Style.Effective();
            change.apply(font);
            p.Style.Assign(font);
        };
        if (e.sp == e.ep) {
            TVekparag &p = para(m, e.sp);
            changeRunsIn(p, e.sc, e.ec);
            keepAfter(p, e.ec);
        } else {
            TVekparag &first = para(m, e.sp);
            // The first paragraph keeps its style, because the text before the selection may
            // depend on it; its selected part is changed through runs alone.
            changeRunsIn(first, e.sc, first.Length());
            for (int i = e.sp + 1; i < e.ep; ++i) {
                TVekparag &p = para(m, i);
                changeStyle(p);
                // The whole paragraph is selected, so its formats can be changed straight from the
                // list without looking at the characters.
                for (auto &f : p.Formats)
                    if (f) {
                        TMyFont font = f->Effective();
                        change.apply(font);
                        f->Assign(font);
                    }
            }
            TVekparag &last = para(m, e.ep);
            // The style changes although perhaps only the first e.ec characters are selected;
            // keepAfter below gives the rest its old look back.
            changeStyle(last);
            for (int k = 0; k < e.ec; ++k) {
                const int fi = last.Chars[static_cast<std::size_t>(k)].FormatIndex;
                if (fi < 0 || fi >= static_cast<int>(last.Formats.size()) ||
                    !last.Formats[static_cast<std::size_t>(fi)])
                    continue;
                TMyFont font = last.Formats[static_cast<std::size_t>(fi)]->Effective();
                change.apply(font);
                last.Formats[static_cast<std::size_t>(fi)]->Assign(font);
            }
            keepAfter(last, e.ec);
        }
    }
    // New fonts measure anew: the paragraphs are read again from their tagged text (a colour changes no width).
    if (!change.relayoutOnly)
        m.ReparseParagraphs(e.sp, e.ep);
    // Fetched after the reparse, so that the position and height used for the layout belong to the
    // paragraphs as they are now.
    const TVekparag &a0 = para(m, e.sp);
    const TVekparag &a1 = para(m, e.ep);
    m.RelayoutRange(e.sp, e.ep, a1.Bottom + 1, a0.Top);
    // The change moved no characters, so the old ends still mark the same text.
    m.SetSelectionEnds(at(e.sp, e.sc), at(e.ep, e.ec));
    m.SelectionShown = m.SelectionExists;
    m.ResolvePosition(m.Caret);
    m.NotifyEdited();
}

void TVekTextEditor::SetColor(TColor color)
{
    applyFontChange(a_, {"Apply color " + ColorName(color), [color](TMyFont &f) { f.Color = color; },
                         [color](TVekTextAttributes &a) {
                             a.PendingColor = color;
                             a.PendingColorSet = true;
                         },
                         true});
}

// The name goes into the font and the caption just as given.
void TVekTextEditor::SetFontName(const std::string &name)
{
    applyFontChange(a_, {"Apply font " + name, [name](TMyFont &f) { f.Name = name; },
                         [name](TVekTextAttributes &a) {
                             a.PendingFontName = name;
                             a.PendingFontNameSet = true;
                         }});
}

void TVekTextEditor::SetSize(int size)
{
    applyFontChange(a_, {"Apply font size " + std::to_string(size), [size](TMyFont &f) { f.Size = size; },
                         [size](TVekTextAttributes &a) {
                             a.PendingSize = size;
                             a.PendingSizeSet = true;
                         }});
}

// Replaces the whole style set; ChangeStyle is the one that leaves the other flags alone.
void TVekTextEditor::SetStyle(TFontStyles style)
{
    applyFontChange(a_, {"Apply font style: " + FontStyleNames(style.bits()), [style](TMyFont &f) { f.Style = style; },
                         [style](TVekTextAttributes &a) {
                             a.PendingStyle = style;
                             a.PendingStyleSet = true;
                         }});
}

// Works on the style of each run, so mixed text stays mixed in the flags not named. Bold italic
// with underline added and bold removed becomes italic underline. A flag in both sets ends up
// removed, as the removal comes last.
void TVekTextEditor::ChangeStyle(TFontStyles add, TFontStyles remove)
{
    applyFontChange(a_, {"Apply font style: ", [add, remove](TMyFont &f) { f.Style = (f.Style | add) - remove; },
                         [add, remove](TVekTextAttributes &a) {
                             // Starts from GetStyle, so choices add up before typing: with bold
                             // already pending, adding italic leaves both pending.
                             a.PendingStyle = (TVekTextEditor(a).GetStyle() | add) - remove;
                             a.PendingStyleSet = true;
                         }});
}

// Positions 0 to 2 have names for the undo caption; another value is shown as its number, so 5
// gives "Apply font 5".
void TVekTextEditor::SetVertPos(std::uint8_t value)
{
    static const char *const names[] = {"Normal", "Subscript", "Superscript"};
    const std::string name = value < 3 ? names[value] : std::to_string(value);
    applyFontChange(a_, {"Apply font " + name, [value](TMyFont &f) { f.Position = value; },
                         [value](TVekTextAttributes &a) {
                             a.PendingVertPos = value;
                             a.PendingVertPosSet = true;
                         }});
}

// A null object takes the links off the selection, since id then stays NoObject. Unlike the font
// attributes a link has no pending form, so without a selection there is only the warning.
void TVekTextEditor::SetLink(TVekoggetto *object)
{
    TVekboxModel &m = a_.Box;
    a_.TypingRun = a_.DeletionRun = false;
    if (!m.SelectionExists) {
        ShowWarningBox("Selection must exists!");
        return;
    }
    a_.ClearPending();
    const Ends e = selectionEnds(m);
    {
        TVekboxModel::UpdateScope update(m);
        TboBackup::Create(m.Holder, 0, "Insert link ");
        ObjectId id = NoObject;
        // With a page text the link is the id under which that text contains the object, matching
        // the lookup in GetLink; otherwise it is the object's own id.
        if (object)
            id = m.PageText ? object->IsContainedIn(m.PageText) : object->Id();
        for (int i = e.sp; i <= e.ep; ++i) {
            TVekparag &p = para(m, i);
            const int from = i == e.sp ? e.sc : 0;
            // The end records of the paragraphs before the last are linked too.
            const int to = i == e.ep ? e.ec : static_cast<int>(p.Chars.size());
            for (int k = from; k < to; ++k)
                p.Chars[static_cast<std::size_t>(k)].LinkId = id;
        }
    }
    // Linked text can have a font of its own, as LinkFontOf in InsertLinkLines shows, so the
    // widths are measured again before the layout.
    m.ReparseParagraphs(e.sp, e.ep);
    m.RelayoutRange(e.sp, e.ep, para(m, e.ep).Bottom + 1, para(m, e.sp).Top);
    m.SetSelectionEnds(at(e.sp, e.sc), at(e.ep, e.ec));
    m.SelectionShown = m.SelectionExists;
    m.NotifyEdited();
}

// Joins the paragraphs with nothing between them: "ab" and "cd" selected across a break give
// "abcd". An object shows up as the space that holds its place in the text. SelectionToText is the
// form with line ends.
std::string TVekTextEditor::GetSelText()
{
    const TVekboxModel &m = a_.Box;
    if (!m.SelectionExists || paragraphCount(m) == 0)
        return {};
    const Ends e = selectionEnds(m);
    std::string out;
    for (int i = e.sp; i <= e.ep; ++i) {
        const std::string &t = m.Paragraphs[static_cast<std::size_t>(i)]->Text;
        const int from = i == e.sp ? e.sc : 0;
        const int to = i == e.ep ? e.ec : static_cast<int>(t.size());
        if (to > from)
            out.append(t, static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    }
    return out;
}

void TVekTextEditor::MakeUndoPoint(const std::string &caption)
{
    // The two run flags stay as they are, so a typing run goes on after this entry.
    TboBackup::Create(a_.Box.Holder, 0, caption);
}

// Takes the look the next typed character would have, pending values included. The name is cut to
// 32 bytes, the size narrowed to 16 bits, and the vertical position is stored as 0 whatever the
// text has.
void TVekTextEditor::CopyToStyleObject(TVekoggetto &styleObject)
{
    TMyFont font;
    AssignTo(font);
    const vek::StyleEdit style(styleObject);
    style.SetFontName(font.Name.substr(0, 32));
    style.SetSize(static_cast<std::int16_t>(font.Size));
    style.SetColor(font.Color);
    style.SetFontStyle(font.Style.bits());
    style.SetVertPos(0);
}

// True also when the document or the style does not exist. Equal font attributes are not enough
// for false: the caret's paragraph must also have no override in its own style.
bool TVekTextEditor::DiffersFromStyle(const std::string &styleName)
{
    TMyFont font;
    AssignTo(font);
    TVekset *document = a_.Box.Document();
    TVekoggetto *style = document ? TVekStyleTableEditor(document->Styles()).StyleByName(styleName) : nullptr;
    if (!style)
        return true;
    const vek::Style r(*style);
    if (r.Size() != font.Size || r.Color() != font.Color || r.FontName() != font.Name ||
        r.FontStyle() != font.Style.bits() || r.VertPos() != font.Position)
        return true;
    const Ends e = selectionEnds(a_.Box);
    if (paragraphCount(a_.Box) == 0)
        return false;
    // A caret index below 0 counts as paragraph 0; one past the end falls back to the paragraph
    // where the selection starts.
    return para(a_.Box, std::max(a_.Box.Caret.ParaIndex, 0) < paragraphCount(a_.Box)
                            ? std::max(a_.Box.Caret.ParaIndex, 0)
                            : e.sp)
        .Style.AnyOverride();
}

// Five separate commands: with a selection each one records its own undo entry and lays the range
// out again, without one they leave all five attributes pending.
void TVekTextEditor::Assign(const TMyFont &font)
{
    SetColor(font.Color);
    SetFontName(font.Name);
    SetStyle(font.Style);
    SetSize(font.Size);
    SetVertPos(static_cast<std::uint8_t>(font.Position));
}

// The five getters decide one by one between pending and current, so the result is the look the
// next typed character gets.
void TVekTextEditor::AssignTo(TMyFont &font)
{
    font.Color = GetColor();
    font.Name = GetFontName();
    font.Style = GetStyle();
    font.Size = GetSize();
    font.Position = GetVertPos();
}

// ---------------------------------------------------------------------------------------------------------------
// Editing commands

void TVekTextEditor::DeleteSelection()
{
    TVekboxModel &m = a_.Box;
    a_.TypingRun = false;
    a_.ClearPending();
    if (!m.SelectionExists) {
        ShowErrorBox("SelectionMustExists");
        return;
    }
    const Ends e = selectionEnds(m);
    // A selection of exactly one character that is an object.
    const bool oneObject = e.sp == e.ep && e.ec == e.sc + 1 && para(m, e.sp).HasObjectAt(e.sc);
    // Deletions within one paragraph that follow each other share the entry of the first. An
    // object gets an entry of its own, and because the flag is then false, so does the deletion
    // after it.
    if (!a_.DeletionRun || oneObject)
        TcancelBackup::Create(m.Holder, 0, oneObject ? "Object deletion" : "Selection deletion");
    a_.DeletionRun = !oneObject;
    TMyFont after;
    ObjectId link = NoObject;
    // Read before anything is removed, as the run this look comes from may start inside the
    // deleted text.
    a_.FormatAt(after, link, 5);

    // The paragraphs to lay out, and the vertical stretch they took up before the change.
    int first = e.sp, last = e.sp, top = para(m, e.sp).Top, bottom = para(m, e.sp).Bottom;
    {
        TVekboxModel::UpdateScope update(m);
        if (e.sp == e.ep) {
            TVekparag &p = para(m, e.sp);
            if (!(fontAt(p, e.ec) == after) || e.sc < e.ec) {
                // The text after the selection keeps its look once it follows the text before it.
                removeCharacters(m, p, e.sc, e.ec);
                if (!(fontAt(p, e.sc) == after))
                    startRunWith(p, e.sc, after);
            }
        } else {
            // A deletion across paragraphs ends the run, so the next one records again.
            a_.DeletionRun = false;
            bottom = para(m, e.ep).Bottom;
            TVekparag &head = para(m, e.sp);
            TVekparag &tail = para(m, e.ep);
            // Only the two end paragraphs are trimmed; those between them go as a whole, along
            // with their objects.
            removeCharacters(m, head, e.sc, head.Length());
            removeCharacters(m, tail, 0, e.ec);
            if (!(fontAt(tail, 0) == after))
                startRunWith(tail, 0, after);
            a_.DeleteParagraphs(e.sp + 1, e.ep - 1, false);
            // With the middle gone the tail directly follows the head: for a selection from 3 to
            // 7, paragraphs 4 to 6 are deleted and the old 7 is now 4.
            const int tailIndex = e.sp + 1;
            TVekparag &h = para(m, e.sp);
            if (m.IsTableParagraph(tailIndex) && e.ec == 0 && h.Length() > 0) {
                // A table keeps its own paragraph.
                last = tailIndex;
            } else if (h.Length() > 0) {
                // The head's style wins here. The tail needed its run at character 0 set before
                // this, so that its text keeps its look under that style.
                a_.MergeParagraphs(e.sp, tailIndex);
            } else {
                // An empty first paragraph goes; the last keeps its own style.
                a_.DeleteParagraphs(e.sp, e.sp, true);
            }
        }
    }
    relayout(m, first, last, top, bottom);
    m.UpdateContentWidth();
    // This also fits when the empty head was removed: the head can only be empty if e.sc was 0,
    // and the tail has taken over its index.
    placeCaret(m, e.sp, e.sc);
    m.NotifyEdited();
}

void TVekTextEditor::ReplaceSelection(const std::string &text)
{
    TVekboxModel &m = a_.Box;
    a_.TypingRun = false;
    a_.ClearPending();
    const Ends e = selectionEnds(m);
    TboBackup *backup = m.SelectionExists ? TboBackup::Create(m.Holder, 0, "Replace selection with: " + text) : nullptr;
    if (!m.SelectionExists || text.empty())
        return;
    if (e.sp != e.ep) {
        // Across paragraphs the selection is deleted and the text put in its place, under the one entry above.
        const bool run = a_.DeletionRun;
        // DeleteSelection clears the flag when it crosses paragraphs, so the earlier value is
        // saved and put back afterwards.
        a_.DeletionRun = true; // the deletion records nothing of its own
        DeleteSelection();
        a_.DeletionRun = run;
        // InsertCharacter rather than InsertChar, because the latter would start a typing run with
        // an entry of its own.
        for (unsigned char ch : text)
            InsertCharacter(ch);
        const Ends now = selectionEnds(m);
        // Tells the entry which text now stands in place of the old, from the start of the
        // selection to the caret behind the last inserted character.
        if (backup)
            backup->SetRange({e.sp, e.sc}, {now.sp, now.sc});
        m.SetSelectionEnds(at(e.sp, e.sc), at(now.sp, now.sc));
        m.SelectionShown = m.SelectionExists;
        m.NotifyEdited();
        return;
    }
    // Within one paragraph the characters are overwritten where they stand, so their records, with
    // runs and links, carry over to the new text. Only the difference in length adds or removes
    // records.
    TVekparag &p = para(m, e.sp);
    const int oldLength = e.ec - e.sc;
    const int newLength = static_cast<int>(text.size());
    {
        TVekboxModel::UpdateScope update(m);
        TMyFont after;
        ObjectId link = NoObject;
        a_.FormatAt(after, link, 5);
        // With selection 2 to 7 and a text of 3, characters 5 and 6 go and positions 2 to 4 are
        // overwritten.
        if (newLength < oldLength) {
            removeCharacters(m, p, e.sc + newLength, e.ec);
            if (!(fontAt(p, e.sc + newLength) == after))
                startRunWith(p, e.sc + newLength, after);
        } else if (newLength > oldLength) {
            TMyFont font;
            ObjectId lastLink = NoObject;
            a_.FormatAt(font, lastLink, 6);
            TVekCharInfo record;
            record.LinkId = lastLink;
            // With selection 2 to 5 and a text of 5, two records and two spaces go in at 5, which
            // makes room for overwriting 2 to 6. The new records have no format, so they continue
            // the run of the last selected character, and they take its link.
            p.Chars.insert(p.Chars.begin() + e.ec, static_cast<std::size_t>(newLength - oldLength), record);
            p.Text.insert(static_cast<std::size_t>(e.ec), static_cast<std::size_t>(newLength - oldLength), ' ');
        }
        p.Text.replace(static_cast<std::size_t>(e.sc), static_cast<std::size_t>(newLength), text);
    }
    // The replaced characters measure anew in their own fonts.
    const int top = p.Top, bottom = p.Bottom;
    // The old top and bottom were read just above, since the layout needs the stretch the
    // paragraph had before.
    m.ReparseParagraphs(e.sp, e.sp);
    relayout(m, e.sp, e.sp, top, bottom);
    m.SetSelectionEnds(at(e.sp, e.sc), at(e.sp, e.sc + newLength));
    m.SelectionShown = m.SelectionExists;
    m.NotifyEdited();
}

// Deletes a selection first, under the deletion's own entry, then records the break separately.
// The caret ends up at the start of the new paragraph.
void TVekTextEditor::InsertParagraphBreak()
{
    TVekboxModel &m = a_.Box;
    if (m.SelectionExists)
        DeleteSelection();
    if (paragraphCount(m) == 0)
        return;
    TboBackup *backup = TboBackup::Create(m.Holder, 0, "Paragraph insertion");
    a_.TypingRun = a_.DeletionRun = false;
    a_.ClearPending();
    const Ends e = selectionEnds(m);
    const int top = para(m, e.sp).Top, bottom = para(m, e.sp).Bottom;
    int fresh = 0;
    {
        TVekboxModel::UpdateScope update(m);
        fresh = a_.SplitAtCaret();
    }
    relayout(m, e.sp, fresh, top, bottom);
    // The range covers just the break: splitting paragraph 4 at character 7 gives 4,7 to 5,0.
    if (backup)
        backup->SetRange({e.sp, e.sc}, {fresh, 0});
    placeCaret(m, fresh, 0);
    m.NotifyEdited();
}

// The first character of a typing run deletes the selection and records the entry; those after it
// go in under that entry until another command clears TypingRun. The result is true even when the
// box has no paragraph to type into.
bool TVekTextEditor::InsertChar(unsigned char ch)
{
    TVekboxModel &m = a_.Box;
    a_.DeletionRun = false;
    const bool first = !a_.TypingRun;
    if (first) {
        if (m.SelectionExists)
            DeleteSelection();
        // Set only after DeleteSelection, which clears the flag.
        a_.TypingRun = true;
    }
    if (paragraphCount(m) == 0)
        return true;
    // Text never goes into a table's paragraph: a paragraph of its own is made before or after the table.
    Ends e = selectionEnds(m);
    if (m.IsTableParagraph(e.sp)) {
        // At character 0 the split leaves an empty paragraph in front and moves the table into the
        // new one, so the caret stays at e.sp. Behind the table the new paragraph is the empty one
        // and the caret goes there.
        const bool beforeTable = e.sc == 0;
        const int top = para(m, e.sp).Top, bottom = para(m, e.sp).Bottom;
        int fresh = 0;
        {
            TVekboxModel::UpdateScope update(m);
            fresh = a_.SplitAtCaret();
        }
        relayout(m, e.sp, fresh, top, bottom);
        placeCaret(m, beforeTable ? e.sp : fresh, 0);
        // The caret has moved, so the ends are read again.
        e = selectionEnds(m);
    }
    // One entry for the whole run, made before the first character goes in: typing "abc" records
    // once.
    if (first)
        TboBackup::Create(m.Holder, 0, "Text insertion");
    InsertCharacter(ch);
    m.NotifyEdited();
    return true;
}

// Inserts at the caret without recording undo or notifying the widget; InsertChar and
// ReplaceSelection do both around it. It needs at least one paragraph and leaves the caret behind
// the new character.
void TVekTextEditor::InsertCharacter(unsigned char ch)
{
    TVekboxModel &m = a_.Box;
    const Ends e = selectionEnds(m);
    TVekparag &p = para(m, e.sp);
    const int ci = e.sc;
    const int top = p.Top, bottom = p.Bottom;
    {
        TVekboxModel::UpdateScope update(m);
        ObjectId link = NoObject;
        // Loads the font before the caret, which is the base the pending values are laid over.
        a_.FormatAt(a_.CurrentFont, link, 0);
        TVekCharInfo record;
        if (a_.HasPending()) {
            // The new character starts a run with the pending values; the text after it keeps the old look.
            const TMyFont old = a_.CurrentFont;
            if (a_.PendingColorSet)
                a_.CurrentFont.Color = a_.PendingColor;
            if (a_.PendingSizeSet)
                a_.CurrentFont.Size = a_.PendingSize;
            if (a_.PendingFontNameSet)
                a_.CurrentFont.Name = a_.PendingFontName;
            if (a_.PendingStyleSet)
                a_.CurrentFont.Style = a_.PendingStyle;
            if (a_.PendingVertPosSet)
                a_.CurrentFont.Position = a_.PendingVertPos;
            record.FormatIndex = addFormat(p, a_.CurrentFont);
            // Still the record at the caret, as nothing is inserted yet; at the end of the text it
            // is the end record, so the index is valid. Typing red into black "ab" and "cd" starts
            // a red run at the new character and a black one at "c", which would otherwise turn
            // red.
            TVekCharInfo &next = p.Chars[static_cast<std::size_t>(ci)];
            if (next.FormatIndex < 0 && !(old == a_.CurrentFont))
                next.FormatIndex = addFormat(p, old);
            a_.ClearPending();
        }
        // Text typed right behind a link becomes part of it; at the start of a paragraph there is
        // no link to continue.
        record.LinkId = ci > 0 ? p.Chars[static_cast<std::size_t>(ci - 1)].LinkId : NoObject;
        if (m.Page())
            if (TVekFrameSetLink *fs = m.Page()->GetFrameSet(); fs && fs->AutoEngQuote() && (ch == '"' || ch == '\'')) {
                const unsigned char before =
                    ci > 0 ? static_cast<unsigned char>(p.Text[static_cast<std::size_t>(ci - 1)]) : ' ';
                // A quote opens at the start of the paragraph, after a space or after a closing
                // quote, and closes elsewhere. The apostrophe in "don't" follows an "n" and so
                // becomes the closing single quote.
                const bool opening = ci == 0 || before == ' ' || before == kCloseSingle || before == kCloseDouble;
                ch = ch == '"' ? (opening ? kOpenDouble : kCloseDouble) : (opening ? kOpenSingle : kCloseSingle);
            }
        // Text and Chars must grow at the same index, or the records behind it would describe the
        // wrong characters.
        p.Text.insert(p.Text.begin() + ci, static_cast<char>(ch));
        p.Chars.insert(p.Chars.begin() + ci, record);
        // Measured only once the record is in place, so that a run it starts counts for its own
        // width.
        measureCharacter(p, ci, measuringFont(p, ci));
        // The character after it is kerned against it now.
        if (ci + 1 < p.Length() && p.Chars[static_cast<std::size_t>(ci + 1)].FormatIndex < 0 &&
            p.Chars[static_cast<std::size_t>(ci + 1)].ObjectIndex < 0)
            measureCharacter(p, ci + 1, measuringFont(p, ci + 1));
    }
    relayout(m, e.sp, e.sp, top, bottom);
    placeCaret(m, e.sp, ci + 1);
}

// A new table's cells, each one empty paragraph of style 1, read as the tagged text of a loaded table would be.
static void initCells(TVekTableCells &cells, TVekboxModel &parent, int mark)
{
    std::string empty;
    // One tagged paragraph for each cell, so a table of 2 rows and 3 columns gets six.
    for (int i = cells.RowCount() * cells.ColCount(); i > 0; --i)
        empty += "<Z S1 ><T>";
    // A zero byte ends the tagged text, as in MergeParagraphs.
    empty += '\0';
    plat::MemoryStream stream(std::move(empty));
    cells.LoadCells(parent, stream, {}, mark);
}

// Puts the object in as one character at the caret. The order matters: the selection goes first,
// then the caret's paragraph is split where a table is involved, then the control is created so
// the object can be measured, and the record comes last. The result is false without an object or
// without a paragraph to hold it.
bool TVekTextEditor::InsertObject(TVekoggetto *object, bool flag)
{
    TVekboxModel &m = a_.Box;
    a_.TypingRun = a_.DeletionRun = false;
    a_.ClearPending();
    if (m.SelectionExists)
        DeleteSelection();
    if (!object)
        return false;
    if (paragraphCount(m) == 0) {
        ShowErrorBox("err");
        return false;
    }
    // Splits at the caret, lays out both halves and puts the caret at the start of the first half
    // when stayBefore is set, else of the second.
    const auto split = [&](bool stayBefore) {
        const Ends e = selectionEnds(m);
        const int top = para(m, e.sp).Top, bottom = para(m, e.sp).Bottom;
        int fresh = 0;
        {
            TVekboxModel::UpdateScope update(m);
            fresh = a_.SplitAtCaret();
        }
        relayout(m, e.sp, fresh, top, bottom);
        placeCaret(m, stayBefore ? e.sp : fresh, 0);
    };
    if (object->Kind == tabellaHtml) {
        // A table takes a paragraph of its own, empty before it comes.
        if (m.Page())
            m.Page()->SetModified();
        // With the caret in the middle of "abcd", the first split gives "ab" and "cd" with the
        // caret before "cd". The second puts an empty paragraph between them and leaves the caret
        // in it.
        if (selectionEnds(m).sc > 0)
            split(false);
        if (para(m, selectionEnds(m).sp).Length() > 0)
            split(true);
    }
    TboBackup::Create(m.Holder, 0, "Object insertion");
    // Nothing is inserted into a table's paragraph: with the caret at 0 the object goes into a new
    // paragraph before the table, else into one after it.
    if (m.IsTableParagraph(selectionEnds(m).sp))
        split(selectionEnds(m).sc == 0);

    // Read only now, since each split may have moved the caret.
    const Ends e = selectionEnds(m);
    TVekparag &p = para(m, e.sp);
    const int ci = e.sc;
    const int top = p.Top, bottom = p.Bottom;
    {
        TVekboxModel::UpdateScope update(m);
        if (TPageObjects *page = m.Page()) {
            // Control and cells must exist before the size is asked for below.
            object->CreateControl(page->View());
            // A new table starts with one empty paragraph in each cell, laid out at the next layout.
            if (object->Kind == tabellaHtml)
                if (TVekTableCells *cells = page->TableOf(*object))
                    initCells(*cells, m, p.Mark);
        }
        const ObjectSize size =
            m.Page() ? m.Page()->EmbeddedSize(*object, m.ReadOnly) : object->ControlSize(m.ReadOnly);
        TVekCharInfo record;
        record.Width = record.DrawWidth = size.Width;
        record.Height = size.Height;
        const int align = object->VerticalAlign();
        // How much of the height lies above the baseline. For a height of 40, alignment 4 gives
        // 20, alignment 3 takes the ascent of the character before, and the rest, including 3 at
        // the start of a paragraph, gives the full 40.
        record.Ascent = align == 4             ? size.Height / 2
                        : align == 3 && ci > 0 ? p.Chars[static_cast<std::size_t>(ci - 1)].Ascent
                                               : size.Height;
        record.LinkId = ci > 0 ? p.Chars[static_cast<std::size_t>(ci - 1)].LinkId : NoObject;
        // Taken before the push, so it is the index the object is about to get.
        record.ObjectIndex = static_cast<int>(p.Objects.size());
        p.Objects.push_back(object);
        // The space stands for the object in the text and keeps Text and Chars in step.
        p.Text.insert(p.Text.begin() + ci, ' ');
        p.Chars.insert(p.Chars.begin() + ci, record);
    }
    relayout(m, e.sp, e.sp, top, bottom);
    object->Flag = flag;
    placeCaret(m, e.sp, ci + 1);
    m.NotifyEdited();
    return true;
}

void TVekTextEditor::InsertLinkParagraph(const std::string &text, ObjectId linkId)
{
    // Without levels the line counts as level 0 and gets no extra indent.
    InsertLinkLines({{text, linkId}}, {});
}

void TVekTextEditor::InsertLinkList(const std::vector<LinkLine> &list, int linkMode, const std::string &frameName)
{
    TVekboxModel &m = a_.Box;
    std::vector<std::pair<std::string, ObjectId>> lines;
    std::vector<int> levels;
    for (const LinkLine &l : list) {
        // The part before the first dot is the level and is cut off: "2.News" is level 2 with text
        // "News", and "3.a.b" is level 3 with text "a.b". A line without a dot is kept whole at
        // level 0.
        const auto dot = l.Line.find('.');
        int level = 0;
        if (dot != std::string::npos)
            level = DigitsToIntDef(l.Line.substr(0, dot), 0);
        std::string text = dot == std::string::npos ? l.Line : l.Line.substr(dot + 1);
        ObjectId link = NoObject;
        // The object's display name replaces the text of the line, while the level read from the
        // line still counts.
        if (TVekoggetto *o = l.Object) {
            text = o->DisplayName();
            // Mode 0 links straight to the object; the other modes go through a special link that
            // also says in which window the target opens.
            if (linkMode == 0) {
                link = m.PageText ? o->IsContainedIn(m.PageText) : o->Id();
            } else if (TVekset *document = m.Document()) {
                // A special link of the page's document leads there, in the same window or in the named frame.
                auto special = document->Objects().NewObject(speclink);
                special->InitNew();
                special->SetSubtype(1);
                const vek::SpecialLinkEdit jump(*special);
                jump.SetAnchor(-1);
                jump.SetTarget(m.PageText ? o->IsContainedIn(m.PageText) : o->Id());
                jump.SetTargetIs(vek::TargetKind::Page);
                // Mode 2 opens in the named frame, with a fixed name when none is given; the modes
                // besides 0 and 2 replace the current window.
                if (linkMode == 2) {
                    jump.SetMode(vek::WindowMode::NamedFrame);
                    jump.SetWindowName(frameName.empty() ? std::string("pellio_default") : frameName);
                } else {
                    jump.SetMode(vek::WindowMode::Replace);
                    jump.SetWindowName("");
                }
                // The page text takes over the special link and gives back its id; without a page
                // text the line goes in unlinked.
                link = m.PageText ? m.PageText->AdoptLocal(std::move(special)) : NoObject;
            }
        }
        lines.emplace_back(text, link);
        levels.push_back(level);
    }
    InsertLinkLines(lines, levels);
}

// Breaks the caret's paragraph, builds one finished paragraph for each line and inserts them
// between the halves, then selects them. The link paragraph and the link list both end here. Lines
// beyond the end of levels count as level 0.
void TVekTextEditor::InsertLinkLines(const std::vector<std::pair<std::string, ObjectId>> &lines,
                                     const std::vector<int> &levels)
{
    TVekboxModel &m = a_.Box;
    if (paragraphCount(m) == 0 || lines.empty())
        return;
    // Also deletes a selection, and leaves in CurrentFont the font before the break, which the new
    // paragraphs use below.
    InsertParagraphBreak();
    TboBackup *backup = TboBackup::Create(m.Holder, 0, "Paragraph insertion");
    a_.TypingRun = a_.DeletionRun = false;
    a_.ClearPending();
    // The new paragraphs go between the two halves: before the caret paragraph, with its style and the font
    // before the break on top.
    const int into = selectionEnds(m).sp;
    const int top = para(m, into).Top, bottom = para(m, into).Bottom;
    {
        TVekboxModel::UpdateScope update(m);
        // The reference survives the inserts: the list holds pointers, so the paragraph itself
        // stays where it is while its index grows.
        TVekparag &model = para(m, into);
        for (std::size_t n = 0; n < lines.size(); ++n) {
            auto q = std::make_unique<TVekparag>(&m);
            q->Mark = model.Mark;
            q->Style.Assign(model.Style);
            q->Style.Assign(a_.CurrentFont);
            const int level = n < levels.size() ? levels[n] : 0;
            // Each level beyond the first adds 10 mm to the left margin, converted to the unit of
            // the style: level 3 adds 20 mm, levels 0 and 1 add nothing.
            if (level > 1) {
                const float extra =
                    ConvertMeasure(umMillimeters, static_cast<TUnitOfMeasure>(q->Style.GetMeasureUnit()),
                                   static_cast<float>((level - 1) * 10));
                q->Style.SetLeftMarginIn(q->Style.GetLeftMarginIn() + extra);
            }
            q->Text = lines[n].first;
            q->MeasureStyleFont();
            // Linked lines are measured in the link font, so that the widths match the text as it
            // will look.
            const TMyFont font =
                lines[n].second != NoObject ? LinkFontOf(q->Style.Effective(), q->Style) : q->Style.Effective();
            const TextMetrics metrics = MeasureFont(m.Measurer(), font);
            int previous = -1;
            for (unsigned char ch : q->Text) {
                TVekCharInfo c;
                c.LinkId = lines[n].second;
                c.Height = metrics.Height;
                c.Ascent = metrics.Ascent;
                c.Width = c.DrawWidth = q->MeasureChar(font, ch, previous);
                q->Chars.push_back(c);
            }
            // The end record every paragraph needs, one more than its characters; for an empty
            // line it is the only one.
            TVekCharInfo end;
            end.LinkId = lines[n].second;
            q->Chars.push_back(end);
            q->AddFirstLine();
            // Adding n keeps the lines in order: with into 5 and three lines they land at 5, 6 and
            // 7, and the second half of the split moves to 8.
            m.Paragraphs.insert(m.Paragraphs.begin() + into + static_cast<int>(n), std::move(q));
        }
    }
    const int last = into + static_cast<int>(lines.size()) - 1;
    // Includes last + 1, the second half of the split, because the new paragraphs push it down.
    relayout(m, into, last + 1, top, bottom);
    m.SetSelectionEnds(at(into, 0), at(last, para(m, last).Length()));
    m.SelectionShown = m.SelectionExists;
    // The backup holds the paragraph the break left at the caret, which now follows the new ones: an undo puts it
    // back in place of them and of itself.
    if (backup)
        backup->SetRange({into, 0}, {last + 1, 0});
    m.NotifyEdited();
}

void InstallTextEditor()
{
    TextEditHooks &hooks = EditHooks();
    // A temporary editor is enough, since its state lives in the box's attributes.
    hooks.DeleteSelection = [](TVekboxModel &box) { TVekTextEditor(box).DeleteSelection(); };
    hooks.RecordParagraphs = [](TVekboxModel &box,
                                const std::string &caption) -> std::function<void(int, int, int, int)> {
        TboBackup *backup = TboBackup::Create(box.Holder, 0, caption);
        // Without an entry the caller gets an empty function, which it has to test before calling.
        if (!backup)
            return nullptr;
        // Keeps a plain pointer to the entry and does not own it, so it may be called only while
        // the entry exists.
        return [backup](int p0, int c0, int p1, int c1) { backup->SetRange({p0, c0}, {p1, c1}); };
    };
}

// Turns the RTF into a transfer stream through the installed hook and inserts that. When the
// result is false, a filled lacking tells that letters were the reason; it stays empty when the
// hook is not set or the box has no paragraph.
bool TVekTextEditor::PasteRtf(std::string_view rtf, QString &lacking)
{
    lacking.clear();
    TVekboxModel &m = a_.Box;
    const TextEditHooks &hooks = EditHooks();
    if (!hooks.RtfToTransfer) {
        plat::ReportEmptyHook("TextEditHooks::RtfToTransfer");
        return false;
    }
    if (paragraphCount(m) == 0)
        return false;
    plat::BusyScope hourglass;
    // Letters the page cannot hold refuse the whole text: nothing goes in as "?".
    const TRtfTransfer read = hooks.RtfToTransfer(m.Document(), rtf);
    lacking = read.Lacking;
    return !read.Stream.empty() && a_.InsertFromStream(read.Stream, "Clipboard insertion", false);
}

// Inserts the text first and returns false with the background untouched when the stream is
// refused. An empty background means that only the text was copied.
bool TVekTextEditor::InsertPageCopy(std::string_view stream, const std::string &background, const char *caption)
{
    TVekboxModel &m = a_.Box;
    TVekset *document = m.Document();
    // The count of entries so far; everything pushed after it is joined into one step at the end.
    const std::uint64_t mark = document ? document->UndoList().UndoPushes() : 0;
    if (!a_.InsertFromStream(stream, caption, true))
        return false;
    if (background.empty())
        return true;
    // The copy changed the page's background too: the author took one step, and one undo puts both back.
    TbgBackup::Create(m.Holder, 0, caption);
    plat::MemoryStream record(background);
    m.LoadBackground(record, BackgroundPageText(m));
    if (document)
        TVekundoListEditor(document->UndoList()).JoinSince(mark, caption);
    return true;
}

// Wraps the plain text in a transfer stream that carries the number of the caret paragraph's base
// style, or 0 when it has none, and inserts it under the given caption. The result is false
// without a paragraph or when the stream is refused.
bool TVekTextEditor::PasteText(const std::string &text, const char *caption, bool code)
{
    TVekboxModel &m = a_.Box;
    if (paragraphCount(m) == 0)
        return false;
    const TVekoggetto *style = para(m, selectionEnds(m).sp).Style.BaseStyle;
    plat::BusyScope hourglass;
    return a_.InsertFromStream(
        TextToTransferStream(m.Document(), text, code ? 1 : 0, style ? static_cast<int>(style->Number) : 0), caption,
        false);
}
