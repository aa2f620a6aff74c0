/*
 * Walks tagged page text once, copying characters and decoded entities and acting on the letter
 * after each "<". Objects named by "<$" tags come from the caller's resolver: a table opens a
 * counter on a stack, which turns the cell ends that follow into tabs and line ends, while other
 * objects go through ReferenceCode. The stack and one suppress flag together decide whether a
 * paragraph start writes a line break.
 */
#include "VekPlainText.h"

#include "VekObjects.h"
#include "foundation/u3Utils.h"
#include "foundation/uHtmlEntities.h"
#include "platform/DelphiMath.h"
#include "platform/Win1252.h"
#include "uVekogge.h"

#include <vector>

namespace {

// A table whose cell ends are still being met, the innermost last in the vector; cellsLeft counts
// down from rows * columns.
struct OpenTable {
    int cellsLeft;
    int rows;
    int columns;
};

// Indexed by subtype minus 21, so the order matters: "!ReCP:" (27) stands before "!ReCF:" (28).
constexpr const char *kReferenceCodes[] = {
    "!RefI:", "!RefL:", "!RefP:", "!RefF:", "!RefX:", "!RefY:", "!ReCP:", "!ReCF:"};

} // namespace

std::string ReferenceCode(const TVekoggetto &object)
{
    const unsigned subtype = object.Subtype();
    if (object.Kind != shortObj || subtype < 21 || subtype > 28)
        return {};
    const std::string code = kReferenceCodes[subtype - 21];
    // This text has no fixed length, so a closing "!" ends it; the other codes end after eight
    // digits.
    if (subtype == 27)
        return code + object.PrimaryBytes() + "!";
    return code + plat::lowerCase(plat::IntToHex(object.Record.i32(5), 8));
}

std::string TaggedToPlainText(std::string_view t, const ObjectResolver &resolve)
{
    const std::size_t zero = t.find('\0');
    const std::size_t end = zero == std::string_view::npos ? t.size() : zero;
    std::string out;
    std::vector<OpenTable> tables;
    bool suppress = true;
    // The rest of the scan, from P, after the next Close ("" for just past the next ">").
    const auto after = [&](std::size_t p, const char *close) {
        const std::size_t gt = t.find('>', p);
        if (gt == std::string_view::npos || gt >= end)
            return end;
        if (!*close)
            return gt + 1;
        const std::size_t c = t.find(close, gt + 1);
        return c == std::string_view::npos || c >= end ? end : c + std::char_traits<char>::length(close);
    };
    std::size_t p = t.find('<');
    if (p == std::string_view::npos || p > end)
        p = end;
    while (p < end) {
        const char c = t[p];
        if (c != '<') {
            if (c == '&') {
                // The decoder stops at the zero byte that ends every text it is given.
                const std::string rest(t.substr(p, std::min<std::size_t>(end - p, 32)));
                const char *q = rest.c_str();
                // DecodeEntityAt moves q past what it read, and p advances by that distance.
                out += DecodeEntityAt(q);
                p += static_cast<std::size_t>(q - rest.c_str());
            } else {
                out += c;
                ++p;
            }
            continue;
        }
        const char n = p + 1 < end ? t[p + 1] : '\0';
        switch (n) {
        case '$': {
            // Nine characters hold the "$" and eight digits, as in "$FF00000a".
            const std::string digits(t.substr(p + 1, std::min<std::size_t>(end - p - 1, 9)));
            std::uint8_t kind = 0;
            std::int32_t number = 0;
            const std::int32_t id = ParseObjectId(digits.c_str(), kind, number);
            if (const TVekoggetto *o = resolve ? resolve(id) : nullptr) {
                if (o->Kind == tabellaHtml) {
                    const vek::Table table(*o);
                    const int rows = table.RowCount(), columns = table.ColCount();
                    // An empty table is not pushed, so the remainder by open.columns below cannot
                    // divide by zero.
                    if (rows > 0 && columns > 0) {
                        tables.push_back({rows * columns, rows, columns});
                        if (tables.size() == 1)
                            suppress = true;
                    }
                } else {
                    out += ReferenceCode(*o);
                }
            }
            p = after(p, "");
            break;
        }
        // The content up to the closing mark is dropped, or the whole rest when there is no mark.
        case 'D': p = after(p, "<d>"); break;
        case 'F': p = after(p, "<f>"); break;
        case 'R': p = after(p, "<r>"); break;
        case 'T':
            if (!tables.empty()) {
                OpenTable &open = tables.back();
                // In a table of 2 rows and 3 columns the third cell end finds cellsLeft at 4: done
                // is 2, and 2 % 3 + 1 equals 3, so the row closes with CR LF.
                const int done = open.rows * open.columns - open.cellsLeft;
                out += (done % open.columns) + 1 != open.columns ? "\t" : "\r\n";
                if (open.cellsLeft == 1)
                    tables.pop_back();
                else
                    --open.cellsLeft;
                suppress = true;
                p += 3;
            } else {
                p = after(p, "");
            }
            break;
        case 'Z':
            // A paragraph start writes the break that ends the paragraph before it, so the first
            // one and one right after a cell end write none.
            if (suppress)
                suppress = false;
            else if (tables.empty())
                out += "\r\n";
            p = after(p, "");
            break;
        default: p = after(p, ""); break;
        }
    }
    return out;
}
