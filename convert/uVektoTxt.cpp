#include "uVektoTxt.h"

#include "document/VekRecords.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/u3Utils.h"
#include "foundation/uHtmlEntities.h"
#include "foundation/uMsgDir.h"
#include "platform/DelphiMath.h"
#include "platform/ReplacingFile.h"
#include "platform/Win1252.h"

#include <QGuiApplication>

#include <fstream>
#include <sstream>

TextImportHooks &TextImport()
{
    return plat::services().Part<TextImportHooks>();
}

namespace {

struct OpenTable {
    int cellsLeft;
    int rows;
    int columns;
};

constexpr const char *kReferenceCodes[] = {
    "!RefI:", "!RefL:", "!RefP:", "!RefF:", "!RefX:", "!RefY:", "!ReCP:", "!ReCF:"};

} // namespace

std::string ReferenceCode(const TVekoggetto &object)
{
    const unsigned subtype = object.Subtype();
    if (object.Kind != shortObj || subtype < 21 || subtype > 28)
        return {};
    const std::string code = kReferenceCodes[subtype - 21];
    if (subtype == 27)
        return code + object.PrimaryBytes() + "!";
    return code + plat::lowerCase(plat::IntToHex(object.Record.i32(5), 8));
}

TVektoTxt::TVektoTxt(QObject *owner) : TVekconv(owner) {}

std::string TVektoTxt::PageText(const std::string &t)
{
    const std::size_t zero = t.find('\0');
    const std::size_t end = zero == std::string::npos ? t.size() : zero;
    std::string out;
    std::vector<OpenTable> tables;
    bool suppress = true;
    // The rest of the scan, from P, after the next Close ("" for just past the next ">").
    const auto after = [&](std::size_t p, const char *close) {
        const std::size_t gt = t.find('>', p);
        if (gt == std::string::npos || gt >= end)
            return end;
        if (!*close)
            return gt + 1;
        const std::size_t c = t.find(close, gt + 1);
        return c == std::string::npos || c >= end ? end : c + std::char_traits<char>::length(close);
    };
    std::size_t p = t.find('<');
    if (p == std::string::npos || p > end)
        p = end;
    while (p < end) {
        const char c = t[p];
        if (c != '<') {
            if (c == '&') {
                // The decoder stops at the zero byte that ends every text it is given.
                const std::string rest = t.substr(p, std::min<std::size_t>(end - p, 32));
                const char *q = rest.c_str();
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
            const std::string digits = t.substr(p + 1, std::min<std::size_t>(end - p - 1, 9));
            std::uint8_t kind = 0;
            std::int32_t number = 0;
            const std::int32_t id = ParseObjectId(digits.c_str(), kind, number);
            if (const TVekoggetto *o = ResolveId(id)) {
                if (o->Kind == tabellaHtml) {
                    const int rows = o->Record.u8(rec::table::RowCount);
                    const int columns = o->Record.u8(rec::table::ColCount);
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
        case 'D': p = after(p, "<d>"); break;
        case 'F': p = after(p, "<f>"); break;
        case 'R': p = after(p, "<r>"); break;
        case 'T':
            if (!tables.empty()) {
                OpenTable &open = tables.back();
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
            if (suppress)
                suppress = false;
            else if (tables.empty())
                out += "\r\n";
            p = after(p, "");
            break;
        default: p = after(p, ""); break;
        }
    }
    CurrentPage = nullptr;
    return out;
}

void TVektoTxt::WritePageText(const plat::MemoryStream &text, plat::Stream &dest)
{
    const std::string out = PageText(text.data());
    dest.writeBuffer(out.data(), out.size());
}

void TVektoTxt::ObjectToStream(plat::MemoryStream &source, plat::Stream &dest)
{
    ClipboardMode = true;
    WritePageText(source, dest);
    dest.writeU8(0);
}

void TVektoTxt::ExportPages(const std::vector<int> &pages)
{
    ClipboardMode = false;
    plat::ReplaceOptions options;
    options.createMode = 0666;
    plat::ReplacingFile file(LocalExportFileName(), options);
    const int count = static_cast<int>(pages.size());
    for (int i = 0; i < count; ++i) {
        TVekoggetto *page =
            LinkedVekset ? LinkedVekset->GetObject(testoHtml, pages[static_cast<std::size_t>(i)]) : nullptr;
        if (page && !page->IsFree()) {
            CurrentPage = static_cast<TVektesto *>(page);
            ControlIndexList = nullptr;
            const std::string out = PageText(page->PrimaryBytes());
            file.stream().writeBuffer(out.data(), out.size());
        }
        Progress(i, count, 1);
    }
    file.commit();
}

void TVektoTxt::ExportPage(int pageNumber)
{
    ExportPages({pageNumber});
}

int TVektoTxt::ImportFiles(const std::vector<std::string> &files, std::uint8_t)
{
    plat::BusyScope hourglass;
    ClipboardMode = false;
    int first = -1;
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        Progress(i, count, 1);
        std::string bytes;
        {
            std::ifstream in(files[static_cast<std::size_t>(i)], std::ios::binary);
            if (!in)
                continue; // an unreadable file makes no page
            std::ostringstream all;
            all << in.rdbuf();
            if (in.bad())
                continue;
            bytes = all.str();
        }
        std::string text;
        std::size_t p = 0;
        while (p < bytes.size()) {
            const std::size_t eol = bytes.find_first_of("\r\n", p);
            const std::size_t stop = eol == std::string::npos ? bytes.size() : eol;
            text += "<Z S0 >" + HtmlEscape(std::string_view(bytes).substr(p, stop - p));
            // CR LF, CR and LF each end a line.
            p = stop;
            if (p < bytes.size())
                p += bytes[p] == '\r' && p + 1 < bytes.size() && bytes[p + 1] == '\n' ? 2 : 1;
        }
        TVektesto *page = NewImportPage();
        if (!page)
            continue;
        CurrentPage = page;
        if (text.rfind("<Z S", 0) != 0)
            text = "<Z S0 >" + text;
        auto stream = std::make_unique<plat::MemoryStream>();
        stream->writeBuffer(text.data(), text.size());
        stream->writeU8(0);
        page->SetPrimary(std::move(stream));
        if (first < 0)
            first = static_cast<int>(page->Number);
    }
    CurrentPage = nullptr;
    return first;
}

void TVektoTxt::ImportStream(const std::string &source, plat::Stream &dest, std::uint8_t mode, int styleNumber)
{
    if (const auto &import = TextImport().ImportStream) {
        import(*this, source, dest, mode, styleNumber);
        return;
    }
    ShowInfoBox("ko");
}
