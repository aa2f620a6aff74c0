// The writer's paragraph commands: every change of paragraph formats records its undo entry, changes the
// paragraphs of the selection and lays them out again; and the paragraph-style object made of the caret paragraph.
#include "edit/uVekParaEdit.h"

#include "uVekParaAttributes.h"

#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "foundation/Fontcomb.h"
#include "foundation/u3Utils.h"
#include "foundation/uConvert.h"
#include "platform/ByteStream.h"
#include "platform/DelphiMath.h"
#include "uVekbox.h"
#include "uVekundoBox.h"
#include "write/StyleTableEditor.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr std::uint8_t kJustified = 3;

TVekparag &para(TVekboxModel &box, int i)
{
    return *box.Paragraphs[static_cast<std::size_t>(i)];
}

// The paragraphs from the selection start's to the selection end's (the caret's when nothing is selected); empty
// when that lies beyond the box's paragraphs.
std::pair<int, int> selectedParagraphs(const TVekboxModel &box)
{
    const int count = static_cast<int>(box.Paragraphs.size());
    return {box.GetSelStart().first, std::min(box.GetSelEnd().first, count - 1)};
}

// A caption's number: a single holds about seven significant digits, and more would show the noise of its binary
// form ("1.10000002384186" for 1.1).
std::string decimalText(float x)
{
    return plat::FloatToStrF(x, plat::FloatFormat::General, 7, 0);
}

int toPixels(TUnitOfMeasure unit, float value)
{
    return static_cast<int>(plat::Round(ConvertMeasure(unit, umPixel, value)));
}

// The style record keeps lengths and the link size in 16 bits.
std::int16_t recordShort(int value)
{
    return static_cast<std::int16_t>(
        std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

// The box's paragraphs first..last laid out again after a change, and the caret and selection found again on
// them (re-read paragraphs are new objects).
void relayout(TVekboxModel &box, int first, int last)
{
    box.RelayoutParagraphsOnly(first, last);
    box.ResolvePosition(box.Caret);
    if (box.SelectionExists) {
        box.ResolvePosition(box.SelStart);
        box.ResolvePosition(box.SelEnd);
    }
}

// The frame of every command: the undo entry (none without a caption), then Change on each selected paragraph,
// within an update of the box; paragraphs for which Change answers true are re-read from their tagged text, so
// that what the layout measures comes from the new formats; then the layout. The model lays nothing out while it
// is updating, so the layout follows the update.
template <typename Change> void changeParagraphs(TVekboxModel &box, const std::string *caption, Change change)
{
    const auto [first, last] = selectedParagraphs(box);
    if (first > last)
        return;
    int end = last;
    {
        TVekboxModel::UpdateScope update(box);
        if (caption)
            TboBackup::Create(box.Holder, 0, *caption);
        std::vector<bool> reread;
        for (int i = first; i <= last; ++i)
            reread.push_back(change(para(box, i)));
        // From the end, so that the indexes of the runs before stay true whatever a re-read makes of a run.
        const int countBefore = static_cast<int>(box.Paragraphs.size());
        for (int i = last; i >= first;) {
            if (!reread[static_cast<std::size_t>(i - first)]) {
                --i;
                continue;
            }
            const int runEnd = i;
            while (i >= first && reread[static_cast<std::size_t>(i - first)])
                --i;
            box.ReparseParagraphs(i + 1, runEnd);
        }
        end += static_cast<int>(box.Paragraphs.size()) - countBefore;
    }
    relayout(box, first, end);
}

// A length command: X is in the caret paragraph's unit, the unit the getters answer in, whatever unit each
// selected paragraph shows its own lengths in.
void setLength(TVekboxModel &box, const TVekparag *caret, const std::string &caption, float x,
               void (TVekParaStyle::*setPixels)(int))
{
    const std::string text = caption + decimalText(x);
    changeParagraphs(box, &text, [&](TVekparag &p) {
        const TVekParaStyle &unitOf = caret ? caret->Style : p.Style;
        (p.Style.*setPixels)(toPixels(static_cast<TUnitOfMeasure>(unitOf.GetMeasureUnit()), x));
        return false;
    });
}

} // namespace

TVekParaEditor::TVekParaEditor(TVekboxModel &box) : a_(box.ParaAttributes()) {}

std::string TVekParaEditor::GetStyleName() const
{
    const TVekparag *caret = a_.CaretParagraph();
    return caret && caret->Style.BaseStyle ? caret->Style.BaseStyle->DisplayName() : std::string();
}

bool TVekParaEditor::NoCaretParagraph() const
{
    const TVekTextPos &c = a_.Box.Caret;
    return !(c.ParaIndex >= 0 && c.LineIndex >= 0 && c.ParaIndex < static_cast<int>(a_.Box.Paragraphs.size()));
}

void TVekParaEditor::MakeUndoPoint(const std::string &Caption)
{
    TboBackup::Create(a_.Box.Holder, 0, Caption);
}

void TVekParaEditor::SetAlignment(std::uint8_t Value)
{
    static const std::string captions[] = {"Align to left", "Align to right", "Center", "Justify"};
    const std::string *caption = Value <= kJustified ? &captions[Value] : nullptr;
    changeParagraphs(a_.Box, caption, [&](TVekparag &p) {
        // Justification widened the blanks of every line but the last; they are measured anew.
        const bool wasJustified = p.Style.GetAlignment() == kJustified;
        p.Style.SetAlignment(Value);
        return wasJustified;
    });
}

void TVekParaEditor::SetNumbering(std::uint8_t Value)
{
    const std::string caption = "Numbering " + std::to_string(Value);
    changeParagraphs(a_.Box, &caption, [&](TVekparag &p) {
        TVekParaStyle &s = p.Style;
        const std::uint8_t old = s.GetNumbering();
        s.SetNumbering(Value);
        if (Value != 0 && old == 0) {
            // The number hangs in an indent of 10 mm to the left of the text.
            const float d = ConvertMeasure(umMillimeters, static_cast<TUnitOfMeasure>(s.GetMeasureUnit()), 10.0f);
            s.SetFirstIndentIn(-d);
            s.SetLeftMarginIn(s.GetLeftMarginIn() + d);
        } else if (Value == 0 && old != 0) {
            // Only a paragraph that had a number gives its hanging indent back: a plain paragraph keeps its
            // first-line indent.
            s.SetLeftMarginIn(s.GetLeftMarginIn() + s.GetFirstIndentIn());
            s.SetFirstIndent(0);
        }
        return false;
    });
}

void TVekParaEditor::SetStyle(const std::string &StyleName)
{
    const std::string caption = "Style " + StyleName;
    TVekoggetto *style =
        a_.Box.Document() ? TVekStyleTableEditor(a_.Box.Document()->Styles()).StyleByName(StyleName) : nullptr;
    if (!style) {
        MakeUndoPoint(caption);
        return;
    }
    changeParagraphs(a_.Box, &caption, [&](TVekparag &p) {
        // Choosing the style a paragraph already has is how its text is made plain again.
        if (p.Style.BaseStyle == style) {
            for (TVekCharInfo &c : p.Chars)
                c.FormatIndex = -1;
            p.Formats.clear();
        } else {
            // The runs keep what was set on them (bold, a size) and take the rest from the new style, as the
            // paragraph does; on the old base they would keep the old style's font in the new one.
            p.Style.SetBaseStyle(style);
            for (auto &format : p.Formats)
                format->SetBaseStyle(style);
        }
        p.Style.ClearOverrides();
        return true;
    });
    // The ruler and the style controls show the new style.
    TPageObjects *page = a_.Box.Page();
    TVekFrameSetLink *frameSet = page ? page->GetFrameSet() : nullptr;
    if (frameSet && a_.Box.Holder) {
        frameSet->SetCurrentControl(a_.Box.Holder);
        frameSet->SelectionChanged(a_.Box.Holder);
        frameSet->DoRulerPosChanged(a_.Box.Holder);
    }
}

void TVekParaEditor::SetMeasureUnit(std::uint8_t Value)
{
    const auto [first, last] = selectedParagraphs(a_.Box);
    for (int i = first; i <= last; ++i)
        para(a_.Box, i).Style.SetMeasureUnit(Value);
}

void TVekParaEditor::SetLineHeight(float X)
{
    setLength(a_.Box, a_.CaretParagraph(), "Line height ", X, &TVekParaStyle::SetLineHeight);
}

void TVekParaEditor::SetTopMargin(float X)
{
    setLength(a_.Box, a_.CaretParagraph(), "Top margin ", X, &TVekParaStyle::SetTopMargin);
}

void TVekParaEditor::SetBottomMargin(float X)
{
    setLength(a_.Box, a_.CaretParagraph(), "Bottom margin ", X, &TVekParaStyle::SetBottomMargin);
}

void TVekParaEditor::SetFirstIndent(float X)
{
    setLength(a_.Box, a_.CaretParagraph(), "First line indent ", X, &TVekParaStyle::SetFirstIndent);
}

void TVekParaEditor::SetLeftMargin(float X)
{
    setLength(a_.Box, a_.CaretParagraph(), "Left margin ", X, &TVekParaStyle::SetLeftMargin);
}

void TVekParaEditor::SetRightMargin(float X)
{
    setLength(a_.Box, a_.CaretParagraph(), "Right margin ", X, &TVekParaStyle::SetRightMargin);
}

void TVekParaEditor::SetLinkColor(TColor Color)
{
    const std::string caption = "Link color " + ColorName(Color);
    changeParagraphs(a_.Box, &caption, [&](TVekparag &p) {
        p.Style.SetLinkColor(Color);
        return false;
    });
}

void TVekParaEditor::SetLinkSize(int Size)
{
    const std::string caption = "Link size " + std::to_string(Size);
    changeParagraphs(a_.Box, &caption, [&](TVekparag &p) {
        p.Style.SetLinkSize(Size);
        return false;
    });
}

void TVekParaEditor::SetLinkStyle(TFontStyles Style)
{
    const std::string caption = "Link style" + FontStyleNames(Style.bits());
    changeParagraphs(a_.Box, &caption, [&](TVekparag &p) {
        p.Style.SetLinkStyle(Style);
        return false;
    });
}

std::unique_ptr<TVekoggetto> TVekParaEditor::MakeStyleObject() const
{
    TVekset *document = a_.Box.Document();
    const TVekparag *caret = a_.CaretParagraph();
    if (!document || !caret)
        return nullptr;
    const TVekParaStyle &s = caret->Style;
    std::unique_ptr<TVekoggetto> style = document->Objects().NewObject(stileParagrafo);
    style->Clear();
    style->InitNew();
    if (s.BaseStyle) {
        plat::MemoryStream snapshot;
        s.BaseStyle->SaveToStream(snapshot);
        snapshot.setPosition(0);
        style->LoadFromStream(snapshot);
    }

    const vek::StyleEdit r(*style);
    const auto unit = static_cast<TUnitOfMeasure>(s.GetMeasureUnit());
    const auto pixels = [&](float value) { return recordShort(toPixels(unit, value)); };
    r.SetAlignment(s.GetAlignment());
    r.SetLinkSize(recordShort(s.GetLinkSize()));
    r.SetLinkColor(s.GetLinkColor());
    r.SetLinkStyle(s.GetLinkStyle().bits());
    r.SetLength(vek::StyleLength::Left, pixels(s.GetLeftMarginIn()));
    r.SetLength(vek::StyleLength::Right, pixels(s.GetRightMarginIn()));
    r.SetLength(vek::StyleLength::Top, pixels(s.GetTopMarginIn()));
    r.SetLength(vek::StyleLength::Bottom, pixels(s.GetBottomMarginIn()));
    r.SetLength(vek::StyleLength::LineHeight, pixels(s.GetLineHeightIn()));
    r.SetLength(vek::StyleLength::FirstIndent, pixels(s.GetFirstIndentIn()));
    r.SetMeasureUnit(s.GetMeasureUnit());
    r.SetNumbering(s.GetNumbering());
    r.SetVertPos(0);
    return style;
}

void TVekParaEditor::Assign(const TVekParaAttributes &Source)
{
    // A source whose caret stands in no paragraph has no values to give.
    if (!Source.CaretParagraph())
        return;
    // Read whole before the first setter, which may change the source when it is this box.
    const std::uint8_t alignment = Source.GetAlignment(), numbering = Source.GetNumbering(),
                       unit = Source.GetMeasureUnit();
    const float lineHeight = Source.GetLineHeight(), firstIndent = Source.GetFirstIndent(),
                left = Source.GetLeftMargin(), right = Source.GetRightMargin(), top = Source.GetTopMargin(),
                bottom = Source.GetBottomMargin();
    const TColor linkColor = Source.GetLinkColor();
    const int linkSize = Source.GetLinkSize();
    const TFontStyles linkStyle = Source.GetLinkStyle();

    SetAlignment(alignment);
    SetNumbering(numbering);
    SetMeasureUnit(unit);
    SetLineHeight(lineHeight);
    SetFirstIndent(firstIndent);
    SetLeftMargin(left);
    SetRightMargin(right);
    SetTopMargin(top);
    SetBottomMargin(bottom);
    SetLinkColor(linkColor);
    SetLinkSize(linkSize);
    SetLinkStyle(linkStyle);
}
