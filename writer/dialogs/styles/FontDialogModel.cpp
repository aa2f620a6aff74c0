/*
 * Turns a starting font into fields the user can edit, and the fields back into a font. Show must
 * come first: it fills the fields and keeps the starting font, which supplies whatever the fields
 * do not cover. The private chosen methods read the fields and give an empty name or size 0 for a
 * bad entry. Sample replaces such an entry with the starting value, so there is a font to draw at
 * any moment, while Ok refuses it and leaves Font alone.
 */
#include "writer/dialogs/styles/FontDialogModel.h"

#include "foundation/uMsgDir.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <charconv>

namespace styles {

// The position is a pair of bits, 1 for italic and 2 for bold, so "Bold Italic" must stay at 3;
// Show and chosenStyle count on this order.
const std::array<const char *, 4> TFfontModel::StyleNames = {"Regular", "Italic", "Bold", "Bold Italic"};

const std::vector<int> &TFfontModel::SizeList()
{
    static const std::vector<int> sizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

TFfontModel::TFfontModel(const TScreenFonts &fonts) : names_(fonts)
{
    names_.CreateWnd();
}

void TFfontModel::Show(const TMyFont &start)
{
    start_ = Font = start;
    NameText = start.Name;
    // NameRow also accepts a mere beginning, so the full comparison is needed: without it a
    // missing face "Ari" would silently become "Arial" on opening.
    if (const int row = NameRow(); row >= 0 && plat::sameText(Names()[static_cast<std::size_t>(row)], start.Name))
        NameText = Names()[static_cast<std::size_t>(row)];
    SizeText = std::to_string(start.Size);
    StyleIndex = (start.Style.has(fsItalic) ? 1 : 0) + (start.Style.has(fsBold) ? 2 : 0);
    Underline = start.Style.has(fsUnderline);
    StrikeOut = start.Style.has(fsStrikeOut);
    Color = start.Color;
    Invalid = NoField;
}

int TFfontModel::NameRow() const
{
    const std::vector<std::string> &names = Names();
    if (NameText.empty())
        return -1;
    // The whole list is tried for the full name first; otherwise typing "Arial" could pick an
    // "Arial Black" that stands earlier.
    auto found =
        std::find_if(names.begin(), names.end(), [&](const std::string &n) { return plat::sameText(n, NameText); });
    if (found == names.end())
        found = std::find_if(names.begin(), names.end(),
                             [&](const std::string &n) { return plat::startsWithText(n, NameText); });
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

int TFfontModel::SizeRow() const
{
    // A bad entry gives 0, which is not in the list, so it ends as -1 just like a valid size that
    // is not listed, such as 13.
    const int size = chosenSize();
    const auto found = std::find(SizeList().begin(), SizeList().end(), size);
    return found == SizeList().end() ? -1 : static_cast<int>(found - SizeList().begin());
}

void TFfontModel::ChooseName(int row)
{
    if (row >= 0 && row < static_cast<int>(Names().size()))
        NameText = Names()[static_cast<std::size_t>(row)];
}

void TFfontModel::ChooseSize(int row)
{
    if (row >= 0 && row < static_cast<int>(SizeList().size()))
        SizeText = std::to_string(SizeList()[static_cast<std::size_t>(row)]);
}

std::string TFfontModel::chosenName() const
{
    for (const std::string &name : Names())
        if (plat::sameText(name, NameText))
            return name;
    // A face the document names but this machine lacks stays as it is, so that the rest can still be changed.
    if (plat::sameText(NameText, start_.Name))
        return start_.Name;
    return {};
}

int TFfontModel::chosenSize() const
{
    const char *first = SizeText.data(), *last = first + SizeText.size();
    while (first != last && *first == ' ')
        ++first;
    while (last != first && last[-1] == ' ')
        --last;
    int size = 0;
    const auto [end, error] = std::from_chars(first, last, size);
    // from_chars stops at the first character that is no digit, so "12pt" and "12.5" are refused
    // by end != last. A number too large for int is refused by the error code, and blanks alone by
    // the empty range.
    if (error != std::errc() || end != last || first == last || size < kMinSize || size > kMaxSize)
        return 0;
    return size;
}

TFontStyles TFfontModel::chosenStyle() const
{
    TFontStyles style;
    style.set(fsItalic, (StyleIndex & 1) != 0);
    style.set(fsBold, (StyleIndex & 2) != 0);
    style.set(fsUnderline, Underline);
    style.set(fsStrikeOut, StrikeOut);
    return style;
}

TMyFont TFfontModel::Sample() const
{
    // Starting from the old font keeps the properties that have no field here.
    TMyFont sample = start_;
    if (const std::string name = chosenName(); !name.empty())
        sample.Name = name;
    if (const int size = chosenSize(); size > 0)
        sample.Size = size;
    sample.Style = chosenStyle();
    sample.Color = Color;
    return sample;
}

bool TFfontModel::Ok()
{
    const std::string name = chosenName();
    // An empty name passes only when the starting font had none either, so such a font can still
    // have its size or style changed.
    if (name.empty() && !(NameText.empty() && start_.Name.empty())) {
        Invalid = NameField;
        ShowInfoBox(kNoSuchFont);
        return false;
    }
    const int size = chosenSize();
    if (size == 0) {
        Invalid = SizeField;
        ShowInfoBox(kBadSize);
        return false;
    }
    Invalid = NoField;
    // Reached after both checks, so a refused OK leaves Font as it was.
    Font = start_;
    Font.Name = name;
    Font.Size = size;
    Font.Style = chosenStyle();
    Font.Color = Color;
    return true;
}

} // namespace styles
