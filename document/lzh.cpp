/*
 * Compresses and expands byte streams by replacing repeats with references into a ring buffer and
 * coding literals, lengths and distances in variable-length bits. Encode finds matches through
 * binary search trees over the ring, then passes symbols through an adaptive Huffman tree to a
 * BitWriter; Decode walks the same tree bit by bit and rebuilds the ring from its own output. Both
 * sides must begin with the same ring contents and tree and update the tree after each symbol, or
 * they fall out of step. Read and write failures travel as small exceptions that become Status
 * values at the end of a run.
 */
#include "lzh.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int N = 4096;                    // ring buffer
constexpr int F = 60;                      // look-ahead, longest match
constexpr int Threshold = 2;               // a match must be longer than this
constexpr int Nil = N;                     // no node of the search tree
constexpr int NChar = 256 - Threshold + F; // 314 symbols: literals and match lengths
constexpr int T = NChar * 2 - 1;           // nodes of the Huffman tree
constexpr int R = T - 1;                   // its root
constexpr unsigned MaxFreq = 0x8000;
constexpr std::size_t IoChunk = 32768;

// The static code of the upper six bits of a match position: how many codes each length from 3 to 8 bits has,
// assigned in canonical order, and the byte-indexed tables that decode it.
struct PositionCode {
    std::array<std::uint8_t, 64> len{};
    std::array<std::uint8_t, 64> code{}; // left-aligned in a byte
    std::array<std::uint8_t, 256> dcode{};
    std::array<std::uint8_t, 256> dlen{};

    // The counts fill the byte range exactly: 32 + 48 + 64 + 48 + 48 + 16 = 256 entries, so every
    // byte decodes to a symbol.
    constexpr PositionCode()
    {
        constexpr int counts[] = {1, 3, 8, 12, 24, 16}; // lengths 3 to 8
        unsigned next = 0;
        int symbol = 0;
        for (int l = 3; l <= 8; ++l) {
            for (int i = 0; i < counts[l - 3]; ++i, ++symbol, ++next) {
                len[symbol] = static_cast<std::uint8_t>(l);
                code[symbol] = static_cast<std::uint8_t>(next << (8 - l));
                for (unsigned b = 0; b < (1u << (8 - l)); ++b) {
                    dcode[code[symbol] + b] = static_cast<std::uint8_t>(symbol);
                    dlen[code[symbol] + b] = static_cast<std::uint8_t>(l);
                }
            }
            // The next length starts at twice the following code: the 3-bit code 000 leaves next =
            // 1, doubled to 0010, which left-aligned is 0x20.
            next <<= 1;
        }
    }
};
constexpr PositionCode Pos;
static_assert(Pos.code[1] == 0x20 && Pos.code[4] == 0x50 && Pos.code[12] == 0x90 && Pos.code[24] == 0xC0 &&
              Pos.code[48] == 0xF0 && Pos.code[63] == 0xFF);

struct ReadEnd {};
struct WriteShort {};

// Holds a reference to the call-back, which must outlive it. finish must end the stream, since up
// to seven bits and a partial buffer wait here until then.
class BitWriter {
public:
    explicit BitWriter(const TLZH::WriteFn &write) : write_(write) { buf_.reserve(IoChunk + 16); }

    // The low `n` bits of `bits` (n at most 32), most significant first.
    void put(std::uint64_t bits, int n)
    {
        acc_ = (acc_ << n) | (bits & ((std::uint64_t{1} << n) - 1));
        len_ += n;
        while (len_ >= 8) {
            len_ -= 8;
            buf_.push_back(static_cast<std::uint8_t>(acc_ >> len_));
        }
        acc_ &= (std::uint64_t{1} << len_) - 1;
        if (buf_.size() >= IoChunk)
            flush();
    }
    void finish()
    {
        if (len_ > 0)
            buf_.push_back(static_cast<std::uint8_t>(acc_ << (8 - len_)));
        len_ = 0;
        acc_ = 0;
        flush();
    }

private:
    void flush()
    {
        if (!buf_.empty() && write_(buf_.data(), buf_.size()) != buf_.size())
            throw WriteShort{};
        buf_.clear();
    }
    const TLZH::WriteFn &write_;
    std::vector<std::uint8_t> buf_;
    std::uint64_t acc_ = 0;
    int len_ = 0;
};

class ByteSource {
public:
    explicit ByteSource(const TLZH::ReadFn &read) : read_(read), buf_(IoChunk) {}
    // The next byte, or -1 at the end of the input.
    int get()
    {
        if (pos_ == end_ && !refill())
            return -1;
        return buf_[pos_++];
    }
    bool refill()
    {
        if (eof_)
            return false;
        pos_ = 0;
        end_ = read_(buf_.data(), buf_.size());
        // A count above the buffer size is taken as the end of the input, since indexing by it
        // would leave the buffer.
        if (end_ > buf_.size())
            end_ = 0;
        if (end_ == 0)
            eof_ = true;
        return end_ > 0;
    }
    std::size_t available() const { return end_ - pos_; }
    const std::uint8_t *data() const { return buf_.data() + pos_; }
    void skip(std::size_t n) { pos_ += n; }

private:
    const TLZH::ReadFn &read_;
    std::vector<std::uint8_t> buf_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
};

// Takes bits most significant first and never invents any: a bit wanted beyond the end of the input ends decoding.
class BitReader {
public:
    explicit BitReader(const TLZH::ReadFn &read) : src_(read) {}

    int bit()
    {
        if (len_ == 0)
            fill();
        --len_;
        return static_cast<int>((acc_ >> len_) & 1);
    }
    unsigned byte()
    {
        if (len_ < 8)
            fill();
        if (len_ >= 8) {
            len_ -= 8;
            return static_cast<unsigned>((acc_ >> len_) & 0xFF);
        }
        // Near the end the byte is gathered bit by bit, so that ReadEnd comes exactly at the first
        // missing bit.
        unsigned v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 1) | static_cast<unsigned>(bit());
        return v;
    }

private:
    void fill()
    {
        while (len_ <= 56) {
            if (src_.available() == 0 && !src_.refill())
                break;
            acc_ = (acc_ << 8) | src_.get();
            len_ += 8;
        }
        if (len_ == 0)
            throw ReadEnd{};
    }
    ByteSource src_;
    std::uint64_t acc_ = 0;
    int len_ = 0;
};

class ByteSink {
public:
    explicit ByteSink(const TLZH::WriteFn &write) : write_(write), buf_(IoChunk) {}
    void put(std::uint8_t c)
    {
        buf_[n_++] = c;
        if (n_ == buf_.size())
            flush();
    }
    void flush()
    {
        if (n_ && write_(buf_.data(), n_) != n_)
            throw WriteShort{};
        n_ = 0;
    }

private:
    const TLZH::WriteFn &write_;
    std::vector<std::uint8_t> buf_;
    std::size_t n_ = 0;
};

} // namespace

// text repeats its first F - 1 bytes after position N so that a comparison of F bytes needs no
// wrap. rson[N + 1 + b] is the root of the tree for strings starting with byte b, and dad[N] takes
// writes made through Nil. In the Huffman part, nodes stand in order of frequency, lowest first,
// with siblings side by side; a son value of T or more means the leaf of symbol son - T.
struct TLZH::Tables {
    std::uint8_t text[N + F - 1];
    int lson[N + 1];
    int rson[N + 257];
    int dad[N + 1];
    int matchPosition;
    int matchLength;

    unsigned freq[T + 1];
    int prnt[T + NChar];
    int son[T];

    void initTree()
    {
        for (int i = N + 1; i <= N + 256; ++i)
            rson[i] = Nil;
        // A dad of Nil marks a position as not in a tree; deleteNode relies on it.
        for (int i = 0; i < N; ++i)
            dad[i] = Nil;
    }

    // Enters the string at r into the search tree and finds the longest match for it; of equally long matches
    // the nearest wins.
    void insertNode(int r)
    {
        // A root has only a right child, so the first step must go right.
        int cmp = 1;
        const std::uint8_t *key = &text[r];
        int p = N + 1 + key[0];
        rson[r] = lson[r] = Nil;
        matchLength = 0;
        for (;;) {
            if (cmp >= 0) {
                if (rson[p] != Nil) {
                    p = rson[p];
                } else {
                    rson[p] = r;
                    dad[r] = p;
                    return;
                }
            } else {
                if (lson[p] != Nil) {
                    p = lson[p];
                } else {
                    lson[p] = r;
                    dad[r] = p;
                    return;
                }
            }
            int i = 1;
            for (; i < F; ++i)
                if ((cmp = key[i] - text[p + i]) != 0)
                    break;
            if (i > Threshold) {
                // Zero means the string starting one byte before r. With r = 10 and p = 4090 the
                // wrapped difference is 16 and the distance 15.
                const int distance = ((r - p) & (N - 1)) - 1;
                if (i > matchLength) {
                    matchPosition = distance;
                    if ((matchLength = i) >= F)
                        break;
                } else if (i == matchLength && distance < matchPosition) {
                    matchPosition = distance;
                }
            }
        }
        // A full-length match: the new node takes the old one's place.
        dad[r] = dad[p];
        lson[r] = lson[p];
        rson[r] = rson[p];
        dad[lson[p]] = r;
        dad[rson[p]] = r;
        if (rson[dad[p]] == p)
            rson[dad[p]] = r;
        else
            lson[dad[p]] = r;
        // Being out of the tree, p is skipped by deleteNode when its slot is overwritten later.
        dad[p] = Nil;
    }

    void deleteNode(int p)
    {
        if (dad[p] == Nil)
            return;
        int q;
        if (rson[p] == Nil) {
            q = lson[p];
        } else if (lson[p] == Nil) {
            q = rson[p];
        } else {
            // With two children, the largest node of the left subtree takes p's place, which keeps
            // the order.
            q = lson[p];
            if (rson[q] != Nil) {
                do {
                    q = rson[q];
                } while (rson[q] != Nil);
                rson[dad[q]] = lson[q];
                dad[lson[q]] = dad[q];
                lson[q] = lson[p];
                dad[lson[p]] = q;
            }
            rson[q] = rson[p];
            dad[rson[p]] = q;
        }
        dad[q] = dad[p];
        if (rson[dad[p]] == p)
            rson[dad[p]] = q;
        else
            lson[dad[p]] = q;
        dad[p] = Nil;
    }

    void startHuff()
    {
        for (int i = 0; i < NChar; ++i) {
            freq[i] = 1;
            son[i] = i + T;
            prnt[i + T] = i;
        }
        for (int i = 0, j = NChar; j <= R; i += 2, ++j) {
            freq[j] = freq[i] + freq[i + 1];
            son[j] = i;
            prnt[i] = prnt[i + 1] = j;
        }
        // A sentinel above any frequency, since the root stops at MaxFreq: the scan in update ends
        // here at the latest.
        freq[T] = 0xFFFF;
        // Node 0 is nobody's parent, so 0 ends the climb in update.
        prnt[R] = 0;
    }

    // Halves the frequencies (rounding up) and builds the tree again from its leaves.
    void reconst()
    {
        int j = 0;
        for (int i = 0; i < T; ++i) {
            if (son[i] >= T) {
                // Rounding up keeps each frequency at 1 or more (1 stays 1, 5 becomes 3), and
                // halving keeps the leaves in order.
                freq[j] = (freq[i] + 1) / 2;
                son[j] = son[i];
                ++j;
            }
        }
        for (int i = 0, j2 = NChar; j2 < T; i += 2, ++j2) {
            const unsigned f = freq[i] + freq[i + 1];
            freq[j2] = f;
            int k = j2 - 1;
            // Stops at i + 1 at the latest, as f is at least freq[i + 1]; so a parent always ends
            // up above its children.
            while (f < freq[k])
                --k;
            ++k;
            const auto moved = static_cast<std::size_t>(j2 - k);
            std::memmove(&freq[k + 1], &freq[k], moved * sizeof freq[0]);
            freq[k] = f;
            std::memmove(&son[k + 1], &son[k], moved * sizeof son[0]);
            son[k] = i;
        }
        for (int i = 0; i < T; ++i) {
            const int k = son[i];
            if (k >= T)
                prnt[k] = i;
            else
                prnt[k] = prnt[k + 1] = i;
        }
    }

    // Adds one to the leaf and to each node above it. A node that outgrows its neighbour trades
    // places with the last node of smaller frequency: in 3, 3, 3, 5 the first becomes 4 and moves
    // to third place, giving 3, 3, 4, 5.
    void update(int c)
    {
        if (freq[R] == MaxFreq)
            reconst();
        c = prnt[c + T];
        do {
            const unsigned k = ++freq[c];
            int l = c + 1;
            if (k > freq[l]) {
                while (k > freq[++l]) {
                }
                --l;
                freq[c] = freq[l];
                freq[l] = k;
                const int i = son[c];
                prnt[i] = l;
                if (i < T)
                    prnt[i + 1] = l;
                const int j = son[l];
                son[l] = i;
                prnt[j] = c;
                if (j < T)
                    prnt[j + 1] = c;
                son[c] = j;
                c = l;
            }
        } while ((c = prnt[c]) != 0);
    }

    void encodeChar(BitWriter &out, int c)
    {
        // From the leaf up to the root; the root's bit is sent first.
        std::uint64_t code = 0;
        int length = 0;
        int k = prnt[c + T];
        do {
            // Pairs begin at even nodes, so the lowest bit of the node number tells left (0) from
            // right (1), the bit decodeChar adds.
            code |= static_cast<std::uint64_t>(k & 1) << length;
            ++length;
        } while ((k = prnt[k]) != R);
        while (length > 32) {
            length -= 32;
            out.put(code >> length, 32);
        }
        out.put(code, length);
        update(c);
    }

    // For example, c = 100 has upper part 1, sent as the 4-bit code 0010, and lower part 36, sent
    // plainly as 100100.
    static void encodePosition(BitWriter &out, int c)
    {
        const int upper = c >> 6;
        out.put(Pos.code[upper] >> (8 - Pos.len[upper]), Pos.len[upper]);
        out.put(static_cast<unsigned>(c) & 0x3F, 6);
    }

    int decodeChar(BitReader &in)
    {
        int c = son[R];
        while (c < T) {
            c += in.bit();
            c = son[c];
        }
        c -= T;
        update(c);
        return c;
    }

    // A whole position takes 6 bits more than its prefix, and 8 are read at once, so dlen - 2
    // remain. For 0010 100100 the byte is 0x29: prefix 1 with 4 bits; two more bits give a low
    // part of 36 and the result 64 + 36 = 100.
    static int decodePosition(BitReader &in)
    {
        unsigned i = in.byte();
        const unsigned c = static_cast<unsigned>(Pos.dcode[i]) << 6;
        for (int j = Pos.dlen[i] - 2; j > 0; --j)
            i = (i << 1) + static_cast<unsigned>(in.bit());
        return static_cast<int>(c | (i & 0x3F));
    }
};

TLZH::TLZH() = default;
TLZH::~TLZH() = default;

void TLZH::TablesDeleter::operator()(Tables *t) const
{
    delete t;
}

TLZH::TablesPtr TLZH::AllocateTables()
{
    return TablesPtr(new Tables());
}

namespace {

// A null pointer and std::bad_alloc both become ElzhException, which goes to the caller and not
// into a Status.
template <class Ptr, class Alloc> Ptr tablesOrRaise(Alloc &&allocate)
{
    Ptr t;
    try {
        t = allocate();
    } catch (const std::bad_alloc &) {
    }
    if (!t)
        throw ElzhException("LZH : Cannot get memory for dictionary tables");
    return t;
}

} // namespace

TLZH::Status TLZH::Encode(const WriteFn &write, const ReadFn &read, std::int64_t &count)
{
    count = 0;
    t_ = tablesOrRaise<TablesPtr>([this] { return AllocateTables(); });
    Tables &t = *t_;
    Status status = Status::Ok;
    try {
        ByteSource in(read);
        BitWriter out(write);
        t.startHuff();
        t.initTree();
        int s = 0;
        int r = N - F;
        // Decode fills its ring in the same way, since early matches may refer to these blanks.
        std::memset(t.text, ' ', static_cast<std::size_t>(r));
        std::memset(t.text + r, 0, sizeof t.text - static_cast<std::size_t>(r));
        int len = 0;
        for (int c; len < F && (c = in.get()) >= 0; ++len)
            t.text[r + len] = static_cast<std::uint8_t>(c);
        count = len;
        if (len > 0) {
            // The strings just before the input start with blanks, so a run of blanks at the very
            // beginning already finds a match. They reach into the look-ahead, which must be
            // filled first.
            for (int i = 1; i <= F; ++i)
                t.insertNode(r - i);
            t.insertNode(r);
            do {
                // Near the end the comparison also covers bytes past the real input, so the match
                // is cut to what is left.
                if (t.matchLength > len)
                    t.matchLength = len;
                if (t.matchLength <= Threshold) {
                    t.matchLength = 1;
                    t.encodeChar(out, t.text[r]);
                } else {
                    // Length 3 becomes symbol 256 and length 60 becomes 313, the last one.
                    t.encodeChar(out, 255 - Threshold + t.matchLength);
                    Tables::encodePosition(out, t.matchPosition);
                }
                const int last = t.matchLength;
                int i = 0;
                for (int c; i < last && (c = in.get()) >= 0; ++i) {
                    // The node at s must go before its bytes change, as the tree is ordered by
                    // them.
                    t.deleteNode(s);
                    t.text[s] = static_cast<std::uint8_t>(c);
                    if (s < F - 1)
                        t.text[s + N] = static_cast<std::uint8_t>(c);
                    s = (s + 1) & (N - 1);
                    r = (r + 1) & (N - 1);
                    t.insertNode(r);
                }
                count += i;
                // With the input used up, the window slides on without new bytes and len shrinks
                // to 0, which ends the outer loop.
                while (i++ < last) {
                    t.deleteNode(s);
                    s = (s + 1) & (N - 1);
                    r = (r + 1) & (N - 1);
                    if (--len)
                        t.insertNode(r);
                }
            } while (len > 0);
        }
        out.finish();
    } catch (const WriteShort &) {
        status = Status::WriteFailed;
    }
    t_.reset();
    return status;
}

TLZH::Status TLZH::Decode(std::int64_t size, const WriteFn &write, const ReadFn &read)
{
    t_ = tablesOrRaise<TablesPtr>([this] { return AllocateTables(); });
    Tables &t = *t_;
    Status status = Status::Ok;
    try {
        BitReader in(read);
        ByteSink out(write);
        t.startHuff();
        std::memset(t.text, ' ', N - F);
        std::memset(t.text + (N - F), 0, sizeof t.text - (N - F));
        int r = N - F;
        // A size of 0 or less reads no input and gives Ok.
        for (std::int64_t count = 0; count < size;) {
            const int c = t.decodeChar(in);
            if (c < 256) {
                out.put(static_cast<std::uint8_t>(c));
                t.text[r] = static_cast<std::uint8_t>(c);
                r = (r + 1) & (N - 1);
                ++count;
            } else {
                const int from = (r - Tables::decodePosition(in) - 1) & (N - 1);
                const int length = c - 255 + Threshold;
                // A match that would pass size is dropped whole; what came before it is still
                // flushed.
                if (length > size - count) {
                    status = Status::Overrun;
                    break;
                }
                // One byte at a time, since a match may overlap its own output: distance 0 with
                // length 5 repeats the last byte five times.
                for (int k = 0; k < length; ++k) {
                    const std::uint8_t b = t.text[(from + k) & (N - 1)];
                    out.put(b);
                    t.text[r] = b;
                    r = (r + 1) & (N - 1);
                }
                count += length;
            }
        }
        out.flush();
    } catch (const ReadEnd &) {
        status = Status::ReadFailed;
    } catch (const WriteShort &) {
        status = Status::WriteFailed;
    }
    t_.reset();
    return status;
}
