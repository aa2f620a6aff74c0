/*
 * Turns pictures pulled from FrameSource into a movie whose length follows the clock rather than
 * the number of timer ticks. Start opens the writer and the timer; each Tick works out the frames
 * due and hands them to AddFrame, which checks the limits before writing. A non-null writer_ is
 * what marks a recording as running, and both Stop and StopWith end in Close, which clears it.
 */
#include "camera/capture/MovieRecorder.h"

#include "camera/profiles/uEventsList.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace cam {

TMovieRecorder::TMovieRecorder()
{
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

TMovieRecorder::~TMovieRecorder()
{
    timer_.stop();
    // An exception leaving a destructor would end the program, so it is caught here. Going round
    // Close also means no event line.
    if (writer_) {
        try {
            writer_->Close();
        } catch (const TAviError &) {
            // Nothing more can be saved while going away.
        }
    }
}

void TMovieRecorder::Start(const std::string &path, QSize size, int framesPerSecond)
{
    Stop();
    // If this throws, the timer stays stopped and the previous path and frame count remain.
    writer_ = std::make_unique<TAviWriter>(path, size.width(), size.height(), framesPerSecond);
    path_ = path;
    size_ = size;
    rate_ = framesPerSecond;
    frames_ = 0;
    clock_.start();
    // 15 frames per second gives 66 ms; rates above 1000 would give 0, so 1 is the floor.
    timer_.start(std::max(1, 1000 / framesPerSecond));
}

void TMovieRecorder::Tick()
{
    if (!writer_ || !FrameSource)
        return;
    // The timer may fall behind a busy event loop: the frames due by the clock are all written (the newest
    // picture repeated), so the movie plays as long as it was recorded.
    const qint64 due = clock_.elapsed() * rate_ / 1000 + 1;
    // At 15 per second, 200 ms gives 200 * 15 / 1000 + 1 = 4 frames due; the + 1 makes the first
    // due at once.
    if (frames_ >= due)
        return;
    const QImage frame = FrameSource();
    while (writer_ && frames_ < due)
        if (!AddFrame(frame))
            return;
}

bool TMovieRecorder::AddFrame(const QImage &frame)
{
    if (!writer_)
        return false;
    std::string jpeg;
    try {
        const QImage scaled = frame.size() == size_ ? frame : frame.scaled(size_);
        jpeg = plat::EncodeJpeg(scaled, Jpeg);
    } catch (const plat::JpegError &e) {
        StopWith(std::string("Recording stopped: ") + e.what(), true);
        return false;
    }
    if (writer_->ClosedSizeWith(jpeg.size()) >= Limits.MaxFileBytes) {
        StopWith("Recording stopped: the movie reached the largest file size of " +
                     std::to_string(Limits.MaxFileBytes >> 20) + " MB",
                 false);
        return false;
    }
    // Qt reports -1 for an unusable volume; raising it to 0 stops the recording instead of
    // wrapping to a huge figure.
    const std::uint64_t free =
        FreeBytes ? FreeBytes(path_)
                  : static_cast<std::uint64_t>(std::max<qint64>(
                        0, QStorageInfo(QFileInfo(QString::fromStdString(path_)).absolutePath()).bytesAvailable()));
    if (free < Limits.MinFreeBytes + jpeg.size() + 24) {
        StopWith("Recording stopped: the disk is almost full", true);
        return false;
    }
    try {
        writer_->AddFrame(jpeg);
    } catch (const TAviError &e) {
        StopWith(std::string("Recording stopped: ") + e.what(), true);
        return false;
    }
    ++frames_;
    return true;
}

void TMovieRecorder::StopWith(const std::string &reason, bool failure)
{
    if (failure)
        ReportError("Camera Error:", reason);
    else
        AddToEventsList({"Camera Info:" + reason});
    // Closing first lets OnStopped find Recording() false and a finished file.
    Close();
    if (OnStopped)
        OnStopped();
}

void TMovieRecorder::Stop()
{
    // The frames due up to this moment still go in, so the movie lasts as long as the recording did.
    if (writer_)
        Tick();
    // Tick may already have ended the recording at a limit; Close then finds no writer and adds no
    // second line.
    Close();
}

void TMovieRecorder::Close()
{
    timer_.stop();
    if (!writer_)
        return;
    try {
        writer_->Close();
        AddToEventsList({"Camera Info:Movie saved to " + path_ + ": " + std::to_string(frames_) + " frames at " +
                         std::to_string(rate_) + " frames per second (video only, no sound is recorded)"});
    } catch (const TAviError &e) {
        ReportError("Camera Error:", std::string("The movie could not be finished: ") + e.what());
    }
    // Released after a failure too, so the destructor does not close it again.
    writer_.reset();
}

} // namespace cam
