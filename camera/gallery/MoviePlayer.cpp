/*
 * Plays a movie with a timer that merely prompts, while an elapsed clock decides which frame is
 * due. Starting opens the reader on demand, fixes the frame range and shows the first frame; ticks
 * then show later frames until the range is passed. The running timer is itself the playing state.
 */
#include "camera/gallery/MoviePlayer.h"

#include "camera/profiles/uEventsList.h"

#include <algorithm>

namespace cam {

TMoviePlayer::TMoviePlayer()
{
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

void TMoviePlayer::SetFileName(const std::string &fileName)
{
    if (fileName == fileName_)
        return;
    // Stopped while the old reader still exists, because Tick dereferences it.
    if (Active())
        SetActive(false);
    reader_.reset();
    fileName_ = fileName;
    position_ = 0;
}

bool TMoviePlayer::Open()
{
    if (reader_)
        return true;
    if (fileName_.empty())
        return false;
    try {
        reader_ = TAviReader::Open(fileName_);
        return true;
    } catch (const TAviError &e) {
        AddToEventsList({"Camera Error:" + std::string(e.what())});
        return false;
    }
}

int TMoviePlayer::FrameCount()
{
    return Open() ? reader_->FrameCount() : 0;
}

void TMoviePlayer::SetActive(bool active)
{
    if (!active) {
        if (!Active())
            return;
        // Stopped before OnStop, so the handler already sees Active() false and a nested stop
        // raises no second event.
        timer_.stop();
        if (OnStop)
            OnStop();
        return;
    }
    if (Active() || !Open() || reader_->FrameCount() == 0)
        return;
    const int count = reader_->FrameCount();
    last_ = StopFrame <= 0 || StopFrame > count ? count : StopFrame;
    // The empty-movie check keeps last_ at least 1, as clamp needs; start 7 with stop 4 plays just
    // frame 4.
    first_ = std::clamp(StartFrame, 1, last_);
    clock_.start();
    timer_.start(std::max<int>(1, static_cast<int>(reader_->MicroSecondsPerFrame() / 1000)));
    // Follows the timer start so that a failed first decode can still stop playback and raise
    // OnStop.
    Show(first_);
}

void TMoviePlayer::Tick()
{
    // The clock decides the frame: a slow decode skips frames rather than slowing the movie down.
    const qint64 elapsedUs = clock_.nsecsElapsed() / 1000;
    // At 40000 us per frame, 100 ms gives step 2: from frame 3, frame 5 is due.
    const qint64 step = elapsedUs / std::max<std::uint32_t>(1, reader_->MicroSecondsPerFrame());
    const qint64 frame = first_ + step;
    if (frame > last_) {
        // A late tick can jump past the end, so the last frame is still shown.
        if (position_ < last_)
            Show(last_);
        SetActive(false);
        return;
    }
    if (frame != position_)
        Show(static_cast<int>(frame));
}

void TMoviePlayer::Show(int frame)
{
    position_ = frame;
    QImage picture;
    try {
        picture = reader_->Frame(frame - 1);
    } catch (const TAviError &e) {
        AddToEventsList({"Camera Error:" + std::string(e.what())});
        SetActive(false);
        return;
    }
    if (OnFrame)
        OnFrame(picture);
}

} // namespace cam
