/*
 * Decides what the chooser windows may accept and what their answers are. The new-hypertext model
 * follows Show, Select and Ok, and checks the file on disk at each step; the open-HTML model maps
 * two sets of radio buttons onto one range of choices, depending on whether a source document is
 * named and still exists. The windows copy their state in, call Ok and close when it returns true.
 */
#include "writer/dialogs/choosers/ChoosersModel.h"

#include "platform/ProgramFolder.h"
#include "platform/Prompter.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Compares the extension in upper case, so "Trip.vek" passes, and a folder of that name does not.
// The error_code form makes a failed lookup count as false instead of throwing.
bool isVekFile(const std::string &path)
{
    std::error_code ec;
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return !path.empty() && extension == ".VEK" && fs::is_regular_file(path, ec);
}

bool exists(const std::string &path)
{
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

} // namespace

std::string FolderBesideProgram(const std::string &programFolder, const std::string &name)
{
    const fs::path beside = fs::path(programFolder) / name;
    std::error_code ec;
    if (fs::is_directory(beside, ec))
        return beside.string();
    // The templates shipped with the writer, when the program folder has none of its own.
    if (const fs::path shipped = fs::path(plat::resourceFolder("penmoor")) / name; fs::is_directory(shipped, ec))
        return shipped.string();
    // Cut after the fourth "/" from the end, as an installed program's tree is laid out.
    std::string cut = programFolder;
    int slashes = 0;
    // For "/a/b/c/d/e/bin" the fourth slash from the end is the one after "b", which leaves
    // "/a/b/". A path with fewer than four slashes stays whole. The result is returned without a
    // check that it exists.
    for (std::size_t i = cut.size(); i-- > 0;)
        if (cut[i] == '/' && ++slashes == 4) {
            cut.resize(i + 1);
            break;
        }
    return (fs::path(cut) / name).string();
}

std::string TFNewHypModel::TemplatesFolder(const std::string &programFolder)
{
    return FolderBesideProgram(programFolder, kTemplatesFolder);
}

void TFNewHypModel::Show()
{
    Active = ChosenPath.empty() ? Tab::Template : Tab::Existing;
    Select(ChosenPath);
}

// Selected keeps the path as given, while the preview gets it only if it is a document. Choosing
// the same document again does not reload it; an empty preview is requested each time.
void TFNewHypModel::Select(const std::string &path)
{
    Selected = path;
    const std::string shown = isVekFile(path) ? path : std::string();
    if (shown != previewed_ || shown.empty()) {
        previewed_ = shown;
        if (Preview)
            Preview(shown);
    }
}

bool TFNewHypModel::OkEnabled() const
{
    return Active == Tab::New || isVekFile(Selected);
}

// Tests the file again, since it may have gone after the button was enabled. On failure ChosenPath
// keeps its earlier value.
bool TFNewHypModel::Ok()
{
    if (Active == Tab::New) {
        ChosenPath.clear();
        return true;
    }
    if (!isVekFile(Selected))
        return false;
    ChosenPath = Selected;
    return true;
}

bool TFScegliApriHtmlModel::SearchVisible() const
{
    return !SourceDocument.empty() && !exists(SourceDocument);
}

std::string TFScegliApriHtmlModel::Explanation() const
{
    if (SourceDocument.empty())
        return {};
    if (exists(SourceDocument))
        return "This html page comes from the hypertext  \"" + SourceDocument +
               "\":  will use the page in native format, i.e. will get the page from the hypertext. ";
    return "This Html page comes from the hypertext  \"" + SourceDocument +
           "\". Quillmere can't find it. Press Search to search for it. If you don't search you will edit the Html, "
           "and some page formatting may be lost.";
}

bool TFScegliApriHtmlModel::Ok()
{
    if (KindVisible()) {
        // An index of -1, meaning no button checked, becomes the first choice.
        Choice = std::clamp(KindIndex, 0, 2);
        return true;
    }
    // The second set follows the first: index 0 gives 3 and index 3 gives 6. Choices 3 and 4 ask
    // for confirmation when the source is missing; an answer other than Yes returns false, with
    // Choice already set.
    Choice = std::clamp(VekIndex, 0, 3) + 3;
    if ((Choice == 3 || Choice == 4) && !exists(SourceDocument) &&
        plat::prompter().message({"",
                                  "The Quillmere hypertext pertaining the selected page was not found. Choose No, "
                                  "then Search, to search for the hypertext. Choose Yes to try import hypertext "
                                  "from Html.",
                                  plat::MsgIcon::Question, plat::MsgButtons::YesNo}) != plat::IdYes)
        return false;
    return true;
}
