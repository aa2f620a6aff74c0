/*
 * Backs the help, examples, templates and demo commands with path checks, message boxes and one
 * stored option. The two examples commands build the index path from the program folder, test it,
 * and either go on or show the same missing-examples box. The folder tests share one comparison of
 * resolved, lower-cased paths.
 */
#include "writer/app/uHelpCommands.h"

#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"
#include "writer/app/uMainFormModel.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace writerapp {

namespace {

bool exists(const std::string &path)
{
    // The error_code overload reports failure instead of throwing, so an unreadable path counts as
    // missing, and so does a folder of that name.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The file's folder and Folder name the same place; case is not told apart, as the examples and templates may be
// named either way by an installer.
bool sameFolder(const std::string &fileName, const std::string &folder)
{
    std::error_code ec;
    const fs::path parent = fs::weakly_canonical(fs::absolute(fs::path(fileName), ec).parent_path(), ec);
    const fs::path dir = fs::weakly_canonical(fs::path(folder), ec);
    // A failed resolution gives an empty path; without this test, two failures would compare as
    // the same folder.
    return !dir.empty() &&
           plat::lowerAscii(parent.lexically_normal().string()) == plat::lowerAscii(dir.lexically_normal().string());
}

} // namespace

std::string MissingExamplesText(const std::string &indexPath)
{
    return "Can't find examples directory. You may need to run setup to correct this problem. (" + indexPath + ")";
}

bool StartHelpProcess(const std::string &programFile, const std::string &programFolder)
{
    const std::string index = ExamplesIndexPath(programFolder);
    if (!exists(index)) {
        ShowInfoBox(MissingExamplesText(index));
        return false;
    }
    return plat::StartProgram(programFile, {"/HELP", index});
}

std::optional<std::string> ExamplesForEditor(const std::string &programFolder)
{
    const std::string index = ExamplesIndexPath(programFolder);
    if (exists(index))
        return index;
    ShowInfoBox(MissingExamplesText(index));
    return std::nullopt;
}

bool IsExampleDocument(const std::string &fileName, const std::string &programFolder)
{
    // Only the direct parent is compared, so a file in a subfolder of es_vek is not an example.
    return sameFolder(fileName, programFolder + "es_vek");
}

std::string TemplatesFolder(const std::string &name, const std::string &programFolder,
                            const std::string &resourceFolder)
{
    std::error_code ec;
    // The program folder wins only when the directory is there; the fallback is returned
    // unchecked.
    if (fs::is_directory(programFolder + name, ec))
        return programFolder + name;
    return resourceFolder + name;
}

bool IsTemplateFile(const std::string &fileName, const std::string &programFolder, const std::string &resourceFolder)
{
    // Each name is resolved by itself, so one folder may come from the program and the other from
    // the resources.
    for (const char *name : {"Templates", "HypTemplates"})
        if (sameFolder(fileName, TemplatesFolder(name, programFolder, resourceFolder)))
            return true;
    return false;
}

std::string DemoDocumentPath(const std::string &programFolder)
{
    return programFolder + "es_vek/demoQLM.vek";
}

void FinishDemoOffer(const std::function<void()> &showTips)
{
    if (ReadOption("demoShown") != "1") {
        // An unset hook skips only the tips; the quick-start box still appears.
        if (showTips)
            showTips();
        ShowInfoBox("Press F1 then click on \"Tutorials\" for a quick start...");
    }
    WriteOption("demoShown", "1");
}

} // namespace writerapp
