// What only the writer does with frame records without widgets: `TNonVisCornice`, the control-less twin of a frame
// tree that writes the HTML FRAMESET text of a page's frame map, and the writer of the frame-set block that a
// document file keeps beside each frame map (that HTML, with the pages named by their identifiers).
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "document/VekKinds.h"
#include "frames/uVekCorniceModel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class Stream;
}
struct EngineServices;
class TVekoggetto;
class TVekset;

class TNonVisCornice {
public:
    // The file name an export gives a page (the identifier of a page object); the HTML exports set it.
    using TPageNamer = std::function<std::string(ObjectId page)>;

    explicit TNonVisCornice(TVekset *document = nullptr, TNonVisCornice *parentNode = nullptr);
    ~TNonVisCornice();
    TNonVisCornice(const TNonVisCornice &) = delete;
    TNonVisCornice &operator=(const TNonVisCornice &) = delete;

    TNonVisCornice *ParentNode = nullptr;
    std::vector<std::unique_ptr<TNonVisCornice>> Children;
    TFrameRecord FrameRecord;
    TVekset *Document = nullptr;

    // Reads this node's record and its subtree from the records in Bytes, each RecordSize bytes; False (and the
    // node as it was) for records that do not form a sound tree.
    bool ReadFrameRecord(std::string_view bytes, std::int64_t recordSize);
    // Writes the FRAMESET text of the tree to Stream, adding the number of characters written to Count. With a
    // namer the pages are named by it and PageList (when given) receives the document's page objects; without,
    // a page is "$" and its number in 8 hexadecimal digits.
    void WriteHtmlFrameset(plat::Stream &stream, const TPageNamer &namer, std::int64_t &count,
                           std::vector<TVekoggetto *> *pageList) const;

private:
    void take(const TFrameNode &node);
};

// The frame-set block of a frame map (kind 9): the FRAMESET text of its records. A map whose records cannot be
// read keeps the block it was loaded with.
std::string FrameSetBlockOf(const TVekoggetto &frameMap);
// Installs FrameSetBlockOf as the document file's writer of frame-set blocks.
void InstallFrameSetBlockWriter(EngineServices &engine);
