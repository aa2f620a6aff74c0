/*
 * Holds the state and rules of two settings dialogs, with no widgets of its own. Each model is
 * filled from a profile, changed by the view while the dialog is open, and stored back after OK.
 * The local save model puts defaults in place of empty names both when filling and when storing.
 * The cycler turns text lines into rows of list indexes and back, and its Modified flag decides
 * whether anything is stored at all.
 */
#include "camera/options/UploadDialogs.h"

#include "camera/capture/CapturePipeline.h"
#include "camera/profiles/FormUtils.h"
#include "platform/Prompter.h"

#include <QString>

#include <algorithm>

namespace cam {

namespace {

// The first match wins, and -1 means none, the same value a row uses for "none chosen". Comparing
// as QString lets letters outside ASCII match without regard to case too.
int IndexWithoutCase(const std::vector<std::string> &names, const std::string &name)
{
    const QString wanted = QString::fromStdString(name);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (QString::fromStdString(names[i]).compare(wanted, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// An index of -1 or past the end gives an empty name, so callers need no range check of their own.
std::string NameAt(const std::vector<std::string> &names, int index)
{
    return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)] : "";
}

} // namespace

// Local save settings.

std::string TStillFrameOptions::ProgramDir() const
{
    return ProgramFolderPath.empty() ? ProgramFolder() : ProgramFolderPath;
}

// The default folder and name are written into the profile itself, so they stay there even when
// the dialog is then cancelled.
void TStillFrameOptions::Fill(TUserProfile &profile)
{
    if (profile.GrabFolder.empty())
        profile.GrabFolder = "Grabs";
    Folder = MakeProgramRelative(profile.GrabFolder, ProgramDir());
    if (profile.GrabFileName.empty())
        profile.GrabFileName = DefaultImageName();
    FileName = FileNamePart(profile.GrabFileName);
    Method = profile.IncrementMethod;
    Index = IndexRange.Clamp(profile.IncrementIndex);
    Count = CountRange.Clamp(profile.IncrementFileCount);
    Remembered.clear();
}

TLeave TStillFrameOptions::LeaveFileName(const std::string &now)
{
    return TOptionPage::LeaveFileName(
        now, [this](const std::string &text) { FileName = text; }, true);
}

void TStillFrameOptions::Store(TUserProfile &profile) const
{
    const std::string folder = MakeProgramRelative(Trimmed(Folder), ProgramDir());
    profile.GrabFolder = folder.empty() ? "Grabs" : folder;
    const std::string name = FileNamePart(Trimmed(FileName));
    profile.GrabFileName = name.empty() ? DefaultImageName() : name;
    // Anything but 0 or 1 is stored as 2, so a method of 7 becomes 2.
    profile.IncrementMethod = Method == 0 || Method == 1 ? Method : 2;
    profile.IncrementIndex = IndexRange.Clamp(Index);
    profile.IncrementFileCount = CountRange.Clamp(Count);
}

bool TStillFrameOptions::Browse()
{
    // The dialog starts at the folder now in the model, so the view copies its box there first. A
    // cancelled choice leaves Folder as it was.
    const auto chosen =
        plat::prompter().folder({"Select a folder for the Gallery", ResolveFolder(Trimmed(Folder), ProgramDir())});
    if (!chosen)
        return false;
    Folder = MakeProgramRelative(*chosen, ProgramDir());
    return true;
}

// Camera cycler.

void TCameraCycler::LoadList(const std::vector<std::string> &list)
{
    // Rows are added to those already there. Each line is split at its first "=", so "A=B=C" gives
    // camera "A" and server "B=C".
    for (const std::string &line : list) {
        const auto eq = line.find('=');
        const std::string camera = eq == std::string::npos ? "" : line.substr(0, eq);
        const std::string server = eq == std::string::npos ? line : line.substr(eq + 1);
        int c = IndexWithoutCase(DeviceNames, camera);
        int s = IndexWithoutCase(ServerNames, server);
        AddRow(c < 0 ? DefaultCamera : c, s < 0 ? DefaultServer : s);
    }
}

void TCameraCycler::SaveList(std::vector<std::string> &list) const
{
    if (!Modified)
        return;
    list.clear();
    for (const TRow &row : Rows) {
        // With devices "A" and servers "X", "Y", the row {0, 1} becomes "A=Y".
        std::string line = NameAt(DeviceNames, row.Camera);
        if (!line.empty() && row.Server >= 0)
            line += "=" + NameAt(ServerNames, row.Server);
        if (!line.empty())
            list.push_back(line);
    }
}

// Makes the new row current but leaves Modified alone, so loading a list does not count as a
// change; Add sets the flag itself.
void TCameraCycler::AddRow(int camera, int server)
{
    Rows.push_back({camera, server});
    CurrentRow = static_cast<int>(Rows.size()) - 1;
}

void TCameraCycler::Add()
{
    AddRow(DefaultCamera, DefaultServer);
    Modified = true;
}

void TCameraCycler::DeleteRow(int row)
{
    if (row < 0 || row >= static_cast<int>(Rows.size()))
        return;
    Rows.erase(Rows.begin() + row);
    // The last row becomes current, whichever one went: of three rows, 1 is current afterwards.
    // When no row is left this gives -1, which turns DeleteEnabled off.
    CurrentRow = static_cast<int>(Rows.size()) - 1;
    Modified = true;
}

void TCameraCycler::Delete()
{
    if (!DeleteEnabled())
        return;
    if (plat::prompter().message({"", "Do you really want to remove this setting?", plat::MsgIcon::Question,
                                  plat::MsgButtons::YesNo}) == plat::IdYes)
        DeleteRow(CurrentRow);
}

// Choosing the value a row already has is no change, and a row out of range is ignored.
void TCameraCycler::SelectCamera(int row, int camera)
{
    if (row >= 0 && row < static_cast<int>(Rows.size()) && Rows[static_cast<std::size_t>(row)].Camera != camera) {
        Rows[static_cast<std::size_t>(row)].Camera = camera;
        Modified = true;
    }
}

void TCameraCycler::SelectServer(int row, int server)
{
    if (row >= 0 && row < static_cast<int>(Rows.size()) && Rows[static_cast<std::size_t>(row)].Server != server) {
        Rows[static_cast<std::size_t>(row)].Server = server;
        Modified = true;
    }
}

TLeave TCameraCycler::LeaveInterval(const std::string &now)
{
    const std::string text = Trimmed(now);
    // Text equal to what the box held on entry is handed back untouched, without setting Modified.
    if (text == Remembered)
        return {now};
    const int n = StrToIntOrMinusOne(text);
    // Input that gives a negative number is replaced by the remembered text, and Interval keeps
    // its value.
    if (n < 0)
        return {Remembered, true, false};
    Interval = IntervalRange.Clamp(n);
    Modified = true;
    // The arrows commit without a new entry into the box. Were "180" still remembered after a step
    // to 181, a step back to 180 would look unchanged and Interval would stay at 181.
    Remembered.clear();
    return {std::to_string(Interval), false, true};
}

void TCameraCycler::Fill(const TUserProfile &profile)
{
    LoadList(profile.CamCyclerList);
    Interval = IntervalRange.Clamp(profile.CamCyclerInterval);
    // Cleared last, so that only what the user does from here on counts.
    Modified = false;
}

// One flag covers the list and the interval, so a change of the interval alone writes the list
// anew as well. Without a change the profile is not touched.
bool TCameraCycler::Store(TUserProfile &profile) const
{
    if (!Modified)
        return false;
    SaveList(profile.CamCyclerList);
    profile.CamCyclerInterval = Interval >= IntervalRange.Low ? IntervalRange.Clamp(Interval) : IntervalRange.Low;
    return true;
}

} // namespace cam
