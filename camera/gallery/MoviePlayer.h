// Plays a recorded movie on the stage: frames of the AVI reader shown at the movie's pace by a timer, between a
// start and a stop frame, with an event when it stops.
#pragma once

#include "camera/capture/AviMovie.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

namespace cam {

class TMoviePlayer {
public:
    TMoviePlayer();

    // The movie; a change closes the one open.
    void SetFileName(const std::string &fileName);
    const std::string &FileName() const { return fileName_; }
    // The movie's frames; 0 when it cannot be read (the reason goes to the events list).
    int FrameCount();
    // 1-based, both included; a stop frame of 0 or past the end means the last frame.
    int StartFrame = 1;
    int StopFrame = 0;

    bool Active() const { return timer_.isActive(); }
    // True starts playing from StartFrame (a movie that cannot be read does not start: "Camera Error:" line);
    // False stops. Either way a stop raises OnStop once.
    void SetActive(bool active);
    // The frame on show (1-based), 0 before the first.
    int Position() const { return position_; }

    std::function<void(const QImage &frame)> OnFrame;
    std::function<void()> OnStop;

private:
    bool Open();
    void Tick();
    void Show(int frame);
    std::string fileName_;
    std::unique_ptr<TAviReader> reader_;
    QTimer timer_;
    QElapsedTimer clock_;
    int first_ = 1, last_ = 0, position_ = 0;
};

} // namespace cam
