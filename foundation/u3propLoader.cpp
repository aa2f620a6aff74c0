/*
 * Turns property-list streams into a list of typed parameters and fills in their values by name,
 * beside small conversions for kinds, colours and names. Definitions must be loaded before values,
 * because LoadValues writes only to entries FindProp can find. Loading definitions again frees the
 * earlier TProp objects, so pointers from FindProp do not outlive it.
 */
#include "foundation/u3propLoader.h"

#include "foundation/u3Utils.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <charconv>

std::string PropKindName(int kind)
{
    static const char *const names[] = {"",
                                        "String",
                                        "Number",
                                        "Color",
                                        "Font name",
                                        "Font style",
                                        "Page",
                                        "Image",
                                        "File from internal archive",
                                        "External file or http://"};
    return kind >= 1 && kind <= 9 ? names[kind] : std::string();
}

int PropKindOf(std::string_view text)
{
    // The whole text has to be consumed: "7" gives 7, while "7x", "7 " and an empty text give 0.
    // The range is not checked here, so "12" gives 12.
    int kind = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), kind);
    return ec == std::errc() && end == text.data() + text.size() ? kind : 0;
}

std::string PropColorText(TColor color)
{
    return "#" + ColorToHex(color);
}

TColor PropColorOf(std::string_view value)
{
    return HtmlColorToColor(value);
}

std::string MakePropName(std::string_view typed, const std::vector<std::string> &taken)
{
    // Works on bytes, so each byte of a multi-byte character becomes its own "_".
    const auto letter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    std::string name(typed);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (!letter(c) && (i == 0 || c < '0' || c > '9'))
            name[i] = '_';
    }
    if (name.empty())
        name = "NewProperty";
    const auto isTaken = [&](const std::string &n) {
        return std::find(taken.begin(), taken.end(), plat::lowerAscii(n)) != taken.end();
    };
    if (!isTaken(name))
        return name;
    // With "size" and "size1" taken, a typed "Size" comes out as "Size2".
    for (int n = 1;; ++n)
        if (!isTaken(name + std::to_string(n)))
            return name + std::to_string(n);
}

void TOxPropLoader::LoadDefinitions(plat::Stream &in)
{
    if (in.remaining() < 4)
        return;
    // A refused list leaves the definitions held as they were: it is read whole before any is dropped.
    const std::vector<TVekPropEntry> entries = ReadPropertyListStream(in);
    props_.clear();
    for (const TVekPropEntry &e : entries)
        props_.push_back(std::make_unique<TProp>(TProp{PropKindOf(e.Text), e.Name, {}}));
}

void TOxPropLoader::LoadValues(plat::Stream &in)
{
    if (in.remaining() < 4)
        return;
    // Properties the stream does not name keep their value; if it repeats a name, the last entry
    // wins.
    for (const TVekPropEntry &e : ReadPropertyListStream(in))
        if (TProp *p = FindProp(e.Name))
            p->Value = e.Text;
}

TProp *TOxPropLoader::FindProp(std::string_view name)
{
    // When two definitions share a name, the first in stream order is found.
    for (const auto &p : props_)
        if (plat::sameText(p->Name, name))
            return p.get();
    return nullptr;
}
