/*
 * Turns the stored styles and records of a box into pixel measures, run formats and embedded
 * objects, and keeps the update count that brackets changes to the box. Margins and indents come
 * from a paragraph's style, pass through the box's device scale and, in an embedded box, gain its
 * ExtraIndent. Formats and objects are reached through the character records, whose indexes are
 * checked before use. BeginUpdate and EndUpdate must be paired: while the count is above zero, the
 * attribute objects are withheld.
 */
#include "uVekbox.h"

#include "uVekParaAttributes.h"
#include "uVekTextAttributes.h"

#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "platform/DelphiMath.h"

#include <QObject>
#include <algorithm>

TVekboxModel *BoxModelOf(QObject *object)
{
    // The cast goes sideways from QObject to an unrelated interface, so it depends on the object's
    // run-time type; a null object gives null as well.
    auto *holder = dynamic_cast<TVekboxHolder *>(object);
    return holder ? &holder->BoxModel() : nullptr;
}

// ---- TVekparag: structure and measures

TVekparag::TVekparag(TVekboxModel *box) : Box(box) {}

// Objects holds plain pointers, so destroying a paragraph does not release them;
// FreeEmbeddedObjects has to run first when they should go too.
TVekparag::~TVekparag() = default;

void TVekparag::FreeEmbeddedObjects()
{
    TPageObjects *host = Box ? Box->Page() : nullptr;
    for (TVekoggetto *o : Objects) {
        if (!o)
            continue;
        if (host)
            host->DiscardObject(o);
        else
            o->FreeControl();
    }
    // Character records keep their ObjectIndex, but with the list empty ObjectAt finds every index
    // out of range and answers null.
    Objects.clear();
}

void TVekparag::AddFirstLine()
{
    TVekline line;
    line.Paragraph = this;
    line.Left = LeftMargin() + FirstIndent();
    Lines.push_back(line);
}

int TVekboxModel::DeviceX(int screenPixels) const
{
    // A scale of exactly 1 skips the floating-point step; otherwise 10 screen pixels at scale 2.5
    // become 25.
    return LengthScaleX == 1.0 ? screenPixels : static_cast<int>(plat::Round(screenPixels * LengthScaleX));
}

int TVekboxModel::DeviceY(int screenPixels) const
{
    return LengthScaleY == 1.0 ? screenPixels : static_cast<int>(plat::Round(screenPixels * LengthScaleY));
}

namespace {
int deviceX(const TVekboxModel *box, int v)
{
    return box ? box->DeviceX(v) : v;
}
int deviceY(const TVekboxModel *box, int v)
{
    return box ? box->DeviceY(v) : v;
}
} // namespace

int TVekparag::LeftMargin() const
{
    // ExtraIndent is added after scaling and so counts in device pixels: a margin of 20 at scale 2
    // with ExtraIndent 3 gives 43.
    return deviceX(Box, Style.GetLeftMargin()) + (Box && Box->IsEmbedded() ? Box->ExtraIndent : 0);
}

int TVekparag::RightMargin() const
{
    return deviceX(Box, Style.GetRightMargin()) + (Box && Box->IsEmbedded() ? Box->ExtraIndent : 0);
}

int TVekparag::FirstIndent() const
{
    const int indent = deviceX(Box, Style.GetFirstIndent());
    // A negative indent puts the first line left of the margin, which a numbered paragraph does
    // not allow: -12 becomes 0 there and stays -12 elsewhere.
    return indent < 0 && Style.GetNumbering() != 0 ? 0 : indent;
}

int TVekparag::TopMargin() const
{
    return deviceY(Box, Style.GetTopMargin());
}

int TVekparag::BottomMargin() const
{
    return deviceY(Box, Style.GetBottomMargin());
}

int TVekparag::FixedLineHeight() const
{
    return deviceY(Box, Style.GetLineHeight());
}

int TVekparag::UsableWidth() const
{
    return Width - LeftMargin() - RightMargin() - FirstIndent();
}

int TVekparag::FirstTop() const
{
    if (Box && Box->IsEmbedded())
        return TopMargin() + Box->ExtraIndent;
    // Outside embedded boxes, the 8 pixels stand in for a missing top margin; with a margin set,
    // the paragraph starts at 0.
    return TopMargin() != 0 ? 0 : 8;
}

TextMetrics TVekparag::MeasureStyleFont()
{
    // Needs a Box, and also refreshes TextHeight as a side effect.
    const TextMetrics m = MeasureFont(Box->Measurer(), Style.Effective());
    TextHeight = m.Height;
    return m;
}

int TVekparag::MeasureChar(const TMyFont &font, unsigned char c, int &previous)
{
    TextMeasurer &m = Box->Measurer();
    // Taking the pair's width less the previous character's includes kerning: if A is 10 wide and
    // AV is 18, V adds 8. Both are measured in the same font, and the test is for below 0 because
    // 0 is a valid character code.
    const int width = previous < 0 ? m.CharWidth(font, c)
                                   : m.PairWidth(font, static_cast<unsigned char>(previous), c) -
                                         m.CharWidth(font, static_cast<unsigned char>(previous));
    previous = c;
    return width;
}

void TVekparag::ShiftBy(int delta)
{
    // Lines need no change, since their Top is relative to the paragraph.
    Top += delta;
    Bottom += delta;
}

bool TVekparag::HasObjectAt(int charIndex) const
{
    return ObjectAt(charIndex) != nullptr;
}

int TVekparag::RunFormatIndexAt(int charIndex) const
{
    for (int k = std::min(charIndex, static_cast<int>(Chars.size()) - 1); k >= 0; --k) {
        const int f = Chars[static_cast<std::size_t>(k)].FormatIndex;
        // An index outside Formats, or an empty slot, does not end the search; the run before it
        // stays in force.
        if (f >= 0 && f < static_cast<int>(Formats.size()) && Formats[static_cast<std::size_t>(f)])
            return f;
    }
    return -1;
}

const TVekFontStyle *TVekparag::RunFormatAt(int charIndex) const
{
    const int f = RunFormatIndexAt(charIndex);
    return f >= 0 ? Formats[static_cast<std::size_t>(f)].get() : nullptr;
}

TVekoggetto *TVekparag::ObjectAt(int charIndex) const
{
    if (charIndex < 0 || charIndex >= static_cast<int>(Chars.size()))
        return nullptr;
    const int index = Chars[static_cast<std::size_t>(charIndex)].ObjectIndex;
    return index >= 0 && index < static_cast<int>(Objects.size()) ? Objects[static_cast<std::size_t>(index)] : nullptr;
}

TVekoggetto *TVekparag::GetTableObject() const
{
    if (Text.empty() || Text[0] != ' ')
        return nullptr;
    TVekoggetto *o = ObjectAt(0);
    return o && o->Kind == tabellaHtml ? o : nullptr;
}

// ---- TVekboxModel

TVekboxModel::TVekboxModel(TVekset *document, TextMeasurer &measurer, TPageObjects *page, bool embedded)
    : document_(document), measurer_(&measurer), page_(page),
      textAttributes_(std::make_unique<TVekTextAttributes>(*this)),
      paraAttributes_(std::make_unique<TVekParaAttributes>(*this)), embedded_(embedded)
{
}

TVekTextAttributes *TVekboxModel::GetTextAttributes()
{
    return UpdateCount > 0 ? nullptr : textAttributes_.get();
}

TVekParaAttributes *TVekboxModel::GetParaAttributes()
{
    return UpdateCount > 0 ? nullptr : paraAttributes_.get();
}

void TVekboxModel::NotifyContentWidth()
{
    if (Observer)
        Observer->ContentWidthChanged();
}

void TVekboxModel::NotifyContentHeight(int delta)
{
    if (Observer)
        Observer->ContentHeightChanged(delta);
}

void TVekboxModel::NotifyRows(int top, int bottom)
{
    if (Observer)
        Observer->InvalidateRows(top, bottom);
}

// The embedded objects stay with the page; their controls are children of the box's widget and go with it.
TVekboxModel::~TVekboxModel() = default;

void TVekboxModel::BeginUpdate()
{
    if (UpdateCount++ == 0 && page_)
        page_->StopSpellCheck();
}

void TVekboxModel::EndUpdate()
{
    if (UpdateCount <= 0)
        return;
    // Nested updates act once: going from 2 to 1 does nothing, and only reaching 0 schedules the
    // check.
    if (--UpdateCount == 0 && page_ && (TextLoaded || embedded_))
        page_->ScheduleSpellCheck(0);
}

bool TVekboxModel::IsTableParagraph(int index) const
{
    return index >= 0 && index < static_cast<int>(Paragraphs.size()) &&
           Paragraphs[static_cast<std::size_t>(index)]->GetTableObject() != nullptr;
}

int TVekboxModel::FindObjectParagraph(const TVekoggetto *object) const
{
    // Searches from the last paragraph back and looks at the first character alone, so an object
    // placed later in a paragraph gives -1.
    for (int i = static_cast<int>(Paragraphs.size()) - 1; i >= 0; --i) {
        const TVekparag &p = *Paragraphs[static_cast<std::size_t>(i)];
        if (!p.Text.empty() && p.Text[0] == ' ' && p.ObjectAt(0) == object)
            return i;
    }
    return -1;
}

bool TVekboxModel::AtParagraphEnd(const TVekTextPos &pos) const
{
    return pos.Paragraph && pos.CharIndex >= pos.Paragraph->Length();
}

bool TVekboxModel::InLastBodyParagraph(const TVekTextPos &pos) const
{
    // Footers close the list: with 6 paragraphs and 1 footer, the last body index is 4.
    return pos.ParaIndex == static_cast<int>(Paragraphs.size()) - FooterCount - 1;
}
