// Saving a ".vek" file (the writer's): a complete new file is written beside the target and renamed over it, so
// an error at any step leaves the old file (and its backup) as they were.
#include "EngineServices.h"
#include "VekFileCommon.h"
#include "VekKindTable.h"
#include "VekPageTexts.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/u3Utils.h"
#include "foundation/uConvert.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/HookSlots.h"
#include "platform/Prompter.h"
#include "platform/ReplacingFile.h"
#include "platform/Services.h"
#include "platform/Win1252.h"
#include "platform/WinPaths.h"
#include "uVekebookpass.h"
#include "write/ObjectEditor.h"
#include "write/VeksetEditor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace fs = std::filesystem;
using vekfile::letMessagesRun;
using vekfile::withExtension;

namespace {

constexpr int kWrittenHighestKind = 25;
constexpr std::int64_t kLargeObject = 5'000'000;

const char *const kShareError = "Share error, readonly or out of disk space.";
const char *const kCloseApps = "Please close application(s) that make access to file, then choose \"Yes\" to retry.";

void step(const std::string &name)
{
    if (const auto &hook = Engine().SaveStep)
        hook(name);
}

} // namespace

namespace {

// An area of the file being written (the data area, or the record area a save fills as it goes): data go into the
// output after the record area, whose size is known in advance, so every byte is written once. Small pieces (page
// texts of a few KB, records) are gathered and written in large blocks, so a save makes few system calls however
// many objects it holds; bytes that stay where they are until the save ends (a page's text in its stream) are
// written from there, the others copied into one reused block.
class DataWriter {
public:
    // `block`: the most bytes gathered before they are written.
    DataWriter(plat::FileStream &out, std::int64_t start, std::size_t block = std::size_t{4} << 20)
        : out_(out), start_(start), block_(block)
    {
    }
    std::int64_t position() const { return size_; } // relative to the data area
    // `kept`: the bytes stay valid and unchanged until finish().
    void write(std::string_view bytes, bool kept = false)
    {
        if (bytes.empty())
            return;
        writeCopy();
        if (pendingBytes_ + bytes.size() > block_ || pieces_.size() >= kMaxPieces)
            writePending();
        if (!kept && bytes.size() < block_ && copies_.size() + bytes.size() > copies_.capacity()) {
            // The block of copies grows with what is gathered, up to the block's size: a save that copies its
            // pages file to file gathers a few records and takes no megabytes it would never fill. The pieces
            // already pointing into it are written before it moves.
            if (!copies_.empty())
                writePending();
            copies_.reserve(std::min(block_, std::max({bytes.size(), 2 * copies_.capacity(), kFirstCopies})));
        }
        if (bytes.size() >= block_) {
            out_.writeAt(start_ + size_, bytes);
            written_ = size_ + static_cast<std::int64_t>(bytes.size());
        } else {
            if (!kept) {
                const std::size_t at = copies_.size();
                copies_.append(bytes); // within its capacity: the pieces already pointing into it stay valid
                bytes = std::string_view(copies_.data() + at, bytes.size());
            }
            pieces_.push_back(bytes);
            pendingBytes_ += bytes.size();
        }
        size_ += static_cast<std::int64_t>(bytes.size());
        startWriteBack();
    }
    // Bytes that lie in the document's own file are copied file to file; ranges that follow each other there
    // (page texts not yet read, saved in the order they were loaded) are copied in one piece.
    void copy(const plat::FileStream &from, std::int64_t at, std::int64_t n)
    {
        if (copyN_ == 0 || copyFrom_ != &from || at != copyAt_ + copyN_) {
            writeCopy();
            writePending();
            copyFrom_ = &from;
            copyAt_ = at;
        }
        copyN_ += n;
        size_ += n;
    }
    // A page text that waits in the file it was loaded from is copied from there, when that file is unchanged;
    // false (with nothing written) when it is not. A file is checked when its first text is copied and again
    // after the copies (changedSource), not once per text.
    bool copyText(TVekPageTexts &texts, std::int64_t at, std::int64_t n)
    {
        if (std::find(sources_.begin(), sources_.end(), &texts) == sources_.end()) {
            if (!texts.UnchangedFile())
                return false;
            sources_.push_back(&texts);
        }
        copy(texts.File(), at, n);
        return true;
    }
    // A file texts were copied from that changed while they were copied; nil when none did.
    const TVekPageTexts *changedSource() const
    {
        for (TVekPageTexts *t : sources_)
            if (!t->UnchangedFile())
                return t;
        return nullptr;
    }
    // Drops what was written from p on (an object left out after all).
    void truncate(std::int64_t p)
    {
        writeCopy();
        if (p >= written_) {
            auto keep = static_cast<std::size_t>(p - written_);
            std::size_t n = 0;
            pendingBytes_ = 0;
            for (; n < pieces_.size() && keep > 0; ++n) {
                pieces_[n] = pieces_[n].substr(0, std::min(keep, pieces_[n].size()));
                keep -= pieces_[n].size();
                pendingBytes_ += pieces_[n].size();
            }
            pieces_.resize(n);
        } else {
            dropPending();
            written_ = p;
        }
        size_ = p;
    }
    // Everything is in the file; returns where the data area ends.
    std::int64_t finish()
    {
        writeCopy();
        writePending();
        return start_ + size_;
    }

private:
    static constexpr std::size_t kMaxPieces = 4096;
    static constexpr std::size_t kFirstCopies = 64 << 10;
    static constexpr std::int64_t kWriteBackStep = 8 << 20;

    // A long range (every page text of a document never changed is one) goes in pieces of the write-back step,
    // each handed to the disk as soon as it is copied, so that the disk writes one while the next is copied
    // instead of all of it only once the copy is over.
    void writeCopy()
    {
        while (copyN_ > 0) {
            const std::int64_t n = std::min(copyN_, kWriteBackStep);
            out_.copyRangeFrom(*copyFrom_, copyAt_, start_ + written_, n);
            copyAt_ += n;
            copyN_ -= n;
            written_ += n;
            startWriteBack();
        }
    }
    void writePending()
    {
        if (!pieces_.empty())
            out_.writePiecesAt(start_ + written_, pieces_);
        written_ += static_cast<std::int64_t>(pendingBytes_);
        dropPending();
    }
    void dropPending()
    {
        pieces_.clear();
        copies_.clear();
        pendingBytes_ = 0;
    }
    // The disk starts writing what is done while the rest is produced, so the final flush waits less.
    void startWriteBack()
    {
        if (written_ - flushed_ >= kWriteBackStep) {
            ::sync_file_range(out_.handle(), start_ + flushed_, written_ - flushed_, SYNC_FILE_RANGE_WRITE);
            flushed_ = written_;
        }
    }

    plat::FileStream &out_;
    std::int64_t start_;
    std::size_t block_;
    std::int64_t size_ = 0;                      // bytes of the data area so far
    std::int64_t written_ = 0;                   // of which in the file
    std::int64_t flushed_ = 0;                   // of which handed to the disk
    std::vector<std::string_view> pieces_;       // not yet written, in order
    std::size_t pendingBytes_ = 0;               // their size
    std::string copies_;                         // the pieces' bytes that had to be copied
    const plat::FileStream *copyFrom_ = nullptr; // a range to copy file to file, not yet copied
    std::int64_t copyAt_ = 0;
    std::int64_t copyN_ = 0;
    std::vector<TVekPageTexts *> sources_; // files page texts were copied from, checked unchanged
};

// The primary data of a picture or file: copied straight from the document's file when it is still there.
std::int64_t putStoredData(TVekoggetto &o, DataWriter &data, std::vector<std::string> &errors)
{
    if (o.PrimaryIsDocumentFile() && o.Set && o.Set->FileStream()) {
        if (const auto place = o.PrimaryDataPlace()) {
            const std::int64_t at = o.Set->DataStart() + place->position;
            if (place->size >= 0 && at <= o.Set->FileStream()->size() &&
                place->size <= o.Set->FileStream()->size() - at) {
                data.copy(*o.Set->FileStream(), at, place->size);
                return place->size;
            }
        }
        errors.push_back("Error in file opening: " + o.Set->VekFileName());
        return 0;
    }
    const std::string bytes = o.PrimaryBytes(&errors);
    data.write(bytes);
    return static_cast<std::int64_t>(bytes.size());
}

// Asks what to do with an object larger than 5,000,000 bytes; true to keep it.
bool keepLargeObject(TVekoggetto &o, std::int64_t counted)
{
    if (Engine().LargeObjects == LargeObjectChoice::KeepAll)
        return true;
    if (Engine().LargeObjects == LargeObjectChoice::DropAll)
        return false;
    const int answer =
        AskYesNoAll("An object is very large, and this could be an error: do you really want to save "
                    "it? Choose \"No\" to delete it.\n(object #,size,name):(" +
                    std::to_string(o.Number) + " , " + std::to_string(counted) + " , " + o.DisplayName() + ")");
    if (answer == plat::IdYes)
        return true;
    if (answer == plat::IdAll) {
        if (AskYesNo("Delete all \"too big\" objects?") == plat::IdYes) {
            Engine().LargeObjects = LargeObjectChoice::DropAll;
            return false;
        }
        Engine().LargeObjects = LargeObjectChoice::KeepAll;
        return true;
    }
    return false;
}

// Writes one object's data and gives the record to store; the object itself is changed only when it is dropped,
// its page text is upgraded or a protected page gives back a title its words gave, so a failed save leaves the
// document as it was.
TVekRecord writeObjectData(TVekoggetto &o, DataWriter &data, const std::string &passwordStore,
                           std::vector<std::string> &errors, bool &protectsClearPage)
{
    if (o.IsFree())
        return o.Record;
    if (o.Kind == testoHtml && o.Record.u8(rec::page::TextVersion) < 2 && o.PrimaryMemory())
        o.UpgradePageText();
    // A protected page never goes to the file under a title its words gave (a book of an older program holds some).
    if (IsProtectedPage(o))
        TVekoggettoEditor(o).HideTakenTitle();
    TVekRecord r = o.Record;
    const std::int64_t p = data.position();
    const auto put = [&](std::string_view bytes, bool kept = false) {
        data.write(bytes, kept);
        return static_cast<std::int32_t>(bytes.size());
    };
    const auto secondary = [&](std::size_t posOfs, std::size_t sizeOfs) {
        r.setI32(posOfs, static_cast<std::int32_t>(data.position()));
        const std::int32_t n = o.Secondary() ? put(o.Secondary()->data()) : 0;
        r.setI32(sizeOfs, n);
        return static_cast<std::int64_t>(n);
    };
    const KindFacts &facts = FactsOfKind(o.Kind);
    std::int64_t counted = 0;
    switch (facts.data) {
    case DataForm::PageText: {
        r.setI32(rec::page::TextPos, static_cast<std::int32_t>(p));
        std::uint8_t protection = r.u8(rec::page::Protection);
        // 255 is also the byte of a page saved unprotected: only a page decoded from slot 127 is encoded again.
        const bool encodeAgain = IsDecodedProtection(protection) && (protection != 255 || o.Slot127Decoded);
        if (encodeAgain && o.PrimaryMemory()) {
            plat::MemoryStream copy(std::string(o.PrimaryMemory()->view()));
            if (EncodeProtectedPage(protection, copy, passwordStore, o.Number) && o.ClearInFile)
                protectsClearPage = true;
            if (protection == 0)
                o.Record.setU8(rec::page::Protection, 0); // saved unprotected: so it is in memory too
            r.setU8(rec::page::Protection, protection);
            r.setI32(rec::page::TextSize, put(copy.view()));
        } else if (o.TextPending()) {
            // Never read: it goes from the file it was loaded from to the new one as it is.
            const auto text = o.PendingTextPlace();
            const std::string failed = "Error in file opening: " + text.source->FileName();
            if (!data.copyText(*text.source, text.at, text.size) && (errors.empty() || errors.back() != failed))
                errors.push_back(failed); // once for all the pages that wait in that file
            r.setI32(rec::page::TextSize, static_cast<std::int32_t>(text.size));
        } else if (o.PrimaryMemory()) {
            r.setI32(rec::page::TextSize, put(o.PrimaryMemory()->view(), true)); // no copy of the text
        } else {
            r.setI32(rec::page::TextSize, put(o.PrimaryBytes(&errors)));
        }
        counted = secondary(rec::page::SecondaryPos, rec::page::SecondarySize);
        break;
    }
    case DataForm::StoredFile:
        counted = putStoredData(o, data, errors);
        r.setI32(facts.primary.size, static_cast<std::int32_t>(counted));
        r.setI32(facts.primary.pos, static_cast<std::int32_t>(p));
        break;
    case DataForm::TableCells: {
        const std::string cells = o.PrimaryBytes(&errors).substr(0, 0xFFFF);
        r.setI16(rec::table::CellSize, static_cast<std::int16_t>(static_cast<std::uint16_t>(put(cells))));
        r.setI32(rec::table::CellPos, static_cast<std::int32_t>(p));
        counted = secondary(rec::table::SecondaryPos, rec::table::SecondarySize);
        break;
    }
    case DataForm::FrameSetLayout: {
        r.setI32(rec::frameset::BlockPos, static_cast<std::int32_t>(p));
        if (!Engine().FrameSetBlocks)
            plat::ReportEmptyHook("EngineServices::FrameSetBlocks");
        const std::string block = Engine().FrameSetBlocks ? Engine().FrameSetBlocks(o) : o.FrameSetBlock;
        r.setI32(rec::frameset::BlockLength, put(block));
        r.setI32(rec::frameset::LayoutPos, static_cast<std::int32_t>(data.position()));
        const std::int32_t n = put(o.PrimaryBytes(&errors));
        r.setI32(rec::frameset::LayoutSize, n);
        counted = n + static_cast<std::int64_t>(block.size());
        break;
    }
    case DataForm::Streams: {
        const std::int32_t n = put(o.PrimaryBytes(&errors));
        r.setI32(facts.primary.size, n);
        r.setI32(facts.primary.pos, static_cast<std::int32_t>(p));
        counted = n + secondary(facts.secondary.pos, facts.secondary.size);
        break;
    }
    case DataForm::NotesOnly:
        counted = secondary(facts.secondary.pos, facts.secondary.size);
        if (facts.countedSize != NoField)
            counted += r.i32(facts.countedSize);
        break;
    case DataForm::None: break;
    }
    if (counted > kLargeObject && !keepLargeObject(o, counted)) {
        o.DropOversizedData();
        data.truncate(p);
        return o.Record;
    }
    return r;
}

// A block of page records an open left in the file, and where it lies.
struct WaitingBlock {
    TVekPageTexts &file;    // the document's file, which the records and the texts still wait in
    std::int64_t at;        // file offset of the block's first record
    std::int64_t count;     // records
    std::size_t recordSize; // as stored, the size a save writes
    std::int64_t dataStart; // of the file
    std::int64_t fileSize;
};

enum class BlockSaved { Copied, NeedsPages, FileChanged };

// Saves a block of pages never asked for without making them: their texts and notes are copied from the file, and
// of their records only the places of those copies change, as they would for the pages made (writeObjectData). A
// block whose records come out as they were is itself copied. NeedsPages, with nothing written, when a page needs
// more than a copy (an older text to upgrade, a decoded text to encode again, a text outside the file, notes so
// large the user is asked about them): the block is then made into pages and saved as they are.
BlockSaved saveWaitingBlock(const WaitingBlock &b, DataWriter &records, DataWriter &data, std::string &bytes)
{
    using namespace rec::page;
    bytes.resize(b.recordSize * static_cast<std::size_t>(b.count));
    try {
        if (!b.file.UnchangedFile())
            return BlockSaved::FileChanged;
        b.file.File().readPiecesAt(b.at, {{bytes.data(), bytes.size()}});
    } catch (const std::exception &) {
        return BlockSaved::FileChanged;
    }
    if (!b.file.UnchangedFile()) // a change during the read would have mixed old and new bytes
        return BlockSaved::FileChanged;
    const auto record = [&](std::int64_t i) {
        return reinterpret_cast<unsigned char *>(bytes.data()) + static_cast<std::size_t>(i) * b.recordSize;
    };
    const auto field = [](const unsigned char *r, std::size_t ofs) {
        return static_cast<std::int32_t>(plat::getU32(r + ofs));
    };
    // The size of the data at a place when it lies wholly inside the file (what the open would read), else 0.
    const auto inFile = [&](std::int32_t pos, std::int32_t size) -> std::int64_t {
        const std::int64_t at = b.dataStart + pos;
        return pos >= 0 && size > 0 && at <= b.fileSize && size <= b.fileSize - at ? size : 0;
    };
    const auto isFree = [](const unsigned char *r) { return r[rec::Subtype] == rec::page::Free; };
    for (std::int64_t i = 0; i < b.count; ++i) {
        const unsigned char *r = record(i);
        if (isFree(r))
            continue;
        if (r[TextVersion] < 2 || (IsDecodedProtection(r[Protection]) && r[Protection] != 255) ||
            inFile(field(r, TextPos), field(r, TextSize)) == 0 ||
            inFile(field(r, SecondaryPos), field(r, SecondarySize)) > kLargeObject)
            return BlockSaved::NeedsPages;
    }
    bool changed = false;
    const auto set = [&](unsigned char *r, std::size_t ofs, std::int64_t value) {
        if (field(r, ofs) != static_cast<std::int32_t>(value)) {
            plat::putU32(r + ofs, static_cast<std::uint32_t>(value));
            changed = true;
        }
    };
    for (std::int64_t i = 0; i < b.count; ++i) {
        step("object");
        unsigned char *r = record(i);
        if (isFree(r))
            continue;
        const std::int64_t textAt = b.dataStart + field(r, TextPos), secondaryAt = b.dataStart + field(r, SecondaryPos);
        const std::int64_t secondary = inFile(field(r, SecondaryPos), field(r, SecondarySize));
        set(r, TextPos, data.position());
        if (!data.copyText(b.file, textAt, field(r, TextSize)))
            return BlockSaved::FileChanged;
        set(r, SecondaryPos, data.position());
        if (secondary > 0 && !data.copyText(b.file, secondaryAt, secondary))
            return BlockSaved::FileChanged;
        set(r, SecondarySize, secondary);
    }
    if (changed)
        records.write(bytes);
    else if (!records.copyText(b.file, b.at, static_cast<std::int64_t>(bytes.size())))
        return BlockSaved::FileChanged;
    return BlockSaved::Copied;
}

} // namespace

bool TVeksetEditor::writeFile(plat::FileStream &out, const std::string &target, int version)
{
    // Pages an open left in the file are saved from there without being made (saveWaitingBlock). Older page records
    // are upgraded as they are made, with the save counter they were read with: those are all made before the
    // header changes, and so are the pages of a file changed since the open, which then refuses the save.
    TVekset::PendingPages &waiting = s_.pendingPages_;
    protectsClearPage_ = false;
    if (waiting.left > 0 &&
        (waiting.recordSize != RecordSizeOfKind(testoHtml) || !s_.pageTexts_ || !s_.pageTexts_->UnchangedFile()))
        s_.store_.objects(testoHtml);
    if (waiting.lost) {
        s_.errors_.push_back("Error in file opening: " + s_.pageTexts_->FileName());
        return false;
    }
    step("header");
    s_.header_.setU8(VekHeader::OfsHighestKind, kWrittenHighestKind);
    s_.header_.setI16(VekHeader::OfsVersion, static_cast<std::int16_t>(version));
    s_.header_.setI32(VekHeader::OfsSaveCounter, s_.header_.saveCounterPlus(1));
    s_.header_.setI16(VekHeader::OfsPixelsPerInch, static_cast<std::int16_t>(PixelsPerInch()));
    if (s_.header_.expPrefix().empty())
        s_.header_.setExpPrefix(ExportPrefixFromFileName(target, 16, PrefixEnd::FirstDot));
    if (s_.header_.title() == "Untitled")
        s_.header_.setTitle(plat::utf8ToCp1252(fs::path(target).stem().string(), '?') + ".");
    s_.header_.setStr(VekHeader::OfsCheckCode, VekHeader::CheckCodeLen, HeaderCheckCode(s_.header_));
    out.writeBytes(s_.header_.bytes());

    // The kind table and the size of the record area are known before any data is written; they go out in one
    // write, not a write for each number.
    std::int64_t recordBytes = 0;
    std::string table;
    const auto put = [&table](std::int64_t v) {
        unsigned char n[4];
        plat::putU32(n, static_cast<std::uint32_t>(v));
        table.append(reinterpret_cast<const char *>(n), 4);
    };
    for (int k = 0; k <= kWrittenHighestKind; ++k) {
        const auto &list = s_.store_.lists_[static_cast<std::size_t>(k)];
        put(static_cast<std::int32_t>(recordBytes));
        put(RecordSizeOfKind(static_cast<unsigned>(k)));
        put(static_cast<std::int32_t>(list.size() & 0xFFFFFF));
        recordBytes += static_cast<std::int64_t>(list.size()) * RecordSizeOfKind(static_cast<unsigned>(k));
    }
    put(static_cast<std::int32_t>(recordBytes));
    out.writeBytes(table);
    const std::int64_t recordStart = out.position();
    // The records go out as they are made, a megabyte at a time, so the save holds no copy of the record area.
    DataWriter records(out, recordStart, std::size_t{1} << 20);
    DataWriter data(out, recordStart + recordBytes);
    std::string blockBytes;
    const std::string passwordStore = s_.PrivateFolder().PasswordStoreName();
    const auto fileChanged = [&](const TVekPageTexts &file) {
        s_.errors_.push_back("Error in file opening: " + file.FileName());
        return false;
    };
    for (int k = 0; k <= kWrittenHighestKind; ++k) {
        const auto size = static_cast<std::size_t>(RecordSizeOfKind(static_cast<unsigned>(k)));
        auto &list = s_.store_.lists_[static_cast<std::size_t>(k)];
        for (std::size_t n = 0; n < list.size(); ++n) {
            const std::size_t block = n / TVekset::PendingPages::kBlock;
            if (k == testoHtml && n % TVekset::PendingPages::kBlock == 0 && block < waiting.made.size() &&
                !waiting.made[block]) {
                const auto at = static_cast<std::int64_t>(n);
                const std::int64_t count = std::min(
                    {TVekset::PendingPages::kBlock, waiting.count - at, static_cast<std::int64_t>(list.size()) - at});
                const WaitingBlock b{.file = *s_.pageTexts_,
                                     .at = waiting.at + at * waiting.recordSize,
                                     .count = count,
                                     .recordSize = size,
                                     .dataStart = s_.dataStart_,
                                     .fileSize = s_.fileSize_};
                switch (saveWaitingBlock(b, records, data, blockBytes)) {
                case BlockSaved::Copied: n += static_cast<std::size_t>(count) - 1; continue;
                case BlockSaved::FileChanged: return fileChanged(*s_.pageTexts_);
                case BlockSaved::NeedsPages:
                    s_.makePages(at, at + count - 1);
                    if (waiting.lost)
                        return fileChanged(*s_.pageTexts_);
                    break;
                }
            }
            step("object");
            TVekRecord r;
            if (const auto &o = list[n]) {
                r = writeObjectData(*o, data, passwordStore, s_.errors_, protectsClearPage_);
            } else {
                auto blank = s_.store_.NewObject(static_cast<TOggettiHel>(k));
                r = blank->Record;
            }
            records.write(r.view(0, size));
        }
    }
    if (!s_.errors_.empty())
        return false;
    step("records");
    const std::int64_t end = data.finish();
    records.finish();
    for (const DataWriter *w : {&data, &records})
        if (const TVekPageTexts *changed = w->changedSource())
            return fileChanged(*changed);
    out.setSize(end);
    // The data reach the disk once, when the replacement is committed (or kept under its temporary name): an fsync
    // here as well would only wait for the disk a second time.
    step("flush");
    return true;
}

void TVeksetEditor::secureBackup(const std::string &book, const std::string &backup)
{
    std::error_code ec;
    if (protectsClearPage_) {
        // An older backup may hold the pages in clear as well: it goes too.
        const bool removed = fs::is_regular_file(fs::symlink_status(backup, ec)) && fs::remove(backup, ec);
        if (s_.KeepBackup || removed)
            ShowInfoBox("No backup of this document was kept: it would hold in clear the pages just protected with a "
                        "password.");
        return;
    }
    struct stat bookStat {}, backupStat {};
    if (::stat(book.c_str(), &bookStat) != 0 || ::lstat(backup.c_str(), &backupStat) != 0 ||
        !S_ISREG(backupStat.st_mode))
        return;
    // A backup is read by no one the book is not read by.
    const mode_t narrowed = backupStat.st_mode & bookStat.st_mode & 07777;
    if (narrowed != (backupStat.st_mode & 07777))
        ::chmod(backup.c_str(), narrowed);
}

bool TVeksetEditor::SaveToFile(const std::string &path, int version, bool keepViews)
{
    bool nameTaken = false;
    return save(path, version, keepViews, false, nameTaken);
}

TVeksetEditor::NewFile TVeksetEditor::SaveAsNewFile(const std::string &path, int version, bool keepViews)
{
    bool nameTaken = false;
    const bool saved = save(path, version, keepViews, true, nameTaken);
    return nameTaken ? NewFile::NameTaken : saved ? NewFile::Saved : NewFile::Failed;
}

bool TVeksetEditor::save(const std::string &path, int version, bool keepViews, bool createOnly, bool &nameTaken)
{
    s_.errors_.clear();
    if (path.empty()) {
        ShowErrorBox("Invalid file name!");
        return false;
    }
    const bool sameDocument = !s_.fileName_.empty() && plat::sameFile(path, s_.fileName_);
    if (s_.OnBeforeNew)
        s_.OnBeforeNew();
    // The views let go of their pages (the page being edited is committed so) and take them back after the
    // reload.
    std::vector<TVekset::TViewPage> shown;
    if (!keepViews)
        shown = s_.ReleaseViewPages();
    const VekHeader headerBefore = s_.header_;
    std::error_code ec;
    const fs::path named(path);
    if (named.has_parent_path())
        fs::create_directories(named.parent_path(), ec);
    // Saving through a link replaces the file it names, as editors do; the backup and the password store are that
    // file's companions, so they go beside it too, and the link keeps pointing at the document. A new file takes
    // the name itself, or nothing.
    const std::string target = createOnly ? path : plat::resolveLink(path);

    // A backup name taken by a folder would fail only after the document was replaced: it is refused first.
    std::string refusal;
    if (const std::string backup = withExtension(target, ".bak");
        !createOnly && s_.KeepBackup && fs::exists(target, ec) && fs::is_directory(fs::symlink_status(backup, ec)))
        refusal = "Error writing file " + plat::utf8ToCp1252(backup, '?') + ": a folder has the backup's name";

    std::optional<plat::ReplacingFile> out;
    std::string loaded = path;
    bool written = false;
    std::string failure;
    try {
        if (!refusal.empty())
            throw std::runtime_error(refusal);
        for (;;) {
            try {
                step("create");
                out.emplace(target,
                            plat::ReplaceOptions{.createMode = 0666, .refuseReadOnly = true, .createOnly = createOnly});
                break;
            } catch (const plat::FileOpenError &) {
                if (AskYesNo(Utf8Text{std::string(kShareError) + "\r" + kCloseApps + "\r(" + path + ")"}) != plat::IdYes)
                    throw;
            }
        }
        written = writeFile(out->stream(), path, version);
        if (written) {
            // The file replaced holds in clear a page this save protects: it is kept as no backup.
            if (!createOnly && s_.KeepBackup && !protectsClearPage_ && fs::exists(target, ec)) {
                step("backup");
                out->keepBackupAs(withExtension(target, ".bak"));
            }
            for (;;) {
                step("rename");
                try {
                    out->commit();
                    break;
                } catch (const plat::ReplaceError &e) {
                    // A new file's name taken meanwhile is no passing trouble: asking again would not free it.
                    if (out->committed() || (createOnly && e.code() == EEXIST))
                        throw;
                }
                if (AskYesNo(Utf8Text{std::string(kShareError) + "\r" + kCloseApps +
                                      "\rChoose \"No\" to use the document in \"" + out->temporaryName() + "\""}) !=
                    plat::IdYes) {
                    s_.errors_.push_back(kShareError);
                    loaded = out->release();
                    break;
                }
            }
        }
    } catch (const plat::ReplaceError &e) {
        written = false;
        failure = e.reason();
        nameTaken = createOnly && e.code() == EEXIST;
    } catch (const std::exception &e) {
        written = false;
        failure = e.what();
        if (failure.rfind(plat::kWriteErrorPrefix, 0) == 0)
            failure.erase(0, std::string_view(plat::kWriteErrorPrefix).size());
    }
    if (!written) {
        // The file and the system's reason, so that a full disk says so.
        const std::string why = !refusal.empty() ? refusal
                                : failure.empty()
                                    ? "Error writing file " + plat::utf8ToCp1252(target, '?')
                                    : "Error writing file " + plat::utf8ToCp1252(target, '?') + ": " + failure;
        if (s_.errors_.empty() || s_.errors_.back() != why)
            s_.errors_.push_back(why);
        out.reset();
        s_.header_ = headerBefore;
    } else {
        s_.Modified = false;
        if (loaded == path && !createOnly)
            secureBackup(target, withExtension(target, ".bak"));
        // The password store follows the document to its new name, readable by its owner only.
        const std::string store = withExtension(target, ".vpx");
        const std::string current = s_.PrivateFolder().PasswordStoreName();
        if (!plat::sameFile(store, current) && fs::exists(current, ec)) {
            try {
                step("store");
                plat::MemoryStream passwords;
                passwords.loadFromFile(current);
                plat::ReplacingFile copy(store, {.createMode = 0600, .fixedMode = true, .createOnly = createOnly});
                copy.stream().writeBytes(passwords.data());
                copy.commit();
            } catch (const std::exception &) {
                s_.errors_.push_back(kShareError); // the document is saved; its passwords could not follow it
            }
        }
        if (sameDocument || !keepViews)
            s_.LoadFromFile(loaded);
        s_.PrivateFolder().SetPasswordStoreName(store);
    }
    if (!Switches().ProgramClosing)
        s_.TakeBackPages(shown);
    return s_.errors_.empty();
}
