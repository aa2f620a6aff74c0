// The movie tool bar without its widgets: showing it (the other capture functions step aside while a camera is
// connected), recording into the gallery folder, stopping, and playing the last recording back with the player.
// The window it sits in answers through hooks.
#pragma once

#include "camera/capture/CapturePipeline.h"
#include "camera/gallery/MoviePlayer.h"

#include <functional>
#include <string>

namespace cam {

struct TMovieBarHooks {
    // Enables or disables the window's other capture functions (capture and upload, grab, page wizard, upload
    // and security toggles, their tool bar buttons and settings menu items).
    std::function<void(bool enabled)> EnableOtherFunctions;
    // Switches FTP upload and security mode off when they are on.
    std::function<void()> SwitchOffUploadAndSecurity;
    // The stage's colour: black while the bar is shown.
    std::function<void(bool black)> StageBlack;
    // The player on the stage shown (centred on the logo panel) or hidden.
    std::function<void(bool show)> ShowMoviePlayer;
    // The actions' enabled states or the file name changed.
    std::function<void()> Changed;
};

class TMovieBar {
public:
    explicit TMovieBar(TCapturePipeline &pipeline);
    ~TMovieBar();
    TMovieBar(const TMovieBar &) = delete;
    TMovieBar &operator=(const TMovieBar &) = delete;

    // The Make Movie and AVI tool bar commands.
    void ToggleBar();
    void Record();
    void Stop();
    void Play();
    // The idle update of Record and Stop.
    void UpdateActions();
    // Leaving the file name edit: an invalid name is refused with the error box and becomes "webcam.avi".
    // False when it was replaced.
    bool FileNameExit();

    // Name not empty and a camera connected.
    static bool CanRecordMovie(const std::string &name);

    bool BarVisible = false;
    std::string FileName;
    // 1 while the player owns the Stop button, 0 while a recording does.
    int StopTag = 0;
    bool RecordEnabled = false, StopEnabled = false, PlayEnabled = false;
    bool PlayerVisible = false;
    TMoviePlayer Player;
    TMovieBarHooks Hooks;

private:
    void ShowPlayer(bool show);
    void RecordingEnded();
    void Changed();
    TCapturePipeline &pipe_;
};

} // namespace cam
