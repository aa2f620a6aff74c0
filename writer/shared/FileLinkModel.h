// What happens when a link to a file the document carries is followed: the program options' rule for the file's
// extension (0 ask, 1 save, 2 open with the desktop's program, 3 open with the program stored for the extension),
// and the three answers of the file-link dialog. The embedded file is written into the document's private
// temporary folder under a safe base name before anything opens it, and nothing is opened before the user agreed.
#pragma once

#include <string>

class TVekoggetto;

class TFileLinkModel {
public:
    enum class Outcome { Done, ShowDialog };

    // The file-link object; not owned. Nothing happens without one.
    TVekoggetto *LinkObject = nullptr;

    // The file's extension with its dot, lower case ("" without one).
    std::string Extension() const;
    // The extension's rule; a value outside 0-3 asks, as 0 does.
    int Rule() const;
    // The name the dialog shows: the file-name part of the external file, else of the link's file name.
    std::string LabelFile() const;
    // The reader has no program options to open.
    static bool AdvancedVisible();

    // Applies the extension's rule; ShowDialog when the user is to choose.
    Outcome HandleFileLink();
    // "&Execute": the file written to the temporary folder, the user asked, then opened by the desktop. True
    // when it was handed over.
    bool Execute();
    // "&Save...": the save dialog proposes the file's name; the data is written to the chosen path. A cancelled
    // dialog says that nothing was saved, a failed write says so too. True when saved.
    bool Save();
    // Rule 3: the stored program gets the written file as its one argument (after the same question); without
    // a stored program the desktop's program opens it.
    bool RunWithStoredProgram();

    // The question asked before a file from a document is opened.
    static std::string RunQuestion(const std::string &fileName);

private:
    // The written file, or empty (the document reported why) when it could not be written.
    std::string depacked() const;
    bool userAgrees(const std::string &path) const;
};
