// The camera's movie files: a Motion-JPEG AVI (one video stream of JPEG frames, "00dc" chunks and an "idx1"
// index) written frame by frame, and read back for playback from a file or from bytes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class QIODevice;

namespace cam {

class TAviError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes Path from scratch: the headers first (their counts filled in by Close), then each frame as it comes.
// A writer destroyed without Close still closes the file, so a recording cut short stays a readable movie.
class TAviWriter {
public:
    // Throws TAviError when the file cannot be created or the size or rate is not positive.
    TAviWriter(const std::string &path, int width, int height, int framesPerSecond);
    ~TAviWriter();
    TAviWriter(const TAviWriter &) = delete;
    TAviWriter &operator=(const TAviWriter &) = delete;

    // One JPEG frame. Throws TAviError when it cannot be written.
    void AddFrame(const std::string &jpeg);
    // Writes the index and the final counts and sizes; later calls do nothing. Throws TAviError on a write error.
    void Close();

    int FrameCount() const { return static_cast<int>(index_.size()); }
    // The size the file has once closed, so far.
    std::uint64_t ClosedSize() const;
    // The size it would have with one more frame of Bytes.
    std::uint64_t ClosedSizeWith(std::size_t bytes) const;
    const std::string &Path() const { return path_; }

private:
    struct Entry {
        std::uint32_t Offset, Size;
    };
    void Write(const QByteArray &bytes);
    void Patch(qint64 at, std::uint32_t value);
    QFile file_;
    std::string path_;
    int rate_;
    qint64 moviStart_ = 0;
    std::uint32_t largest_ = 0;
    std::vector<Entry> index_;
    bool closed_ = false;
};

// The movie's video stream: its size, its pace and where each frame lies. Frames are read on demand.
class TAviReader {
public:
    // Parses the file (kept open for the frames) or the bytes. Throws TAviError for anything that is not a
    // readable Motion-JPEG AVI: bad chunk sizes, no video stream, frames outside the file.
    static std::unique_ptr<TAviReader> Open(const std::string &path);
    static std::unique_ptr<TAviReader> FromBytes(const QByteArray &bytes);
    ~TAviReader();

    int Width() const { return width_; }
    int Height() const { return height_; }
    int FrameCount() const { return static_cast<int>(frames_.size()); }
    // The time a frame stays on screen, in microseconds (from the stream's rate, else the main header).
    std::uint32_t MicroSecondsPerFrame() const { return usPerFrame_; }
    double FramesPerSecond() const { return usPerFrame_ ? 1e6 / usPerFrame_ : 0.0; }
    // Frame I (0-based): its JPEG bytes, and the picture. Throw TAviError for an index out of range or a frame
    // that cannot be read or decoded.
    std::string FrameJpeg(int i) const;
    QImage Frame(int i) const;

private:
    TAviReader() = default;
    void Parse();
    struct Frame {
        qint64 Offset;
        std::uint32_t Size;
    };
    std::unique_ptr<QIODevice> device_;
    QByteArray bytes_;
    int width_ = 0, height_ = 0;
    std::uint32_t usPerFrame_ = 0;
    std::vector<struct Frame> frames_;
};

} // namespace cam
