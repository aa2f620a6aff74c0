// The standard message boxes (the program's only way of telling the user about a refusal, an error or a
// finished task, and of asking yes or no) and a handful of file-system operations for the document container,
// the object list views and the application.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {
class SystemImageList;
}

// Message boxes, modal to the whole program. Texts are engine text.
void ShowInfoBox(const std::string &message);    // "Information"
void ShowWarningBox(const std::string &message); // "Warning!"
void ShowErrorBox(const std::string &message);   // "Error!"
// Captioned with the program's QuestionCaption; return IDYES (6), IDNO (7) and, for the second, IDCANCEL (2).
int AskYesNo(const std::string &question);
int AskYesNoCancel(const std::string &question);
// Yes 6, No 7, All 8: asks once for a whole series of objects.
int AskYesNoAll(const std::string &question);
// The same boxes for a text that names files of this machine: UTF-8, so that every name shows as it is.
struct Utf8Text {
    std::string text;
};
void ShowInfoBox(const Utf8Text &message);
void ShowWarningBox(const Utf8Text &message);
void ShowErrorBox(const Utf8Text &message);
int AskYesNo(const Utf8Text &question);
int AskYesNoCancel(const Utf8Text &question);

// Paths are this machine's (UTF-8). Deleting never follows a symbolic link: a link is removed, not entered.
// Deletes Folder and everything in it; single failures are ignored. Hidden entries (names beginning with ".")
// are removed as files only, so a hidden subfolder, and the folders above it, stay.
void DeleteFolderTree(const std::string &folder);
// Deletes the files directly in Folder; subfolders and the folder stay.
void ClearFolder(const std::string &folder);
// Copies Src over Dst (an existing Dst is replaced); true on success.
bool CopyFileOver(const std::string &src, const std::string &dst);
// Size of the first entry that Path (a name, or a mask with * and ? in its last part) finds; 0 when none.
std::int64_t FileSizeOf(const std::string &path);

// The program's command line (index 0 is the program). Set at start; defaults to the Qt application's arguments.
void SetCommandLine(std::vector<std::string> args);
// From Index on, the parameters joined with blanks (stopping at an empty one) when Index is below the number of
// parameters; otherwise the parameter at Index alone (empty beyond the last).
std::string ParamsFrom(int index);

// Index in the system image lists of the icon the shell shows for a file type; 0 for an empty argument. A text
// beginning with "." is the extension; any other text is a file name. Cached per extension, case-blind.
int GetExtIconIndex(const std::string &nameOrExt);
struct SystemImageLists {
    const plat::SystemImageList *small = nullptr;
    const plat::SystemImageList *large = nullptr;
};
// The shell's shared small and large icon lists; never freed by the caller.
SystemImageLists CreateSystemImageLists();

// The system's temporary folder with its trailing "/", created when missing. Throws std::runtime_error
// "Unable to create directory" when it cannot be.
std::string GetTempFolder();
// The current user's folder of program menu entries, without trailing "/".
std::string GetProgramsFolder();
