// Records the camera's video into a Motion-JPEG AVI: frames taken at the frame rate, kept in step with the clock,
// and a clean stop before the file reaches its size limit or the disk runs low. Video only: no sound is taken.
#pragma once

#include "camera/capture/AviMovie.h"
#include "platform/JpegWriter.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace cam {

struct TRecordingLimits {
    // The closed file stays below this size (AVI sizes are 32-bit, and 1 GiB is what players expect of one file).
    std::uint64_t MaxFileBytes = std::uint64_t(1) << 30;
    // The recording stops while the disk still has this much free.
    std::uint64_t MinFreeBytes = std::uint64_t(64) << 20;
};

class TMovieRecorder {
public:
    TMovieRecorder();
    ~TMovieRecorder();

    // The frame to record at each tick (the device's newest).
    std::function<QImage()> FrameSource;
    // The free bytes of the disk that holds Path; unset: the file system's own figure.
    std::function<std::uint64_t(const std::string &path)> FreeBytes;
    // Raised after a recording has stopped by itself (size limit, full disk, a write failure).
    std::function<void()> OnStopped;
    TRecordingLimits Limits;
    plat::JpegOptions Jpeg;

    // Creates Path and starts taking frames every 1/FramesPerSecond s with the event loop. Throws TAviError when
    // the file cannot be created or the size or rate is not positive.
    void Start(const std::string &path, QSize size, int framesPerSecond);
    // Writes Frame as the next frame (scaled to the movie's size). False, with the recording stopped and its
    // "Camera Info:" line, when the frame would take the file past its limit or the disk below its reserve, or
    // cannot be written; False too when no recording runs.
    bool AddFrame(const QImage &frame);
    // Closes the file with its index and adds the closing line; nothing when no recording runs.
    void Stop();

    bool Recording() const { return writer_ != nullptr; }
    // The frames of the running or the last recording.
    int FrameCount() const { return frames_; }
    const std::string &Path() const { return path_; }

private:
    void Tick();
    // Ends the recording for Reason; a failure (not a limit reached) is said as an error in the status line too.
    void StopWith(const std::string &reason, bool failure);
    // Finishes the file and adds the closing line.
    void Close();
    std::unique_ptr<TAviWriter> writer_;
    QTimer timer_;
    QElapsedTimer clock_;
    QSize size_;
    int rate_ = 15;
    int frames_ = 0;
    std::string path_;
};

} // namespace cam
