// The RTF converter's writer-only half: pages exported to one RTF file, RTF files and clipboard RTF imported, and
// the clipboard's rich text both ways.
#include "uVekrtf.h"

#include "document/VekHeader.h"
#include "document/VekPagePass.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/uMsgDir.h"
#include "platform/ReplacingFile.h"
#include "platform/Win1252.h"
#include "textbox/uVekTransfer.h"
#include "uVektortfRead.h"
#include "write/uVekconvWrite.h"

#include <cstdio>

namespace {

bool isLive(const TVekoggetto *o)
{
    return o && !o->IsFree();
}

} // namespace

TVektortf::TVektortf(QObject *owner) : TVekRtfText(owner) {}
TVektortf::~TVektortf() = default;

void TVektortf::ObjectToStream(plat::MemoryStream &source, plat::Stream &dest)
{
    forgetBitmaps();
    TVekRtfText::ObjectToStream(source, dest);
}

void TVektortf::forgetBitmaps()
{
    bitmapNames_.Clear();
}

// The header or footer group of a page, resolved through the document's default (-1); Current is the page
// number written last.
std::string TVektortf::headerOrFooter(TVekoggetto *page, bool footer, int &current)
{
    int n = footer ? vek::Page(*page).FooterPage() : vek::Page(*page).HeaderPage();
    current = n;
    if (n == -1)
        n = LinkedVekset->Header().defaultHeaderOrFooter(footer);
    const std::string open = footer ? "{\\footer " : "{\\header ";
    TVekoggetto *source = n >= 0 ? LinkedVekset->Objects().GetObject(testoHtml, n) : nullptr;
    if (!isLive(source) || !MayWrite(*source))
        return open + "}";
    TVektesto *saved = CurrentPage;
    CurrentPage = static_cast<TVektesto *>(source);
    const std::string body = WriteBody(source->PrimaryBytes(), footer ? 2 : 1);
    CurrentPage = saved;
    return open + body + "}";
}

// The header is written after the body, when the font, colour and style tables are complete; the pieces go to the
// file as they are, without a copy of the whole. An exported file can always be made again from the document, so,
// as a site's files, it replaces the old one in one rename but is not pushed to the disk first.
void TVektortf::writeExport(const std::string &body)
{
    const std::string header = WriteHeader();
    clearTables();
    try {
        plat::ReplacingFile file(LocalExportFileName(), {.createMode = 0666, .durable = false}); // the umask decides
        file.stream().writeBytes(header);
        file.stream().writeBytes(body);
        file.stream().writeBytes("}");
        file.commit();
    } catch (const std::exception &) {
        ShowErrorBox("Error writing file " + ExportFileName);
    }
}

void TVektortf::ExportPages(const std::vector<int> &pages)
{
    WindowList.clear();
    forgetBitmaps();
    ClipboardMode = false;
    bool warn = true;
    std::string body;
    int header = -10, footer = -10;
    const int count = static_cast<int>(pages.size());
    int written = 0;
    TVekPagePass pass(LinkedVekset); // the pages read for the export go back to the file as it walks on
    for (int i = 0; i < count && LinkedVekset; ++i) {
        TVekoggetto *page = pass.Page(pages[static_cast<std::size_t>(i)]);
        if (!isLive(page))
            continue;
        const TPageTextUse use(page); // an export of many pages holds one page's text at a time
        if (!MayWrite(*page))
            continue;
        if (written > 0)
            body += WinHelpMode ? "\\page" : "\\sect\\sectd ";
        if (!WinHelpMode) {
            if (written == 0 || vek::Page(*page).HeaderPage() != header)
                body += headerOrFooter(page, false, header);
            if (written == 0 || vek::Page(*page).FooterPage() != footer)
                body += headerOrFooter(page, true, footer);
        }
        ++written;
        ControlIndexList = nullptr;
        CurrentPage = static_cast<TVektesto *>(page);
        Progress(i, count, 1);
        body += WriteBody(page->PrimaryBytes(), 0);
        if (warn && body.size() > SizeWarningBytes) {
            if (AskYesNo("File greater than 5Mb: maybe slow to read with common wordprocessors. It may be better to "
                         "export 2-3 page groups, insteadall-in-one. Continue anyway?") != 6)
                break;
            warn = false;
        }
    }
    CurrentPage = nullptr;
    writeExport(body);
}

void TVektortf::ExportPage(int pageNumber)
{
    WindowList.clear();
    forgetBitmaps();
    ClipboardMode = false;
    TVekoggetto *page = LinkedVekset ? LinkedVekset->Objects().GetObject(testoHtml, pageNumber) : nullptr;
    std::string body = "{";
    if (isLive(page) && MayWrite(*page)) {
        int current = -10;
        for (const bool footer : {false, true}) {
            const int n = footer ? vek::Page(*page).FooterPage() : vek::Page(*page).HeaderPage();
            const int resolved = n == -1 ? LinkedVekset->Header().defaultHeaderOrFooter(footer) : n;
            if (!WinHelpMode && resolved >= 0)
                body += headerOrFooter(page, footer, current);
        }
        CurrentPage = static_cast<TVektesto *>(page);
        ControlIndexList = nullptr;
        body += WriteBody(page->PrimaryBytes(), 0);
    }
    body += "}";
    writeExport(body);
}

int TVektortf::ImportFiles(const std::vector<std::string> &files, std::uint8_t mode)
{
    ClipboardMode = false;
    return ImportRtfFiles(*this, files, mode != 0, MaxParagraphs);
}

void TVektortf::ImportStream(const std::string &source, plat::Stream &dest, std::uint8_t, int)
{
    ClipboardMode = true;
    WinHelpMode = false;
    ForgetLacking();
    const std::string stream = RtfToTransferStream(source, LinkedVekset, this);
    dest.writeBuffer(stream.data(), stream.size());
}

void InstallRtfClipboard()
{
    TextEditHooks &hooks = EditHooks();
    hooks.TaggedToRtf = [](TVekset *document, TVektesto *page, const TVekundoIndiciList *registry,
                           const std::string &tagged) {
        TVektortf conv;
        std::string rtf = SelectionRtf(conv, document, page, registry, tagged);
        return TSelectionRtf{std::move(rtf), conv.PicturesLeftOut};
    };
    hooks.RtfToTransfer = [](TVekset *document, std::string_view rtf) {
        TVektortf conv;
        conv.LinkedVekset = document;
        // The letters first, read apart from the book: a paste refused for them leaves the book as it was (the
        // text read for insertion registers its styles and pictures in it).
        if (QString lacking = RtfLettersLacking(rtf, conv); !lacking.isEmpty())
            return TRtfTransfer{{}, lacking};
        plat::MemoryStream dest;
        conv.ImportStream(std::string(rtf), dest, 0, 0);
        // Bytes that are no RTF give nothing to insert, so that a paste can take the clipboard's text instead.
        if (dest.data() == EmptyTransferStream())
            return TRtfTransfer{};
        return TRtfTransfer{dest.data(), {}};
    };
}

std::string TVektortf::RtfFileName(TVekoggetto *object) const
{
    if (!isLive(object) || object->Kind != testoHtml || !LinkedVekset)
        return {};
    // The prefix is option text (Windows-1252); the file is named as the file system spells it.
    const std::string prefix = plat::cp1252ToUtf8(GetExportPrefix(*this));
    if (object->Number == LinkedVekset->CoverPage())
        return prefix + "index.rtf";
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06x", static_cast<unsigned>(object->Number) & 0xFFFFFFu);
    return prefix + digits + ".rtf";
}
