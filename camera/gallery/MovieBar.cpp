#include "camera/gallery/MovieBar.h"

#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/FormUtils.h"
#include "platform/HookSlots.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>

namespace cam {

namespace {

QString Q(const std::string &s)
{
    return QString::fromStdString(s);
}

std::string FileNamePart(const std::string &path)
{
    return QFileInfo(Q(path)).fileName().toStdString();
}

// Name with its extension (after the last ".") made ".avi"; a name without one gets ".avi" added.
std::string WithAviExtension(const std::string &name)
{
    const auto dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ".avi";
}

std::string Trimmed(const std::string &s)
{
    const auto end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

} // namespace

TMovieBar::TMovieBar(TCapturePipeline &pipeline) : pipe_(pipeline)
{
    Player.OnStop = [this] {
        PlayEnabled = !Player.Active();
        UpdateActions();
    };
}

TMovieBar::~TMovieBar()
{
    // The device outlives the bar: its recorder must not call back into it.
    if (CaptureHooks().Device)
        Capture().Recorder().OnStopped = nullptr;
}

bool TMovieBar::CanRecordMovie(const std::string &name)
{
    return !name.empty() && IsCameraConnected();
}

void TMovieBar::Changed()
{
    plat::CallSlot("TMovieBarHooks::Changed", Hooks.Changed);
}

void TMovieBar::ShowPlayer(bool show)
{
    PlayerVisible = show;
    plat::CallSlot("TMovieBarHooks::ShowMoviePlayer", Hooks.ShowMoviePlayer, show);
}

void TMovieBar::ToggleBar()
{
    BarVisible = !BarVisible;
    bool connected = IsCameraConnected();
    if (BarVisible) {
        plat::CallSlot("TMovieBarHooks::StageBlack", Hooks.StageBlack, true);
        if (!connected)
            connected = ConnectDefaultCamera();
        // Upload and security are switched off first, then kept off while the bar holds the camera.
        plat::CallSlot("TMovieBarHooks::SwitchOffUploadAndSecurity", Hooks.SwitchOffUploadAndSecurity);
        plat::CallSlot("TMovieBarHooks::EnableOtherFunctions", Hooks.EnableOtherFunctions, !connected);
        if (FileName.empty())
            FileName = FileNamePart(pipe_.Profile.StreamFile.empty() ? "webcam.avi" : pipe_.Profile.StreamFile);
    } else {
        plat::CallSlot("TMovieBarHooks::StageBlack", Hooks.StageBlack, false);
        plat::CallSlot("TMovieBarHooks::EnableOtherFunctions", Hooks.EnableOtherFunctions, true);
        Player.SetFileName("");
    }
    ShowPlayer(false);
    plat::CallSlot("TCaptureHooks::ShowStageLogo", CaptureHooks().ShowStageLogo, !connected);
    UpdateActions();
    Changed();
}

void TMovieBar::Record()
{
    if (StopTag == 1) {
        // The player gives the stage back before the camera records.
        Player.SetActive(false);
        ShowPlayer(false);
        plat::CallSlot("TCaptureHooks::ShowStageLogo", CaptureHooks().ShowStageLogo, false);
        Player.SetFileName("");
        StopEnabled = false;
    }
    StopTag = 0;

    TUserProfile &profile = pipe_.Profile;
    std::string folder = profile.GrabFolder;
    const std::string absolute =
        QDir::isRelativePath(Q(folder)) && !folder.empty() ? pipe_.ProgramFolderPath + folder : folder;
    const std::string standard = pipe_.ProgramFolderPath + "Grabs";
    // The program's own folder is simply made when missing (a fresh install has none yet); only a folder the user
    // chose that has gone is asked for again.
    const bool isStandard = folder.empty() || folder == "Grabs" || absolute == standard;
    if (isStandard && !QFileInfo(Q(absolute)).isDir() && QDir().mkpath(Q(standard))) {
        profile.GrabFolder = "Grabs";
        folder = standard;
    } else if (folder.empty() || !QFileInfo(Q(absolute)).isDir()) {
        folder = standard;
        // The default folder is made when missing: a folder chooser opened on a folder that is not there offers
        // nothing to choose.
        QDir().mkpath(Q(folder));
        if (!pipe_.BrowseForFolder(folder, "Select a folder for the movie")) {
            profile.GrabFolder = "Grabs";
            Changed();
            return;
        }
        profile.GrabFolder = MakeProgramRelative(folder, pipe_.ProgramFolderPath);
    } else {
        folder = absolute;
    }
    folder = Trimmed(folder);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string path = folder + WithAviExtension(FileName);
    if (QFileInfo::exists(Q(path))) {
        const int answer = plat::prompter().message({"", FileNamePart(path) + " already exists. Overwrite it?",
                                                     plat::MsgIcon::Question, plat::MsgButtons::YesNo});
        if (answer != plat::IdYes)
            return;
    }
    profile.StreamFile = FileNamePart(path);
    Capture().Properties.Yield = true;
    Capture().Recorder().OnStopped = [this] { RecordingEnded(); };
    const bool started = pipe_.CaptureAndDeliver(ctVideo);
    StopEnabled = started;
    RecordEnabled = !started;
    PlayEnabled = !started;
    Changed();
}

void TMovieBar::RecordingEnded()
{
    // The recording stopped by itself (size limit, full disk): the bar is as after Stop.
    if (StopTag != 0)
        return;
    StopEnabled = false;
    RecordEnabled = CanRecordMovie(FileName);
    PlayEnabled = true;
    Changed();
}

void TMovieBar::Stop()
{
    if (StopTag == 1) {
        Player.SetActive(false);
        return;
    }
    RunCaptureCommand(ccEndCapture, -1);
    StopEnabled = false;
    RecordEnabled = true;
    PlayEnabled = true;
    Changed();
}

void TMovieBar::Play()
{
    const std::string file = Capture().Properties.StreamFile;
    if (file.empty() || !QFileInfo(Q(file)).isFile()) {
        plat::prompter().message({"", FileNamePart(file) + " has either moved or has been deleted.",
                                  plat::MsgIcon::Information, plat::MsgButtons::Ok});
        return;
    }
    StopTag = 1;
    if (!QFileInfo(Q(Player.FileName())).isFile())
        Player.SetFileName(file);
    if (!PlayerVisible) {
        plat::CallSlot("TCaptureHooks::ShowStageLogo", CaptureHooks().ShowStageLogo, true);
        ShowPlayer(true);
    }
    Player.StartFrame = 1;
    Player.StopFrame = Player.FrameCount();
    Player.SetActive(true);
    PlayEnabled = !Player.Active();
    UpdateActions();
}

void TMovieBar::UpdateActions()
{
    RecordEnabled = CanRecordMovie(FileName);
    if (StopTag == 1)
        StopEnabled = Player.Active();
    Changed();
}

bool TMovieBar::FileNameExit()
{
    if (IsValidFileName(FileName))
        return true;
    plat::prompter().message({"", kInvalidFileNameMessage, plat::MsgIcon::Error, plat::MsgButtons::Ok});
    FileName = WithAviExtension("webcam.jpg");
    Changed();
    return false;
}

} // namespace cam
