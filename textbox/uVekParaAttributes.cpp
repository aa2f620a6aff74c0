/*
 * Answers questions about the caret paragraph's formats. Each getter finds the paragraph through
 * CaretParagraph and reads one style value through caretValue. Nothing is cached, so an answer
 * follows the caret and the latest edit.
 */
#include "uVekParaAttributes.h"

#include "uVekbox.h"

namespace {

// The value of the caret paragraph's style, or the empty value when the caret stands in no paragraph.
template <typename T> T caretValue(const TVekparag *caret, T (TVekParaStyle::*get)() const)
{
    // T is deduced from the getter passed in; T{} is 0 for numbers and the empty set for font
    // styles.
    return caret ? (caret->Style.*get)() : T{};
}

} // namespace

// Only a reference is kept, so the box must outlive this object.
TVekParaAttributes::TVekParaAttributes(TVekboxModel &box) : Box(box) {}

TVekparag *TVekParaAttributes::CaretParagraph() const
{
    const int index = Box.Caret.ParaIndex;
    // With three paragraphs, indexes 0 to 2 pass; -1 and 3 give null.
    if (index < 0 || index >= static_cast<int>(Box.Paragraphs.size()))
        return nullptr;
    // The box keeps ownership. Fetch the pointer anew after edits, since re-read paragraphs are
    // new objects.
    return Box.Paragraphs[static_cast<std::size_t>(index)].get();
}

std::uint8_t TVekParaAttributes::GetAlignment() const
{
    // 0 is also a real alignment, so callers needing the difference test CaretParagraph first, as
    // TVekParaEditor::Assign does.
    return caretValue(CaretParagraph(), &TVekParaStyle::GetAlignment);
}

std::uint8_t TVekParaAttributes::GetNumbering() const
{
    return caretValue(CaretParagraph(), &TVekParaStyle::GetNumbering);
}

std::uint8_t TVekParaAttributes::GetMeasureUnit() const
{
    return caretValue(CaretParagraph(), &TVekParaStyle::GetMeasureUnit);
}

float TVekParaAttributes::GetLineHeight() const
{
    return caretValue(CaretParagraph(), &TVekParaStyle::GetLineHeightIn);
}

float TVekParaAttributes::GetTopMargin() const
{
    return caretValue(CaretParagraph(), &TVekParaStyle::GetTopMarginIn);
}

float TVekParaAttributes::GetBottomMargin() const
{
    return caretValue(CaretParagraph(), &TVekParaStyle::GetBottomMarginIn);
}

float TVekParaAttributes::GetFirstIndent() const
{
    return caretValue(CaretParagraph(), &TVekParaStyle::GetFirstIndentIn);
}

float TVekParaAttributes::GetLeftMargin() const
{
    return caretValue(CaretParagraph(), &TVekParaStyle::GetLeftMarginIn);
}

float TVekParaAttributes::GetRightMargin() const
{
    return caretValue(CaretParagraph(), &TVekParaStyle::GetRightMarginIn);
}

TColor TVekParaAttributes::GetLinkColor() const
{
    return caretValue(CaretParagraph(), &TVekParaStyle::GetLinkColor);
}

int TVekParaAttributes::GetLinkSize() const
{
    return caretValue(CaretParagraph(), &TVekParaStyle::GetLinkSize);
}

TFontStyles TVekParaAttributes::GetLinkStyle() const
{
    return caretValue(CaretParagraph(), &TVekParaStyle::GetLinkStyle);
}
