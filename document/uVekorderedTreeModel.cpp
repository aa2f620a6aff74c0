/*
 * Translates between the order text and its line records, and finds the object in which a document
 * keeps that text. Reading goes from FindOrderHolder through OrderTextLines to DecodeTreeNodeLine.
 * InBookOrder follows this path to sort page numbers without building a tree. The functions keep
 * no state between calls.
 */
#include "uVekorderedTreeModel.h"

#include "uVekogge.h"
#include "uVekset.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_map>

namespace {

// A decimal number (with its sign) filling the whole field, else Fallback.
template <typename T> T numberOr(std::string_view field, T fallback)
{
    T value{};
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // "12x" stops early, and an empty or too large number reports an error, so all of these give
    // the fallback. A leading plus sign or blank is refused as well.
    return error == std::errc() && end == field.data() + field.size() && !field.empty() ? value : fallback;
}

} // namespace

// Only the leading "a" is required; missing or unreadable fields fall back to defaults.
// "a2,37,One, two" gives level 2, code 37 and the caption "One, two", since only the first two
// commas separate fields.
std::optional<TreeNodeLine> DecodeTreeNodeLine(std::string_view line)
{
    if (line.empty() || line[0] != 'a')
        return std::nullopt;
    TreeNodeLine node;
    line.remove_prefix(1);
    const std::size_t first = line.find(',');
    node.Level = numberOr<int>(line.substr(0, first), 1);
    if (first == std::string_view::npos)
        return node;
    const std::string_view rest = line.substr(first + 1);
    const std::size_t second = rest.find(',');
    node.Code = numberOr<std::int64_t>(rest.substr(0, second), 1);
    if (second != std::string_view::npos)
        node.Caption = std::string(rest.substr(second + 1));
    return node;
}

std::string EncodeTreeNodeLine(const TreeNodeLine &node)
{
    // Object lines carry "x" in place of the caption, because LoadFromText asks the live object
    // for its name.
    return "a" + std::to_string(node.Level) + "," + std::to_string(node.Code) + "," +
           (node.IsObject() ? std::string("x") : node.Caption);
}

std::vector<std::string> OrderTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t p = 0;
    while (p < text.size()) {
        const std::size_t eol = text.find_first_of("\r\n", p);
        const std::size_t stop = eol == std::string_view::npos ? text.size() : eol;
        lines.emplace_back(text.substr(p, stop - p));
        p = stop;
        // CR LF counts as one break, a lone CR or LF as one each. Empty lines inside the text are
        // kept, but a break at the very end adds no further line.
        if (p < text.size())
            p += text[p] == '\r' && p + 1 < text.size() && text[p + 1] == '\n' ? 2 : 1;
    }
    return lines;
}

TVekoggetto *FindOrderHolder(const TVekset &document, TOggettiHel objects)
{
    if (objects != testoHtml && objects != custom)
        return nullptr;
    const ObjectId id =
        document.Header().i32(objects == testoHtml ? VekHeader::OfsPageOrder : VekHeader::OfsCustomOrder);
    TVekoggetto *holder = id > 0 ? document.Objects().ObjectById(id) : nullptr;
    // The id in the header is not enough: the object must also be of the holder kind and not free.
    return holder && holder->Kind == shortObj && !holder->IsFree() ? holder : nullptr;
}

std::string StoredPageOrder(TVekset &document)
{
    const TVekoggetto *order = FindOrderHolder(document, testoHtml);
    return order ? order->PrimaryBytes() : std::string();
}

// Pages named in the stored order come first. With stored pages 4, 2, 4 and cover 1, the input 3,
// 1, 2, 4 gets ranks 7, 3, 1, 0 and comes out as 4, 2, 1, 3.
std::vector<int> InBookOrder(TVekset &document, std::vector<int> pages)
{
    std::unordered_map<int, long long> place;
    long long next = 0;
    // emplace keeps the first place of a page named twice. next still advances, which leaves a
    // harmless gap and keeps it above every place given out.
    for (const std::string &line : OrderTextLines(StoredPageOrder(document)))
        if (const auto node = DecodeTreeNodeLine(line); node && node->IsObject() &&
                                                        node->Code <= std::numeric_limits<ObjectId>::max() &&
                                                        KindOfId(static_cast<ObjectId>(node->Code)) == testoHtml)
            place.emplace(NumberOfId(static_cast<ObjectId>(node->Code)), next++);
    // After the ordered pages: the cover, then the page numbers.
    const auto rank = [&](int page) {
        const auto p = place.find(page);
        if (p != place.end())
            return p->second;
        // The added 1 keeps page 0 behind the cover.
        return page == document.CoverPage() ? next : next + 1 + page;
    };
    std::stable_sort(pages.begin(), pages.end(), [&](int a, int b) { return rank(a) < rank(b); });
    return pages;
}
