/*
 * Turns tagged page text into plain text, for the clipboard or a file, and plain text files into
 * new pages. Both ways out meet in PageText, which strips the tags and resolves identifiers.
 * ExportPages walks the page list and sets CurrentPage before each call, since PageText clears it.
 * On the way in, ImportFiles builds one page per readable file, while ImportStream passes its work
 * to an installed hook.
 */
#include "uVektoTxt.h"

#include "document/VekPagePass.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/u3Utils.h"
#include "foundation/uHtmlEntities.h"
#include "foundation/uMsgDir.h"
#include "platform/DelphiMath.h"
#include "platform/HookSlots.h"
#include "platform/ReplacingFile.h"
#include "platform/Win1252.h"

#include <QGuiApplication>

#include <fstream>
#include <sstream>

TextImportHooks &TextImport()
{
    return plat::services().Get<TextImportHooks>();
}

TVektoTxt::TVektoTxt(QObject *owner) : TVekconv(owner) {}

std::string TVektoTxt::PageText(const std::string &tagged)
{
    std::string out = TaggedToPlainText(tagged, [this](ObjectId id) { return ResolveId(id); });
    // The page holds for one call only, so a caller converting several texts must set it again
    // each time.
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
    // Clipboard text ends in a zero byte; exported files get none.
    dest.writeU8(0);
}

void TVektoTxt::ExportPages(const std::vector<int> &pages)
{
    ClipboardMode = false;
    plat::ReplaceOptions options;
    options.createMode = 0666;
    plat::ReplacingFile file(LocalExportFileName(), options);
    const int count = static_cast<int>(pages.size());
    TVekPagePass pass(LinkedVekset); // the pages read for the export go back to the file as it walks on
    for (int i = 0; i < count; ++i) {
        TVekoggetto *page = pass.Page(pages[static_cast<std::size_t>(i)]);
        if (page && !page->IsFree()) {
            CurrentPage = static_cast<TVektesto *>(page);
            // A list left from an earlier conversion must not serve these pages.
            ControlIndexList = nullptr;
            const TPageTextUse use(page); // an export of many pages holds one page's text at a time
            if (MayWrite(*page)) {
                const std::string out = PageText(page->PrimaryBytes());
                file.stream().writeBuffer(out.data(), out.size());
            }
        }
        // Skipped pages count too, so progress still runs through the whole list.
        Progress(i, count, 1);
    }
    CurrentPage = nullptr;
    // Reached only once the loop is through; an exception on the way skips the commit.
    file.commit();
}

void TVektoTxt::ExportPage(int pageNumber)
{
    ExportPages({pageNumber});
}

// Returns the number of the first page made, or -1 if there was none. A file that fails is passed
// over and the rest go on.
int TVektoTxt::ImportFiles(const std::vector<std::string> &files, std::uint8_t)
{
    plat::BusyScope hourglass;
    ClipboardMode = false;
    ForgetLacking();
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
            const QString letters = ImportedText(all.str(), CodePageOf(LinkedVekset));
            AdoptCodePageFor(letters);
            bytes = BookText(letters);
        }
        std::string text;
        std::size_t p = 0;
        while (p < bytes.size()) {
            const std::size_t eol = bytes.find_first_of("\r\n", p);
            const std::size_t stop = eol == std::string::npos ? bytes.size() : eol;
            // Each line becomes a paragraph in style 0, escaped so that a "<" in the file isn't
            // taken for a tag.
            text += "<Z S0 >" + HtmlEscape(std::string_view(bytes).substr(p, stop - p));
            // CR LF, CR and LF each end a line.
            p = stop;
            // "a", CR LF, CR LF, "b" gives three paragraphs, the middle one empty; a line end
            // closing the file adds none.
            if (p < bytes.size())
                p += bytes[p] == '\r' && p + 1 < bytes.size() && bytes[p + 1] == '\n' ? 2 : 1;
        }
        TVektesto *page = NewImportPage();
        if (!page)
            continue;
        CurrentPage = page;
        // Applies to an empty file, where the loop wrote nothing: its page still gets one
        // paragraph.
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
    const auto &import = TextImport().ImportStream;
    // Without a hook, dest stays as it was and the user sees "ko".
    if (!import) {
        plat::ReportEmptyHook("TextImportHooks::ImportStream");
        ShowInfoBox("ko");
        return;
    }
    import(*this, source, dest, mode, styleNumber);
}
