// What the working copies and the writer's page-text code share: the plain reading of a page's tagged text,
// its object tags, and the record fields through which an object names other objects.
#pragma once

#include "VekKindTable.h"
#include "VekRecords.h"
#include "uVekebookpass.h"
#include "uVekogge.h"

#include "platform/TextScan.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vektext {

inline constexpr std::size_t kIdDigits = 8;

// A page text ends at its zero byte; a text without one ends with its data.
inline std::size_t textEnd(const std::string &t)
{
    const std::size_t z = t.find('\0');
    return z == std::string::npos ? t.size() : z;
}

inline bool textReadable(const TVekoggetto &page)
{
    return !IsEncodedProtection(page.Record.u8(rec::page::Protection));
}

inline std::string emptyPageText()
{
    return std::string("<Z S0 >") + '\0';
}

// The "<$" tag at Lt: where its 8 digits begin (after one more "$" when there is one) and the identifier they
// spell. Nothing unless all 8 are hexadecimal digits lying before End.
struct ObjectTag {
    std::size_t digits = 0;
    ObjectId id = NoObject;
};

inline std::optional<ObjectTag> objectTagAt(const std::string &t, std::size_t lt, std::size_t end)
{
    if (lt + 1 >= end || t[lt] != '<' || t[lt + 1] != '$')
        return std::nullopt;
    std::size_t d = lt + 2;
    if (d < end && t[d] == '$')
        ++d;
    if (d > end || end - d < kIdDigits)
        return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < kIdDigits; ++k) {
        const int h = plat::hexDigitValue(t[d + k]);
        if (h < 0)
            return std::nullopt;
        v = (v << 4) | static_cast<std::uint32_t>(h);
    }
    return ObjectTag{d, static_cast<ObjectId>(v)};
}

// Calls f(position of "<", tag) for every "<$" tag with a readable identifier, in text order. F may rewrite
// digits in place (the text keeps its length).
template <typename F> void forEachObjectTag(std::string &t, F &&f)
{
    const std::size_t end = textEnd(t);
    for (std::size_t p = t.find("<$"); p != std::string::npos && p < end; p = t.find("<$", p + 2))
        if (const auto tag = objectTagAt(t, p, end))
            f(p, *tag);
}

inline void writeDigits(std::string &t, std::size_t at, std::uint32_t value, std::size_t count)
{
    static constexpr char hex[] = "0123456789abcdef";
    for (std::size_t k = count; k-- > 0; value >>= 4)
        t[at + k] = hex[value & 0xF];
}

// A stored or page-local identifier: 8 lower-case digits ("ffffffff" for none).
inline void writeId(std::string &t, std::size_t digits, ObjectId id)
{
    writeDigits(t, digits, static_cast<std::uint32_t>(id), kIdDigits);
}

// The record fields through which an object names the links, special links and elements it uses: a special
// link's target, a reference element's subject, a data source's four special links, the zones' targets, a
// button's target.
inline std::vector<std::size_t> referenceFields(const TVekoggetto &o, bool dataSourceLinks)
{
    std::vector<std::size_t> out;
    if (o.Kind == speclink)
        out.push_back(rec::speclink::Target);
    else if (o.Kind != dbloc || dataSourceLinks)
        ForEachOwnedLink(o.Kind, o.Subtype(), [&out](std::size_t ofs) { out.push_back(ofs); });
    return out;
}

// The text of a page without its tags, appended to Out: a paragraph tag gives a line break, blocks the reader
// skips are skipped. Text of version 1 loses every tag. The text ends at its zero byte.
inline void appendPlainText(std::string_view t, bool version1, std::string &out)
{
    if (const std::size_t z = t.find('\0'); z != std::string_view::npos)
        t = t.substr(0, z);
    const std::size_t end = t.size();
    out.reserve(out.size() + end);
    std::size_t p = 0;
    while (p < end) {
        const std::size_t lt = t.find('<', p);
        if (lt == std::string_view::npos) {
            out.append(t.substr(p));
            break;
        }
        out.append(t.substr(p, lt - p));
        const char n = lt + 1 < end ? t[lt + 1] : '\0';
        if (!version1 && (n == 'D' || n == 'F' || n == 'R')) {
            const char close[] = {'<', static_cast<char>(n - 'A' + 'a'), '>'};
            const std::size_t c = t.find(std::string_view(close, 3), lt + 2);
            if (c == std::string_view::npos)
                break;
            p = c + 3;
            continue;
        }
        if (!version1 && n == 'Z')
            out += "\r\n";
        const std::size_t gt = t.find('>', lt + 1);
        if (gt == std::string_view::npos)
            break;
        p = gt + 1;
    }
}

} // namespace vektext
