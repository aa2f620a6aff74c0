/*
 * Decides and carries out what a followed file link does. HandleFileLink looks up the rule for the
 * extension and either acts at once or sends the caller to the dialog, whose buttons call the same
 * Execute and Save. Both ways of opening a file first have it written out, then ask the user, and
 * only then start anything.
 */
#include "FileLinkModel.h"

#include "document/uVekogge.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uOptionStore.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"
#include "platform/WinPaths.h"

std::string TFileLinkModel::Extension() const
{
    // Lower case lets "A.PDF" and "a.pdf" share one rule.
    return LinkObject ? plat::lowerCase(std::string(plat::windowsExtension(LinkObject->FileName()))) : std::string();
}

int TFileLinkModel::Rule() const
{
    const std::string ext = Extension();
    if (ext.empty())
        return 0;
    const int rule = GetFileTypeKind(ext, 0);
    // A stored 7 or -1 becomes 0, so HandleFileLink falls through to the dialog.
    return rule >= 1 && rule <= 3 ? rule : 0;
}

std::string TFileLinkModel::LabelFile() const
{
    if (!LinkObject)
        return {};
    std::string name(plat::windowsFileName(LinkObject->ExternalFile));
    return name.empty() ? std::string(plat::windowsFileName(LinkObject->FileName())) : name;
}

bool TFileLinkModel::AdvancedVisible()
{
    return !Identity().reader;
}

TFileLinkModel::Outcome TFileLinkModel::HandleFileLink()
{
    // Without an object there is nothing to ask about, so the caller is not sent to the dialog.
    if (!LinkObject)
        return Outcome::Done;
    switch (Rule()) {
    // The results of the three actions are dropped on purpose of the rule: a cancelled save is
    // also Done and does not bring up the dialog.
    case 1: Save(); return Outcome::Done;
    case 2: Execute(); return Outcome::Done;
    case 3: RunWithStoredProgram(); return Outcome::Done;
    default: return Outcome::ShowDialog;
    }
}

std::string TFileLinkModel::RunQuestion(const std::string &fileName)
{
    return "The link opens the file \"" + fileName +
           "\" that the document carries.\rA file can start a program. Do you want to open it?";
}

std::string TFileLinkModel::depacked() const
{
    return LinkObject ? LinkObject->DepackFile() : std::string();
}

bool TFileLinkModel::userAgrees(const std::string &path) const
{
    // Any answer other than Yes counts as a refusal.
    return plat::prompter().message({Identity().title, RunQuestion(std::string(plat::windowsFileName(path))),
                                     plat::MsgIcon::Question, plat::MsgButtons::YesNo}) == plat::IdYes;
}

bool TFileLinkModel::Execute()
{
    const std::string path = depacked();
    // An empty path means there is no file to open, so the question is not asked.
    if (path.empty() || !userAgrees(path))
        return false;
    plat::ShellOpen(path);
    return true;
}

bool TFileLinkModel::RunWithStoredProgram()
{
    const std::string program = GetFileTypeApp(Extension());
    // This has to come before the question below: Execute asks it itself, and the user would
    // otherwise be asked twice.
    if (program.empty())
        return Execute();
    const std::string path = depacked();
    if (path.empty() || !userAgrees(path))
        return false;
    if (!plat::StartProgram(program, {path}))
        plat::prompter().message(
            {Identity().title, "Error in file opening: " + program, plat::MsgIcon::Error, plat::MsgButtons::Ok});
    return true;
}

bool TFileLinkModel::Save()
{
    if (!LinkObject)
        return false;
    plat::FileRequest request;
    request.kind = plat::FileRequest::Kind::Save;
    // The label is in Windows-1252, while the prompter is given UTF-8; a name with accents would
    // be garbled without the conversion.
    request.fileName = plat::cp1252ToUtf8(LabelFile());
    const std::vector<std::string> chosen = plat::prompter().files(request);
    if (chosen.empty()) {
        plat::prompter().message(
            {Identity().title, "Nothing was saved.", plat::MsgIcon::Information, plat::MsgButtons::Ok});
        return false;
    }
    if (!LinkObject->SaveDataToFile(chosen.front())) {
        plat::prompter().message({Identity().title, "The file could not be saved: " + chosen.front(),
                                  plat::MsgIcon::Error, plat::MsgButtons::Ok});
        return false;
    }
    return true;
}
