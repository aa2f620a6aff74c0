// Feeds arbitrary bytes to the readers of frame trees: as a ".frm" layout stream, and as the records of a frame map
// with the record size its object record would state (the first four bytes). Neither may read outside its bytes or
// build a tree beyond the limits; a tree accepted is written back as 58-byte records that read back to the same
// tree, and its FRAMESET text is written.
#include "frames/uVekCorniceModel.h"
#include "frames/uVekCorniceWrite.h"
#include "platform/ByteStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

int depth(const TFrameNode &node)
{
    int deepest = 0;
    for (const TFrameNode &c : node.Children)
        deepest = std::max(deepest, depth(c));
    return deepest + 1;
}

int count(const TFrameNode &node)
{
    int n = 1;
    for (const TFrameNode &c : node.Children)
        n += count(c);
    return n;
}

std::string records(const TFrameNode &node)
{
    std::string out = node.Record.Write();
    for (const TFrameNode &c : node.Children)
        out += records(c);
    return out;
}

bool same(const TFrameNode &a, const TFrameNode &b)
{
    if (a.Record.Write() != b.Record.Write() || a.Children.size() != b.Children.size())
        return false;
    for (std::size_t i = 0; i < a.Children.size(); ++i)
        if (!same(a.Children[i], b.Children[i]))
            return false;
    return true;
}

void exercise(const std::optional<TFrameNode> &tree)
{
    if (!tree)
        return;
    check(depth(*tree) <= kMaxFrameDepth && count(*tree) <= kMaxFrames);
    const std::string written = records(*tree);
    // The reader decides from the records read so far and the next one, so the records it took, written back
    // as 58-byte records, read back as the same tree.
    const std::optional<TFrameNode> again = ReadFrameTree(written, TFrameRecord::Size);
    check(again && same(*again, *tree));
    TNonVisCornice html;
    check(html.ReadFrameRecord(written, TFrameRecord::Size));
    plat::MemoryStream out;
    std::int64_t n = 0;
    html.WriteHtmlFrameset(out, nullptr, n, nullptr);
    check(n == out.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // An exact-size heap copy, so reading one byte too far lands outside the allocation.
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    exercise(ReadFrameLayoutStream(bytes));
    if (bytes.size() >= 4) {
        std::int32_t recordSize = 0;
        std::memcpy(&recordSize, bytes.data(), 4);
        exercise(ReadFrameTree(std::string_view(bytes).substr(4), recordSize));
    }
    return 0;
}
