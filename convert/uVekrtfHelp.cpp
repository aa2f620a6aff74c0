// The project and contents files of a help export, beside its topic file.
#include "uVekrtf.h"

#include "document/VekHeader.h"
#include "document/uVekogge.h"
#include "document/uVekorderedTreeModel.h"
#include "document/uVekset.h"
#include "platform/ReplacingFile.h"

#include <algorithm>

namespace {

// Either separator ends the folder part, so a path with backslashes is cut as well: "out\book.rtf"
// gives "book.rtf". A path without a separator comes back whole, one that ends in a separator
// gives an empty name.
std::string baseName(const std::string &path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The last dot of the whole string is taken, so callers pass a bare file name and not a path,
// whose folders may hold dots. "a.b.rtf" with ".hlp" gives "a.b.hlp".
std::string withExtension(const std::string &name, const std::string &extension)
{
    const std::size_t dot = name.find_last_of('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

// Errors reach the caller.
void writeTextFile(const std::string &path, const std::string &text)
{
    std::string local = path;
    std::replace(local.begin(), local.end(), '\\', '/');
    plat::replaceFileWith(local, text, {.createMode = 0666}); // the user's umask decides
}

bool listed(const std::vector<int> &pages, std::int64_t number)
{
    return std::find(pages.begin(), pages.end(), number) != pages.end();
}

} // namespace

std::string StripCntChars(std::string_view s)
{
    std::string out(s);
    // In a contents file "=" parts a caption from its topic and ">" a topic from its window. Left
    // in a caption, either would be read as syntax.
    std::erase_if(out, [](char ch) { return ch == '=' || ch == '>'; });
    return out;
}

std::string TVektortf::HelpFile(std::string_view extension) const
{
    const std::string topics = LocalExportFileName();
    const std::size_t dot = topics.find_last_of('.');
    const std::size_t slash = topics.find_last_of('/');
    // A dot counts as the start of an extension when it stands in the last path component and is
    // not that component's first character. "/a.b/topics" therefore becomes "/a.b/topics.HPJ" and
    // does not lose part of its folder.
    const bool stemmed = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (stemmed ? topics.substr(0, dot) : topics) + std::string(extension);
}

void TVektortf::WriteHelpProject(const std::string &fileName, const std::vector<int> &pages)
{
    if (!LinkedVekset)
        return;
    const std::string crlf = "\r\n";
    const std::string title = LinkedVekset->Header().title().substr(0, 79);
    std::string out = "[OPTIONS]" + crlf + "TITLE=" + title + crlf;
    TVekoggetto *cover = LinkedVekset->Objects().GetObject(testoHtml, LinkedVekset->CoverPage());
    if (LinkedVekset->CoverPage() >= 0 && cover && !cover->IsFree())
        out += "CONTENTS=" + ContextString(*cover) + crlf + "CITATION=Taken from " + title + crlf + crlf;
    out += "[WINDOWS]" + crlf;
    // WindowList fills while topic bodies are written, through AddHelpWindow. Write the topics
    // before the project, or windows that links jump to are missing here.
    for (const std::string &window : WindowList)
        out += window + "=\"\",(0,0,512,512),,,,2" + crlf;
    out += "[MAP]" + crlf;
    for (const int p : pages) {
        TVekoggetto *page = LinkedVekset->Objects().GetObject(testoHtml, p);
        // The name must equal the "#" footnote of the topic, so both come from ContextString. The
        // number is the page number, which is what a "!JumpContext" link from another book passes.
        if (page && !page->IsFree())
            out += ContextString(*page) + " " + std::to_string(p) + crlf;
    }
    out +=
        crlf + "[FILES]" + crlf + baseName(LocalExportFileName()) + crlf + "[CONFIG]" + crlf + "BROWSEBUTTONS()" + crlf;
    writeTextFile(fileName, out);
}

void TVektortf::WriteHelpContents(const std::string &fileName, const std::vector<int> &pages)
{
    if (!LinkedVekset)
        return;
    // The tree lines give the order and nesting of the entries, not the Pages argument, which
    // serves as a filter.
    const std::string tree = StoredPageOrder(*LinkedVekset);
    if (tree.empty())
        return;
    const std::string crlf = "\r\n";
    std::string out = ":Base " + StripCntChars(withExtension(baseName(fileName), ".hlp")) + crlf + ":Title " +
                      StripCntChars(LinkedVekset->Header().title()) + crlf;
    std::string level;
    std::int64_t code = 0;
    for (const std::string &line : OrderTextLines(tree)) {
        std::string caption = "error decoding nodes";
        if (const auto node = DecodeTreeNodeLine(line)) {
            level = std::to_string(node->Level);
            code = node->Code;
            caption = node->Caption;
        }
        if (code == TreeNodeLine::ChapterCode) {
            out += level + " " + StripCntChars(caption) + crlf;
        } else if (code >= 0 && code <= 0x7FFFFFFF && KindOfId(static_cast<ObjectId>(code)) == testoHtml) {
            TVekoggetto *page = LinkedVekset->Objects().ObjectById(static_cast<ObjectId>(code));
            // A page left out of this export has no topic in the help file, so its entry is
            // dropped.
            if (page && !page->IsFree() && listed(pages, page->Number))
                out += level + " " + StripCntChars(page->DisplayName()) + "=" + ContextString(*page) + crlf;
        }
    }
    writeTextFile(fileName, out);
}
