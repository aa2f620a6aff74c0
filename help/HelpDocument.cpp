#include "help/HelpDocument.h"

#include "convert/uVekexp.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "write/ObjectEditor.h"
#include "write/VeksetEditor.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace helpdoc {

namespace {

// The import keeps the file a page came from as its import name; the shipped document keeps the file name only,
// so that nothing of the build machine's folders goes into it and the programs find pages by those names.
void keepFileNameOnly(TVektesto &page)
{
    const std::string path = page.ImportName();
    const plat::MemoryStream *old = page.Secondary();
    if (!old || path.empty())
        return;
    const std::string bytes = old->data();
    const std::string attached = bytes.size() > 8 + path.size() ? bytes.substr(8 + path.size()) : std::string(" ");
    const std::string name = fs::path(path).filename().string();
    auto stream = std::make_unique<plat::MemoryStream>();
    stream->writeI32(static_cast<std::int32_t>(name.size() + 4));
    stream->writeI32(static_cast<std::int32_t>(name.size()));
    stream->writeBytes(name);
    stream->writeBytes(attached);
    page.SetSecondary(std::move(stream));
}

bool isAutoImportLink(const TVekoggetto &o)
{
    return o.Kind == speclink && vek::SpecialLink(o).Subtype() == vek::SpecialAction::AutoImport;
}

} // namespace

Result BuildDocument(const Options &options, const std::string &output)
{
    Result result;
    if (options.Pages.empty()) {
        result.Errors.push_back("no pages");
        return result;
    }
    TVekset document;
    TVektoHtml importer;
    importer.LinkedVekset = &document;
    std::vector<TVektesto *> pages;
    for (const std::string &file : options.Pages) {
        const int number = importer.ImportFiles({file}, 1);
        TVekoggetto *page = number >= 0 ? document.Objects().GetObject(testoHtml, number) : nullptr;
        if (!page) {
            result.Errors.push_back(file + ": the page could not be read");
            continue;
        }
        pages.push_back(static_cast<TVektesto *>(page));
    }
    if (!result.Errors.empty())
        return result;

    TVeksetEditor(document).ResolveAutoImports();
    // The import made a link object for each page a link named; the resolved ones are no longer used (the page
    // texts now name the pages), one still pointing at itself names a page that is not in the document.
    std::vector<ObjectId> resolved;
    document.Objects().ForEachLive([&](TVekoggetto &o) {
        if (!isAutoImportLink(o))
            return;
        if (TVekoggettoEditor(o).AutoImportTarget() == &o)
            result.Errors.push_back("a link to a missing page: " +
                                    o.PrimaryBytes().substr(0, o.PrimaryBytes().find('\0')));
        else
            resolved.push_back(o.Id());
    });
    if (!result.Errors.empty())
        return result;
    TVeksetEditor(document).DeleteObjects(resolved);

    for (TVektesto *page : pages)
        keepFileNameOnly(*page);
    if (options.SlideSeconds > 0)
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const vek::PageEdit page(*pages[i]);
            page.SetNextSlide(pages[(i + 1) % pages.size()]->Id());
            page.SetSlideDelay(options.SlideSeconds);
        }
    VekHeader &header = document.Header();
    header.setCoverPage(pages.front()->Number);
    header.setContentsPage(pages.front()->Number);
    header.setTitle(vek::Page(*pages.front()).Title());

    std::error_code ec;
    fs::create_directories(fs::path(output).parent_path(), ec);
    if (!TVeksetEditor(document).SaveToFile(output)) {
        result.Errors.push_back(output + ": the document could not be written");
        return result;
    }
    result.Ok = true;
    return result;
}

} // namespace helpdoc
