/*
 * Finds the help page for a dialog, the folders of the examples, the demo and the templates, and
 * runs the one-time welcome after a demo offer. The folder functions test the disk on each call
 * and prefer the program folder over the installed resources. ExamplesBase gives the base that
 * ExamplesIndex, IsExampleDocument and DemoDocumentPath then build on by plain joining, so a base
 * has to end with "/". Whether the welcome was shown is kept in the option store, not in memory.
 */
#include "writer/app/HelpCommandRules.h"

#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/Win1252.h"
#include "writer/app/WriterWindowModel.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace writerapp {

namespace {

bool exists(const std::string &path)
{
    // With an error code a path that cannot be read counts as missing instead of throwing; a
    // folder of that name is not a file either.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The file's folder and Folder name the same place; case is not told apart, as the examples and templates may be
// named either way by an installer.
bool sameFolder(const std::string &fileName, const std::string &folder)
{
    std::error_code ec;
    // Only the direct parent is compared, so a file in a subfolder does not match.
    // weakly_canonical also resolves paths whose last parts do not exist.
    const fs::path parent = fs::weakly_canonical(fs::absolute(fs::path(fileName), ec).parent_path(), ec);
    const fs::path dir = fs::weakly_canonical(fs::path(folder), ec);
    // A folder that cannot be resolved comes back empty; without this test two failed paths would
    // compare equal.
    return !dir.empty() &&
           plat::lowerAscii(parent.lexically_normal().string()) == plat::lowerAscii(dir.lexically_normal().string());
}

} // namespace

std::string MissingExamplesText(const std::string &indexPath)
{
    return "Can't find examples directory. You may need to run setup to correct this problem. (" + indexPath + ")";
}

const std::vector<std::pair<std::string, std::string>> &DialogHelpPages()
{
    static const std::vector<std::pair<std::string, std::string>> pages{
        {"TFCollega", "link.html"},
        {"TFLinkSpec", "special-links.html"},
        {"TFcommenti", "insert-object.html"},
        {"TFNewHyp", "new-hypertext.html"},
        {"TFimp", "import.html"},
        {"TFexp", "export.html"},
        {"TFnewTab", "new-table.html"},
        {"TFtabelle", "table-properties.html"},
        {"TFaggInTab", "add-rows-columns.html"},
        {"TFstili", "styles.html"},
        {"TFimpStili", "style-import.html"},
        {"TFstileRif", "style-choice.html"},
        {"TFmultimedia", "multimedia.html"},
        {"TFemail", "mail-settings.html"},
        {"TTipForm", "tips.html"},
        {"TFErr", "ebook-package.html"},
    };
    return pages;
}

std::string DialogHelpPage(const std::string &formName)
{
    for (const auto &[form, page] : DialogHelpPages())
        if (form == formName)
            return page;
    return {};
}

std::string ExamplesBase(const std::string &programFolder, const std::string &resourceFolder)
{
    std::error_code ec;
    // The resource folder is the fallback and is returned untested, so callers still have to cope
    // with a missing "es_vek".
    return fs::is_directory(programFolder + "es_vek", ec) ? programFolder : resourceFolder;
}

std::optional<std::string> ExamplesIndex(const std::string &base)
{
    const std::string index = ExamplesIndexPath(base);
    if (exists(index))
        return index;
    ShowInfoBox(MissingExamplesText(index));
    return std::nullopt;
}

bool IsExampleDocument(const std::string &fileName, const std::string &base)
{
    return sameFolder(fileName, base + "es_vek");
}

std::string TemplatesFolder(const std::string &name, const std::string &programFolder,
                            const std::string &resourceFolder)
{
    std::error_code ec;
    if (fs::is_directory(programFolder + name, ec))
        return programFolder + name;
    return resourceFolder + name;
}

bool IsTemplateFile(const std::string &fileName, const std::string &programFolder, const std::string &resourceFolder)
{
    // Each name is looked up by itself: "Templates" may come from the program folder while
    // "HypTemplates" comes from the resources. A resource folder hidden by the program folder's
    // own one no longer counts.
    for (const char *name : {"Templates", "HypTemplates"})
        if (sameFolder(fileName, TemplatesFolder(name, programFolder, resourceFolder)))
            return true;
    return false;
}

std::string DemoDocumentPath(const std::string &base)
{
    return base + "es_vek/demoQLM.vek";
}

void FinishDemoOffer(const std::function<void()> &showTips)
{
    if (ReadOption("demoShown") != "1") {
        if (showTips)
            showTips();
        ShowInfoBox("Press F1 then click on \"Tutorials\" for a quick start...");
    }
    // Written only after both windows have closed, so a welcome cut short by an exception is shown
    // again next time.
    WriteOption("demoShown", "1");
}

} // namespace writerapp
