// The two small dialogs the upload page opens, without their widgets: the local save settings (folder, file
// name, naming method) and the camera cycler's list of camera and server pairs with its interval. Each is
// filled from the options dialog's working copy and written back to it only on OK.
#pragma once

#include "camera/options/OptionsDialog.h"

#include <string>
#include <vector>

namespace cam {

// "Local Save Image Settings".
class TStillFrameOptions : public TOptionPage {
public:
    static constexpr TRange IndexRange{0, 100};
    static constexpr TRange CountRange{1, 100};

    // Folders inside it are kept relative (with its trailing "/"); ProgramFolder() unless a test sets it.
    std::string ProgramFolderPath;

    // What the boxes show.
    std::string Folder;
    std::string FileName;
    int Method = 0;
    int Index = 0;
    int Count = 1;

    // From the profile; an empty folder and name take their defaults there.
    void Fill(TUserProfile &profile);
    // Leaving the name box: a name with a character no file name may hold is refused with the error box.
    TLeave LeaveFileName(const std::string &now);
    // OK: the boxes into the profile (an empty folder is "Grabs", a folder typed before the name is dropped).
    void Store(TUserProfile &profile) const;
    // "Browse": the folder dialog through the Prompter; an accepted folder is shown relative.
    bool Browse();

private:
    std::string ProgramDir() const;
};

// "Camera Cycler": rows of a camera and a server, by their indexes in the two name lists (-1: none chosen).
class TCameraCycler {
public:
    static constexpr TRange IntervalRange = ranges::Cycler;

    std::vector<std::string> DeviceNames;
    std::vector<std::string> ServerNames;
    int DefaultCamera = -1;
    int DefaultServer = -1;

    struct TRow {
        int Camera = -1;
        int Server = -1;
    };
    std::vector<TRow> Rows;
    int CurrentRow = -1;
    bool Modified = false;
    int Interval = 180;
    std::string Remembered;

    bool DeleteEnabled() const { return CurrentRow >= 0 && !Rows.empty(); }

    // Lines "camera=server"; a camera or server not found takes the default, a line without "=" names a
    // server only.
    void LoadList(const std::vector<std::string> &list);
    // Only after a change; a row without a camera is left out, one without a server keeps the camera alone.
    void SaveList(std::vector<std::string> &list) const;
    void AddRow(int camera, int server);
    // "Add": a row of the default camera and server.
    void Add();
    void DeleteRow(int row);
    // "Delete": asks first; the current row goes.
    void Delete();
    void Enter(int row) { CurrentRow = row; }
    void SelectCamera(int row, int camera);
    void SelectServer(int row, int server);
    // Leaving the interval box (the arrows commit the same way).
    TLeave LeaveInterval(const std::string &now);

    // The upload page's part: fill from the working copy, and on OK with a change write back (True then).
    void Fill(const TUserProfile &profile);
    bool Store(TUserProfile &profile) const;
};

} // namespace cam
