/*
 * Turns JPEG frames into an AVI movie on disk and finds them again in one. The writing side lays
 * down a header of fixed length with zeros for what it cannot know yet, appends frames while it
 * keeps their places in memory, and goes back to the zeros when it closes. Those zeros are reached
 * by fixed offsets, so a change to the header layout must change the offsets in Close too. The
 * reading side walks the chunks once on opening and keeps just the place and length of each frame.
 * Pictures are read and decoded later, so the device must stay open as long as the reader.
 */
#include "camera/capture/AviMovie.h"

#include "platform/JpegWriter.h"

#include <QBuffer>
#include <QFile>
#include <algorithm>
#include <cstring>

namespace cam {

namespace {

constexpr std::uint32_t kHasIndex = 0x10;   // main header: the file has an idx1 index
constexpr std::uint32_t kKeyFrame = 0x10;   // index entry: every JPEG frame stands alone
constexpr int kMaxSide = 16384;             // larger frames are taken for damage, not for a movie
constexpr qint64 kMaxHeaderBytes = 1 << 20; // the header list is small; a huge one is damage

void PutU32(QByteArray &out, std::uint32_t v)
{
    // AVI numbers are little-endian whatever the machine: 0x12345678 goes out as 78 56 34 12.
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
    out.append(b, 4);
}
void PutU16(QByteArray &out, std::uint16_t v)
{
    const char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    out.append(b, 2);
}
void PutTag(QByteArray &out, const char *tag)
{
    out.append(tag, 4);
}

std::uint32_t U32(const char *p)
{
    // Read as unsigned: where char is signed, a byte of 0x80 or more would otherwise spread its
    // sign into the higher bytes.
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[3]) << 24;
}
// Does no range check; the caller must know that four bytes lie at that place. TagAt has the same
// rule.
std::uint32_t U32At(const QByteArray &b, qint64 at)
{
    return U32(b.constData() + at);
}
bool TagAt(const QByteArray &b, qint64 at, const char *tag)
{
    return std::memcmp(b.constData() + at, tag, 4) == 0;
}

// A chunk header with its length; a LIST carries its list type as the first four data bytes.
QByteArray Chunk(const char *tag, const QByteArray &data)
{
    QByteArray out;
    PutTag(out, tag);
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    // The length leaves out the padding byte, which keeps the next chunk on an even offset. Five
    // data bytes give a length of 5 and a chunk of 8 + 5 + 1 = 14 bytes.
    out += data;
    if (data.size() & 1)
        out.append('\0');
    return out;
}
QByteArray List(const char *type, const QByteArray &content)
{
    QByteArray data;
    PutTag(data, type);
    return Chunk("LIST", data + content);
}

} // namespace

// ---- writer ----

TAviWriter::TAviWriter(const std::string &path, int width, int height, int framesPerSecond)
    : file_(QString::fromStdString(path)), path_(path), rate_(framesPerSecond)
{
    // Checked before the file is opened, since opening truncates a movie already there. The limit
    // also keeps the later sums in range: 16384 * 16384 * 3 is 805306368, which fits an int, and
    // each side fits the 16-bit fields of the stream header.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || framesPerSecond <= 0)
        throw TAviError("A movie needs a frame size and a frame rate above 0");
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw TAviError("Cannot create the movie file " + path + ": " + file_.errorString().toStdString());

    // The counts and sizes left 0 here are filled in by Close.
    QByteArray avih;
    // Rounded down, so 30 frames per second become 33333 microseconds. The exact pace is in the
    // stream header as rate over scale, here 30 over 1, which the reader prefers.
    PutU32(avih, static_cast<std::uint32_t>(1000000 / framesPerSecond));
    PutU32(avih, 0); // bytes per second
    PutU32(avih, 0); // padding granularity
    PutU32(avih, kHasIndex);
    PutU32(avih, 0); // frames
    PutU32(avih, 0); // initial frames
    PutU32(avih, 1); // streams
    PutU32(avih, 0); // suggested buffer size
    PutU32(avih, static_cast<std::uint32_t>(width));
    PutU32(avih, static_cast<std::uint32_t>(height));
    for (int i = 0; i < 4; ++i)
        PutU32(avih, 0);

    QByteArray strh;
    PutTag(strh, "vids");
    PutTag(strh, "MJPG");
    PutU32(strh, 0); // flags
    PutU16(strh, 0); // priority
    PutU16(strh, 0); // language
    PutU32(strh, 0); // initial frames
    PutU32(strh, 1); // scale
    PutU32(strh, static_cast<std::uint32_t>(framesPerSecond));
    PutU32(strh, 0);           // start
    PutU32(strh, 0);           // length in frames
    PutU32(strh, 0);           // suggested buffer size
    PutU32(strh, 0xFFFFFFFFu); // quality: the default
    PutU32(strh, 0);           // sample size: frames vary
    PutU16(strh, 0);
    PutU16(strh, 0);
    PutU16(strh, static_cast<std::uint16_t>(width));
    PutU16(strh, static_cast<std::uint16_t>(height));

    QByteArray strf; // the bitmap info header of the frames
    PutU32(strf, 40);
    PutU32(strf, static_cast<std::uint32_t>(width));
    PutU32(strf, static_cast<std::uint32_t>(height));
    PutU16(strf, 1);
    PutU16(strf, 24);
    PutTag(strf, "MJPG");
    PutU32(strf, static_cast<std::uint32_t>(width * height * 3));
    for (int i = 0; i < 4; ++i)
        PutU32(strf, 0);

    // The nesting fixes where Close patches: the avih data starts at byte 32 and the strh data at
    // byte 108. Another chunk or field before them would move both.
    const QByteArray hdrl = List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf)));
    QByteArray head;
    PutTag(head, "RIFF");
    PutU32(head, 0);
    PutTag(head, "AVI ");
    head += hdrl;
    PutTag(head, "LIST");
    PutU32(head, 0);
    // The place of the "movi" tag, 220 with this header. Index offsets count from here, and the
    // list's length field lies in the four bytes before it.
    moviStart_ = head.size();
    PutTag(head, "movi");
    Write(head);
}

TAviWriter::~TAviWriter()
{
    // An exception that left a destructor would end the program.
    try {
        Close();
    } catch (const TAviError &) {
        // The file stays as far as it got; the caller that cared has called Close itself.
    }
}

void TAviWriter::Write(const QByteArray &bytes)
{
    // A short write counts as a failure too, as on a full disk.
    if (file_.write(bytes) != bytes.size())
        throw TAviError("Cannot write the movie file " + path_ + ": " + file_.errorString().toStdString());
}

// Overwrites four bytes and leaves the position behind them, so it may run only after everything
// has been appended.
void TAviWriter::Patch(qint64 at, std::uint32_t value)
{
    QByteArray b;
    PutU32(b, value);
    if (!file_.seek(at))
        throw TAviError("Cannot write the movie file " + path_);
    Write(b);
}

void TAviWriter::AddFrame(const std::string &jpeg)
{
    if (closed_)
        throw TAviError("The movie file " + path_ + " is already closed");
    // Keeps the frame with its header and padding within a signed 32-bit length.
    if (jpeg.size() >= 0x7FFFFFF0u)
        throw TAviError("A movie frame is too large");
    // Taken before the write, because the index needs the start of the chunk header, not of the
    // JPEG data. The first frame starts at byte 224 and gets offset 224 - 220 = 4.
    const qint64 at = file_.pos();
    Write(Chunk("00dc", QByteArray(jpeg.data(), static_cast<qsizetype>(jpeg.size()))));
    const auto size = static_cast<std::uint32_t>(jpeg.size());
    // Reached only if the write went through, so a frame that failed is not indexed.
    index_.push_back({static_cast<std::uint32_t>(at - moviStart_), size});
    largest_ = std::max(largest_, size);
}

std::uint64_t TAviWriter::ClosedSize() const
{
    // Counts on the position standing at the end of the frames. Still to come are the index header
    // of 8 bytes and 16 bytes for each frame: an empty movie closes at 224 + 8 = 232 bytes.
    return static_cast<std::uint64_t>(file_.pos()) + 8 + 16 * index_.size();
}

std::uint64_t TAviWriter::ClosedSizeWith(std::size_t bytes) const
{
    // A further frame costs its chunk and its index entry: 5 bytes of JPEG add 8 + 5 + 1 + 16 =
    // 30.
    return ClosedSize() + 8 + bytes + (bytes & 1) + 16;
}

void TAviWriter::Close()
{
    if (closed_)
        return;
    // Set before the writing starts, so when Close throws, the destructor does not try a second
    // time.
    closed_ = true;
    // The frames list ends where the index begins, so this is taken before the index is written.
    const qint64 moviEnd = file_.pos();
    QByteArray idx1;
    for (const Entry &e : index_) {
        PutTag(idx1, "00dc");
        PutU32(idx1, kKeyFrame);
        PutU32(idx1, e.Offset);
        PutU32(idx1, e.Size);
    }
    Write(Chunk("idx1", idx1));
    const qint64 end = file_.pos();
    const auto frames = static_cast<std::uint32_t>(index_.size());
    std::uint64_t total = 0;
    for (const Entry &e : index_)
        total += e.Size;
    // The average data rate: 10 frames of 50000 bytes together at 25 per second give 125000. A
    // movie without frames gets 0 instead of a division by zero.
    const std::uint64_t perSecond = frames ? total * static_cast<std::uint64_t>(rate_) / frames : 0;

    // The RIFF length leaves out its own tag and length field, hence 8 less than the file size.
    Patch(4, static_cast<std::uint32_t>(end - 8));
    Patch(32 + 4, static_cast<std::uint32_t>(std::min<std::uint64_t>(perSecond, 0xFFFFFFFFu)));
    Patch(32 + 16, frames);
    // A reader's buffer has to hold the chunk header as well as the largest frame.
    Patch(32 + 28, largest_ + 8);
    Patch(108 + 32, frames);       // stream length
    Patch(108 + 36, largest_ + 8); // stream's suggested buffer size
    // The list's length includes the "movi" tag: with one frame of 5 bytes it is 238 - 220 = 18.
    Patch(moviStart_ - 4, static_cast<std::uint32_t>(moviEnd - moviStart_));
    file_.close();
    // Writes are buffered, so a full disk may show only when close flushes them.
    if (file_.error() != QFileDevice::NoError)
        throw TAviError("Cannot write the movie file " + path_ + ": " + file_.errorString().toStdString());
}

// ---- reader ----

TAviReader::~TAviReader() = default;

std::unique_ptr<TAviReader> TAviReader::Open(const std::string &path)
{
    auto file = std::make_unique<QFile>(QString::fromStdString(path));
    if (!file->open(QIODevice::ReadOnly))
        throw TAviError("Cannot open the movie " + path + ": " + file->errorString().toStdString());
    std::unique_ptr<TAviReader> reader(new TAviReader);
    reader->device_ = std::move(file);
    reader->Parse();
    return reader;
}

std::unique_ptr<TAviReader> TAviReader::FromBytes(const QByteArray &bytes)
{
    std::unique_ptr<TAviReader> reader(new TAviReader);
    // The buffer works on the reader's own bytes_, not on the argument, so it must be set before
    // the buffer opens and stay unchanged while frames are read.
    reader->bytes_ = bytes;
    auto buffer = std::make_unique<QBuffer>(&reader->bytes_);
    buffer->open(QIODevice::ReadOnly);
    reader->device_ = std::move(buffer);
    reader->Parse();
    return reader;
}

namespace {

QByteArray ReadAt(QIODevice &device, qint64 at, qint64 count)
{
    // The range is checked before the read, so a damaged length cannot ask for a block larger than
    // the movie.
    if (at < 0 || count < 0 || at + count > device.size() || !device.seek(at))
        throw TAviError("The movie is cut short");
    QByteArray out = device.read(count);
    if (out.size() != count)
        throw TAviError("The movie is cut short");
    return out;
}

struct VideoStream {
    bool Found = false;
    int Number = 0;
    std::uint32_t Scale = 0, Rate = 0;
    std::int32_t Width = 0, Height = 0;
    bool Mjpeg = false;
};

// Walks the chunks of B between Begin and End, calling Visit(tag, data offset, length) for each.
template <class Visit> void Walk(const QByteArray &b, qint64 begin, qint64 end, Visit visit)
{
    // Fewer than 8 bytes left at the end cannot hold a chunk header and are ignored.
    qint64 pos = begin;
    while (pos + 8 <= end) {
        const qint64 len = U32At(b, pos + 4);
        if (pos + 8 + len > end)
            throw TAviError("A header chunk of the movie runs past its end");
        visit(pos, pos + 8, len);
        pos += 8 + len + (len & 1);
    }
}

} // namespace

void TAviReader::Parse()
{
    QIODevice &dev = *device_;
    const qint64 size = dev.size();
    if (size < 12)
        throw TAviError("Not an AVI movie");
    const QByteArray riff = ReadAt(dev, 0, 12);
    if (!TagAt(riff, 0, "RIFF") || !TagAt(riff, 8, "AVI "))
        throw TAviError("Not an AVI movie");
    // A recording cut short may claim more than the file holds: read what is there.
    const qint64 end = std::min<qint64>(size, 8 + static_cast<qint64>(U32At(riff, 4)));

    std::uint32_t mainUs = 0, mainWidth = 0, mainHeight = 0;
    VideoStream video;
    qint64 moviTag = -1, moviEnd = -1;
    QByteArray idx1;
    bool haveIndex = false;
    int streams = 0;

    qint64 pos = 12;
    while (pos + 8 <= end) {
        const QByteArray head = ReadAt(dev, pos, 8);
        qint64 len = U32At(head, 4);
        const qint64 data = pos + 8;
        const bool list = TagAt(head, 0, "LIST");
        QByteArray type = list && data + 4 <= end ? ReadAt(dev, data, 4) : QByteArray();
        const bool movi = list && type == "movi";
        // Just the frames list may run past the end, as in a recording cut short; it is clipped to
        // what is there. Elsewhere a length too large is damage.
        if (data + len > end) {
            if (!movi)
                throw TAviError("A chunk of the movie runs past its end");
            len = end - data;
        }
        if (list && type == "hdrl") {
            if (len > kMaxHeaderBytes)
                throw TAviError("The movie's header is damaged");
            const QByteArray h = ReadAt(dev, data, len);
            // Starts at 4 to skip the "hdrl" type. The callbacks get the offset of the data, so a
            // chunk's tag lies 8 bytes before it.
            Walk(h, 4, len, [&](qint64, qint64 at, qint64 n) {
                if (TagAt(h, at - 8, "avih") && n >= 40) {
                    mainUs = U32At(h, at);
                    mainWidth = U32At(h, at + 32);
                    mainHeight = U32At(h, at + 36);
                } else if (TagAt(h, at - 8, "LIST") && n >= 4 && TagAt(h, at, "strl")) {
                    // Streams without video are counted too, since frame chunks are named by this
                    // number. With sound as stream 0, the video is stream 1 and its chunks are
                    // "01dc".
                    const int number = streams++;
                    VideoStream s;
                    s.Number = number;
                    Walk(h, at + 4, at + n, [&](qint64, qint64 c, qint64 m) {
                        // The length tests cover the last field read: the rate ends at byte 28
                        // here, and the format tag at byte 20 below.
                        if (TagAt(h, c - 8, "strh") && m >= 28 && TagAt(h, c, "vids")) {
                            s.Found = true;
                            s.Scale = U32At(h, c + 20);
                            s.Rate = U32At(h, c + 24);
                        } else if (TagAt(h, c - 8, "strf") && m >= 20) {
                            s.Width = static_cast<std::int32_t>(U32At(h, c + 4));
                            s.Height = static_cast<std::int32_t>(U32At(h, c + 8));
                            const QByteArray fourcc = h.mid(c + 16, 4).toUpper();
                            s.Mjpeg = fourcc == "MJPG";
                        }
                    });
                    // The first video stream is the one played; later ones are passed over.
                    if (s.Found && !video.Found)
                        video = s;
                }
            });
        } else if (movi) {
            moviTag = data;
            moviEnd = data + len;
        } else if (TagAt(head, 0, "idx1") && !haveIndex) {
            // An incomplete entry at the end is dropped: 40 bytes are read as 32, two entries.
            idx1 = ReadAt(dev, data, len - len % 16);
            haveIndex = true;
        }
        pos = data + len + (len & 1);
    }

    if (!video.Found)
        throw TAviError("The movie has no video stream");
    if (!video.Mjpeg)
        throw TAviError("The movie's video is not Motion-JPEG");
    // The stream's own size goes before the main header's. A main width too large for an int turns
    // negative on the usual platforms and is refused below.
    width_ = video.Width > 0 ? video.Width : static_cast<int>(mainWidth);
    // A negative height is a top-down picture; the smallest int has no positive of its own and is refused below.
    const std::int64_t height = video.Height < 0   ? -std::int64_t(video.Height)
                                : video.Height > 0 ? std::int64_t(video.Height)
                                                   : std::int64_t(mainHeight);
    if (width_ <= 0 || height <= 0 || width_ > kMaxSide || height > kMaxSide)
        throw TAviError("The movie's frame size is damaged");
    height_ = static_cast<int>(height);
    // A scale of 1001 and a rate of 30000 give 33366 microseconds. The product is taken in 64 bits
    // because it can exceed 32.
    if (video.Rate > 0 && video.Scale > 0)
        usPerFrame_ = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(std::uint64_t(video.Scale) * 1000000 / video.Rate, 0xFFFFFFFFu));
    else
        usPerFrame_ = mainUs;
    if (usPerFrame_ == 0)
        throw TAviError("The movie has no frame rate");
    if (moviTag < 0)
        throw TAviError("The movie has no frames list");

    // The stream's chunks are named by its number in two digits: "00dc" (compressed) or "00db".
    const char tens = static_cast<char>('0' + (video.Number / 10) % 10),
               ones = static_cast<char>('0' + video.Number % 10);
    const char dc[4] = {tens, ones, 'd', 'c'}, db[4] = {tens, ones, 'd', 'b'};
    auto isVideo = [&](const char *tag) { return std::memcmp(tag, dc, 4) == 0 || std::memcmp(tag, db, 4) == 0; };
    // Answers false instead of throwing when the place is outside the frames, so that the other
    // way of counting can still be tried.
    auto headerMatches = [&](qint64 at, const char *tag, std::uint32_t length) {
        if (at < moviTag || at + 8 > moviEnd)
            return false;
        const QByteArray h = ReadAt(dev, at, 8);
        return std::memcmp(h.constData(), tag, 4) == 0 && U32At(h, 4) == length;
    };

    if (haveIndex) {
        // Offsets count from the "movi" tag; some writers count from the file's start instead.
        for (qint64 i = 0; i + 16 <= idx1.size(); i += 16) {
            const char *e = idx1.constData() + i;
            if (!isVideo(e))
                continue;
            const std::uint32_t offset = U32(e + 8), length = U32(e + 12);
            // With the tag at 220, an entry of 4 leads to 224. A writer that counts from the
            // file's start stores 224, which first leads to 444; the header found there decides.
            qint64 at = moviTag + offset;
            if (!headerMatches(at, e, length)) {
                at = offset;
                if (!headerMatches(at, e, length))
                    throw TAviError("The movie's index points outside its frames");
            }
            // The match above covered just the 8 header bytes, not the data after them.
            if (at + 8 + length > moviEnd)
                throw TAviError("A frame of the movie runs past its end");
            // Empty chunks get no entry, so frame numbers count pictures and may run behind the
            // index.
            if (length > 0)
                frames_.push_back({at + 8, length});
        }
    } else {
        // No index (a recording cut short): take the frames in file order.
        qint64 at = moviTag + 4;
        while (at + 8 <= moviEnd) {
            // Twelve bytes show a list's type as well; near the end, 8 are enough for a plain
            // chunk.
            const QByteArray h = ReadAt(dev, at, 12 <= moviEnd - at ? 12 : 8);
            const std::uint32_t length = U32At(h, 4);
            if (TagAt(h, 0, "LIST") && h.size() == 12) {
                at += 12; // frames grouped in "rec " lists: step inside
                continue;
            }
            if (at + 8 + length > moviEnd)
                break; // the last frame was cut off
            if (isVideo(h.constData()) && length > 0)
                frames_.push_back({at + 8, length});
            // Chunks of other streams are stepped over in the same way, padding included.
            at += 8 + length + (length & 1);
        }
    }
}

std::string TAviReader::FrameJpeg(int i) const
{
    if (i < 0 || i >= FrameCount())
        throw TAviError("The movie has no frame " + std::to_string(i + 1));
    const auto &f = frames_[static_cast<std::size_t>(i)];
    // Moves the position of the shared device although the method is const, so calls on one reader
    // must not overlap between threads.
    const QByteArray b = ReadAt(*device_, f.Offset, f.Size);
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

QImage TAviReader::Frame(int i) const
{
    try {
        // A frame may not be much larger than the movie says, so damaged bytes cannot ask for huge pictures.
        const long long limit = std::min(4LL * width_ * height_, 64LL * 1024 * 1024);
        // For 640 x 480 the limit is 1228800; from about 4096 x 4096 on, the fixed cap of 67108864
        // holds. Errors from FrameJpeg pass through as they are, while decoding errors are given
        // the frame's number.
        return plat::DecodeJpeg(FrameJpeg(i), limit);
    } catch (const plat::JpegError &e) {
        throw TAviError("Frame " + std::to_string(i + 1) + " of the movie cannot be shown: " + e.what());
    }
}

} // namespace cam
