// Feeds arbitrary bytes to the movie reader as an AVI file: it either refuses them with TAviError or gives a
// movie whose every frame is either a picture or a TAviError, never a crash or an endless read.
#include "camera/capture/AviMovie.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    std::unique_ptr<cam::TAviReader> reader;
    try {
        reader = cam::TAviReader::FromBytes(bytes);
    } catch (const cam::TAviError &) {
        return 0;
    }
    if (reader->Width() <= 0 || reader->Height() <= 0 || reader->FrameCount() < 0 ||
        reader->MicroSecondsPerFrame() == 0)
        std::abort();
    // A handful of frames: each one is whole inside the input.
    for (int i = 0; i < reader->FrameCount() && i < 4; ++i) {
        try {
            if (reader->FrameJpeg(i).size() > size)
                std::abort();
            const QImage frame = reader->Frame(i);
            if (frame.isNull())
                std::abort();
        } catch (const cam::TAviError &) {
        }
    }
    return 0;
}
