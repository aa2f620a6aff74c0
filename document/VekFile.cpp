// The ".vek" file: a 1978-byte header, a kind table, a record area with one fixed record per object slot and a
// data area with the objects' variable data. Loading checks every count, size and place against the file before
// using it; saving writes a complete new file beside the target and renames it over the target, so an error at
// any step leaves the old file (and its backup) as they were.
#include "foundation/ProgramSwitches.h"
#include "foundation/u3Utils.h"
#include "foundation/uConvert.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/WaitCursor.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "platform/WinPaths.h"
#include "uVekebookpass.h"
#include "uVekset.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kHeaderAndTableBase = 1994; // record area start = 1994 + 12 * H
constexpr int kWrittenHighestKind = 25;
constexpr std::int64_t kLargeObject = 5'000'000;
// No document holds this many objects; a kind table that claims more is not a document.
constexpr std::int64_t kMaxSlots = 1'000'000;

const char *const kUnsupported = "Unsupported file.\rPlease visit the Corvane web site to obtain a more recent "
                                 "release of the program.";
const char *const kShareError = "Share error, readonly or out of disk space.";
const char *const kCloseApps = "Please close application(s) that make access to file, then choose \"Yes\" to retry.";

std::function<void(const std::string &)> &saveHook()
{
    static std::function<void(const std::string &)> hook;
    return hook;
}

void step(const std::string &name)
{
    if (saveHook())
        saveHook()(name);
}

FrameSetBlockWriter &frameSetWriter()
{
    static FrameSetBlockWriter writer;
    return writer;
}

// What to do with objects over 5,000,000 bytes, decided once for the rest of the run.
enum class LargeChoice { Undecided, DropAll, KeepAll };
LargeChoice g_largeChoice = LargeChoice::Undecided;

std::string withExtension(const std::string &path, const std::string &ext)
{
    return fs::path(path).replace_extension(ext).string();
}

// The export prefix a document gets from its file name.
std::string prefixFromFileName(const std::string &path, std::size_t length)
{
    const std::string stem = plat::utf8ToCp1252(fs::path(path).stem().string());
    return plat::lowerCase(ReplaceUnsafeChars(stem.substr(0, length)));
}

// Pending window messages (page views closing) are handled before the objects they show are freed.
void letMessagesRun()
{
    if (QCoreApplication::instance())
        for (int i = 0; i < 25; ++i)
            QCoreApplication::sendPostedEvents();
}


} // namespace

void SetFrameSetBlockWriter(FrameSetBlockWriter writer) { frameSetWriter() = std::move(writer); }
void TVekset::ResetLargeObjectChoice() { g_largeChoice = LargeChoice::Undecided; }
void TVekset::SetSaveStepHook(std::function<void(const std::string &)> hook) { saveHook() = std::move(hook); }

void TVekset::RemoveView(TDocumentView *view) { views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end()); }

void TVekset::SetVekFileName(const std::string &path)
{
    if (OnBeforeNew)
        OnBeforeNew();
    LoadFromFile(path);
}

// ---------------------------------------------------------------------------------------------------------------
// Records and data of one object

void TVekoggetto::ReadRecord(std::string_view stored, std::int32_t size)
{
    Record.fill(0xFF);
    const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(size, 0, TVekRecord::Size));
    Record.assign(0, stored.substr(0, std::min(n, stored.size())));
    const std::int32_t before = Set ? Set->Header().saveCounter() - 1 : 0;
    switch (Kind) {
    case testoHtml:
        if (size <= 242) {
            Record.setI16(rec::page::Language, 1033);
            Record.setU8(rec::page::TextVersion, 1);
            Record.setI32(rec::page::Revision, before);
            Record.setU8(rec::page::ImportTopic, 0);
            Record.setI16(rec::page::SlideDelay, 5);
            Record.setI32(rec::page::NextSlide, -1);
            Record.setI32(rec::page::HeaderPage, -1);
            Record.setI32(rec::page::FooterPage, -1);
            Record.setI16(rec::page::Upgraded, -1);
            Record.setU8(rec::page::Protection, 0);
        }
        break;
    case internetLink: {
        const std::uint8_t st = Subtype();
        if (st < 5 || st > 8) {
            const std::string address = Record.str(rec::link::Address, rec::link::AddressLen);
            if (plat::startsWithText(address, "pellio:"))
                SetSubtype(rec::link::Document);
            else if (plat::startsWithText(address, "http:"))
                SetSubtype(rec::link::Web);
            else if (plat::startsWithText(address, "mailto:"))
                SetSubtype(rec::link::Mail);
        }
        break;
    }
    case zipLink:
    case genLink:
        if (size <= 92) {
            Record.setI32(rec::file::Revision, before);
            if (Set)
                Record.setStr(rec::file::Name, rec::file::NameLen,
                              Set->UniqueEmbeddedFileName(Record.str(rec::file::Name, rec::file::NameLen)));
        }
        break;
    case immagine:
    case mappaClic:
        if (Kind == mappaClic || size <= 666) {
            if (Set)
                Record.setStr(rec::picture::FileName, rec::picture::FileNameLen,
                              Set->UniqueEmbeddedFileName(Record.str(rec::picture::FileName, rec::picture::FileNameLen)));
        }
        if (Kind == immagine && size <= 666) {
            Record.setI32(rec::picture::ImageMap, -1);
            Record.setU8(rec::picture::ZonesValid, 0);
            Record.setI32(rec::picture::Revision, before);
        }
        break;
    case tabellaHtml:
        if (size <= 219) {
            Record.setU8(rec::table::Format, 1);
            Record.setI16(rec::table::Upgraded, 300);
            std::uint8_t widths[50];
            for (std::size_t i = 0; i < 50; ++i) {
                widths[i] = Record.u8(rec::table::ColumnValues + i);
                Record.setU8(rec::table::Columns + i, 0);
            }
            for (std::size_t i = 0; i < 50; ++i)
                Record.setI16(rec::table::ColumnValues + 2 * i, widths[i]);
            Record.setU8(rec::table::Flag, 1);
        }
        break;
    case bottoneCGI:
        if (size < 195)
            Record.setI32(rec::button::Upgraded, -1);
        break;
    case multiMedia: {
        const std::uint8_t st = Subtype();
        const std::int32_t played = Record.i32(rec::media::Played);
        if (st != rec::media::Plugin && st != rec::media::Instance && played != -1)
            Record.setI32(rec::media::Played, MakeObjectId(genLink, static_cast<std::uint32_t>(played)));
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Loading

bool TVekset::readHeader(std::int64_t fileSize, std::int64_t &recordStart, std::int64_t &recordSize,
                         std::vector<TVekDirectoryEntry> &table)
{
    if (fileSize < static_cast<std::int64_t>(VekHeader::Size))
        return false;
    fileStream_->setPosition(0);
    fileStream_->readBuffer(header_.data(), VekHeader::Size);
    CheckCodeDiffers = header_.checkCode() != HeaderCheckCode(header_);
    if (plat::upperAscii(header_.magic()) != "NEMI" || (Identity().reader && CheckCodeDiffers)) {
        ShowInfoBox("Unrecognized format.");
        return false;
    }
    const std::int16_t version = header_.version();
    const unsigned h = header_.highestKind();
    if (version == 1) {
        if (h <= 7) {
            ShowInfoBox("Attenzione: file salvato con una versione del programma\ranteriore alla 0.98. Non pi\xF9 "
                        "supportato. UNSUPPORTED\r");
            return false;
        }
        for (std::size_t ofs : {VekHeader::OfsCompany, VekHeader::OfsCopyright, VekHeader::OfsAuthors})
            header_.setStr(ofs, VekHeader::TextLen, "");
        header_.setStr(VekHeader::OfsEditPassword, VekHeader::EditPasswordLen, "");
        header_.setExpPrefix(prefixFromFileName(fileName_, 8));
        header_.setI32(VekHeader::OfsDefaultHeader, -1);
        header_.setI32(VekHeader::OfsDefaultFooter, -1);
        header_.setI32(VekHeader::OfsPageOrder, 0);
        header_.setI32(VekHeader::OfsCustomOrder, 0);
        header_.setI32(VekHeader::OfsPageColor, 0xF0F0F0);
        header_.setI32(VekHeader::OfsTextColor, 0);
        header_.setI32(VekHeader::OfsLinkColor, 0xFF0000);
        header_.setI32(VekHeader::OfsVisitedColor, 0x0000FF);
        header_.setI32(VekHeader::OfsBackPicture, -1);
        header_.setI16(VekHeader::OfsLanguage, 1033);
    } else if (version >= 3 || version < 0) {
        ShowErrorBox(kUnsupported);
        return false;
    }
    if (h >= KindCount) {
        ShowInfoBox(kUnsupported);
        return false;
    }
    recordStart = kHeaderAndTableBase + 12 * static_cast<std::int64_t>(h);
    if (fileSize < recordStart) {
        ShowInfoBox("Unrecognized format.");
        return false;
    }
    table.clear();
    for (unsigned k = 0; k <= h; ++k) {
        TVekDirectoryEntry e;
        e.Offset = fileStream_->readI32();
        e.RecordSize = fileStream_->readI32();
        e.Count = fileStream_->readI32();
        table.push_back(e);
    }
    recordSize = fileStream_->readI32();
    // Every entry must describe records that lie inside the record area, and the area inside the file.
    bool sane = recordSize >= 0 && recordSize <= fileSize - recordStart;
    std::int64_t slotTotal = 0;
    for (const auto &e : table) {
        if (!sane)
            break;
        const std::int64_t bytes = static_cast<std::int64_t>(e.Count) * e.RecordSize;
        slotTotal += std::max(e.Count, 0);
        sane = e.Count >= 0 && e.RecordSize >= 0 && e.Offset >= 0 && e.Count <= 0xFFFFFF &&
               (e.Count == 0 || e.RecordSize > 0) && e.Offset <= recordSize && bytes <= recordSize - e.Offset &&
               slotTotal <= kMaxSlots;
    }
    if (!sane) {
        ShowInfoBox("Unrecognized format.");
        return false;
    }
    dataStart_ = recordStart + recordSize;
    return true;
}

bool TVekset::loadObjects(const std::string &path)
{
    fileStream_ = std::make_unique<plat::FileStream>(path, plat::FileMode::OpenRead);
    fileName_ = path;
    const std::int64_t fileSize = fileStream_->size();
    fileSize_ = fileSize;
    std::int64_t recordStart = 0, recordSize = 0;
    std::vector<TVekDirectoryEntry> table;
    if (!readHeader(fileSize, recordStart, recordSize, table)) {
        if (fileSize != 0)
            return false;
        // An empty file opens as a new document that will be saved under its name.
        fileStream_.reset();
        New();
        header_.setExpPrefix(prefixFromFileName(path, 8));
        fileName_ = path;
        passwordStore_ = withExtension(path, ".vpx");
        return true;
    }
    remap_.clear();
    const std::int32_t styles = table.size() > stileParagrafo ? table[stileParagrafo].Count : 0;
    if (styles < 1)
        CreateDefaultStyles();

    // The whole record area in one read.
    fileStream_->setPosition(recordStart);
    const std::string records = fileStream_->readBytes(static_cast<std::size_t>(recordSize));
    const std::string_view area(records);
    for (std::size_t k = 0; k < table.size(); ++k) {
        const TVekDirectoryEntry &e = table[k];
        auto &list = lists_[k];
        list.reserve(list.size() + static_cast<std::size_t>(e.Count));
        for (std::int32_t n = 0; n < e.Count; ++n) {
            auto o = k == testoHtml ? std::unique_ptr<TVekoggetto>(std::make_unique<TVektesto>())
                                    : std::make_unique<TVekoggetto>();
            o->Kind = static_cast<TOggettiHel>(k);
            o->Set = this;
            o->Number = static_cast<std::int32_t>(list.size());
            const std::size_t at = static_cast<std::size_t>(e.Offset) + static_cast<std::size_t>(n) * e.RecordSize;
            o->ReadRecord(area.substr(at, static_cast<std::size_t>(e.RecordSize)), e.RecordSize);
            o->Registered = true;
            list.push_back(std::move(o));
        }
    }

    readAllData();

    if (header_.version() == 1) {
        const std::int32_t before = header_.saveCounter() - 1;
        const auto convert = [&](TOggettiHel from, TOggettiHel to) {
            auto old = std::move(lists_[from]);
            lists_[from].clear();
            for (auto &o : old) {
                if (!o)
                    continue;
                const ObjectId oldId = o->Id();
                if (from == mappaClic) {
                    o->Record.setI32(rec::picture::ImageMap, o->Number);
                    o->Record.setU8(rec::picture::ZonesValid, 0);
                    o->SetRevision(before);
                }
                o->Registered = false;
                o->Kind = to;
                TVekoggetto *moved = Register(std::move(o));
                if (from == mappaClic)
                    moved->SetRevision(before);
                remap_.emplace_back(oldId, moved->Id());
            }
        };
        convert(mappaClic, immagine);
        convert(zipLink, genLink);
    }

    auto &styleList = lists_[stileParagrafo];
    if (styleList.size() == 1) {
        // A document needs both default styles: the missing one is added.
        auto second = NewObject(stileParagrafo);
        second->InitNew();
        second->Record.setStr(rec::style::Name, rec::style::NameLen, "[no style intab]");
        second->Record.setI16(rec::style::LeftMargin, 0);
        second->Record.setI16(rec::style::RightMargin, 0);
        Register(std::move(second), 1);
    }
    if (styleList.size() >= 2)
        defaultStyles_ = {styleList[0].get(), styleList[1].get()};
    return true;
}

// The data of every object in as few reads as the file allows: the places are sorted and neighbours read
// together. Pictures and files stay in the file; a place outside the data area gives no data.
void TVekset::readAllData()
{
    enum Part { Primary, Secondary, Block };
    struct Want {
        TVekoggetto *object;
        Part part;
        std::int64_t at; // file offset
        std::int64_t size;
    };
    std::vector<Want> wants;
    const auto want = [&](TVekoggetto *o, Part part, std::int64_t pos, std::int64_t size) {
        if (pos < 0 || size <= 0)
            return;
        const std::int64_t at = dataStart_ + pos;
        if (at <= fileSize_ && size <= fileSize_ - at)
            wants.push_back({o, part, at, size});
    };
    for (auto &list : lists_) {
        for (auto &o : list) {
            if (!o->IsFree()) {
                if (o->Kind == zipLink || o->Kind == genLink || o->Kind == immagine || o->Kind == mappaClic)
                    o->SetPrimaryToDocumentFile();
                else if (const auto place = o->PrimaryDataPlace())
                    want(o.get(), Primary, place->position, place->size);
                if (o->Kind == mappaFrame)
                    want(o.get(), Block, o->Record.i32(rec::frameset::BlockPos),
                         o->Record.i32(rec::frameset::BlockLength));
            }
            if (const auto place = o->SecondaryDataPlace())
                want(o.get(), Secondary, place->position, place->size);
        }
    }
    std::sort(wants.begin(), wants.end(), [](const Want &a, const Want &b) { return a.at < b.at; });
    const auto deliver = [](const Want &w, std::string bytes) {
        switch (w.part) {
        case Primary: w.object->SetPrimary(std::make_unique<plat::MemoryStream>(std::move(bytes))); break;
        case Secondary: w.object->SetSecondary(std::make_unique<plat::MemoryStream>(std::move(bytes))); break;
        case Block: w.object->FrameSetBlock = std::move(bytes); break;
        }
    };
    // Neighbouring places are read by one call straight into their own buffers; a gap between them is read
    // into a scratch buffer. Places that overlap (no writer makes them) are cut from one read of the run.
    constexpr std::int64_t kGap = std::int64_t{64} * 1024, kRun = std::int64_t{64} << 20;
    constexpr std::size_t kMaxPieces = 512;
    std::string scratch;
    for (std::size_t i = 0; i < wants.size();) {
        const std::int64_t start = wants[i].at;
        std::int64_t end = start + wants[i].size;
        bool overlap = false;
        std::size_t j = i + 1;
        while (j < wants.size() && j - i < kMaxPieces && wants[j].at <= end + kGap &&
               std::max(end, wants[j].at + wants[j].size) - start <= kRun) {
            overlap = overlap || wants[j].at < end;
            end = std::max(end, wants[j].at + wants[j].size);
            ++j;
        }
        if (overlap) {
            const std::string run = fileStream_->readAt(start, static_cast<std::size_t>(end - start));
            for (; i < j; ++i)
                deliver(wants[i], run.substr(static_cast<std::size_t>(wants[i].at - start),
                                             static_cast<std::size_t>(wants[i].size)));
            continue;
        }
        std::vector<std::string> buffers;
        std::vector<plat::FileStream::Piece> pieces;
        buffers.reserve(j - i);
        std::int64_t at = start;
        for (std::size_t k = i; k < j; ++k) {
            if (wants[k].at > at) {
                scratch.resize(std::max(scratch.size(), static_cast<std::size_t>(wants[k].at - at)));
                pieces.push_back({scratch.data(), static_cast<std::size_t>(wants[k].at - at)});
            }
            buffers.emplace_back(static_cast<std::size_t>(wants[k].size), '\0');
            pieces.push_back({buffers.back().data(), buffers.back().size()});
            at = wants[k].at + wants[k].size;
        }
        fileStream_->readPiecesAt(start, pieces);
        for (std::size_t k = i; k < j; ++k)
            deliver(wants[k], std::move(buffers[k - i]));
        i = j;
    }
}

bool TVekset::LoadFromFile(const std::string &path)
{
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        ShowWarningBox(plat::utf8ToCp1252(path) + " doesn't exist");
        return false;
    }
    letMessagesRun();
    Clear();
    letMessagesRun();
    plat::WaitCursor wait;
    passwordStore_ = withExtension(path, ".vpx");
    bool ok = false;
    try {
        ok = loadObjects(path);
    } catch (const std::exception &) {
        ok = false;
    }
    if (ok) {
        fileName_ = path;
        if (OnAfterNew)
            OnAfterNew();
    } else {
        New();
        ShowInfoBox("Error reading file: " + plat::utf8ToCp1252(path));
    }
    Modified = false;
    return ok;
}

// ---------------------------------------------------------------------------------------------------------------
// Saving

namespace {

// The data area being written: data go straight into the output after the record area, whose size is known in
// advance, so every byte is written once.
class DataWriter {
public:
    DataWriter(plat::FileStream &out, std::int64_t start) : out_(out), start_(start) {}
    std::int64_t position() const { return size_; } // relative to the data area
    void write(std::string_view bytes)
    {
        out_.writeAt(start_ + size_, bytes);
        size_ += static_cast<std::int64_t>(bytes.size());
        startWriteBack();
    }
    // Bytes that lie in the document's own file are copied file to file.
    void copy(const plat::FileStream &from, std::int64_t at, std::int64_t n)
    {
        out_.copyRangeFrom(from, at, start_ + size_, n);
        size_ += n;
        startWriteBack();
    }
    void truncate(std::int64_t p) { size_ = p; }
    std::int64_t end() const { return start_ + size_; }

private:
    // The disk starts writing what is done while the rest is produced, so the final flush waits less.
    void startWriteBack()
    {
        constexpr std::int64_t step = 8 << 20;
        if (size_ - flushed_ >= step) {
            ::sync_file_range(out_.handle(), start_ + flushed_, size_ - flushed_, SYNC_FILE_RANGE_WRITE);
            flushed_ = size_;
        }
    }
    std::int64_t flushed_ = 0;

    plat::FileStream &out_;
    std::int64_t start_;
    std::int64_t size_ = 0;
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
    if (g_largeChoice == LargeChoice::KeepAll)
        return true;
    if (g_largeChoice == LargeChoice::DropAll)
        return false;
    const int answer = AskYesNoAll("An object is very large, and this could be an error: do you really want to save "
                                   "it? Choose \"No\" to delete it.\n(object #,size,name):(" +
                                   std::to_string(o.Number) + " , " + std::to_string(counted) + " , " +
                                   o.DisplayName() + ")");
    if (answer == plat::IdYes)
        return true;
    if (answer == plat::IdAll) {
        if (AskYesNo("Delete all \"too big\" objects?") == plat::IdYes) {
            g_largeChoice = LargeChoice::DropAll;
            return false;
        }
        g_largeChoice = LargeChoice::KeepAll;
        return true;
    }
    return false;
}

// Writes one object's data and gives the record to store; the object itself is changed only when it is dropped
// or its page text is upgraded, so a failed save leaves the document as it was.
TVekRecord writeObjectData(TVekoggetto &o, DataWriter &data, const std::string &passwordStore,
                           std::vector<std::string> &errors)
{
    if (o.IsFree())
        return o.Record;
    if (o.Kind == testoHtml && o.Record.u8(rec::page::TextVersion) < 2 && o.PrimaryMemory())
        o.UpgradePageText();
    TVekRecord r = o.Record;
    const std::int64_t p = data.position();
    const auto put = [&](std::string_view bytes) { data.write(bytes); return static_cast<std::int32_t>(bytes.size()); };
    const auto secondary = [&](std::size_t posOfs, std::size_t sizeOfs) {
        r.setI32(posOfs, static_cast<std::int32_t>(data.position()));
        const std::int32_t n = o.Secondary() ? put(o.Secondary()->data()) : 0;
        r.setI32(sizeOfs, n);
        return static_cast<std::int64_t>(n);
    };
    std::int64_t counted = 0;
    switch (o.Kind) {
    case testoHtml: {
        r.setI32(rec::page::TextPos, static_cast<std::int32_t>(p));
        std::string text = o.PrimaryBytes(&errors);
        std::uint8_t protection = r.u8(rec::page::Protection);
        // 255 is also the byte of a page saved unprotected: only a page decoded from slot 127 is encoded again.
        if (IsDecodedProtection(protection) && (protection != 255 || o.Slot127Decoded) && o.PrimaryMemory()) {
            plat::MemoryStream copy(text);
            EncodeProtectedPage(protection, copy, passwordStore, o.Number);
            if (protection == 0)
                o.Record.setU8(rec::page::Protection, 0); // saved unprotected: so it is in memory too
            r.setU8(rec::page::Protection, protection);
            text = copy.takeData();
        }
        r.setI32(rec::page::TextSize, put(text));
        counted = secondary(rec::page::SecondaryPos, rec::page::SecondarySize);
        break;
    }
    case genLink:
    case zipLink:
        counted = putStoredData(o, data, errors);
        r.setI32(rec::file::DataSize, static_cast<std::int32_t>(counted));
        r.setI32(rec::file::DataPos, static_cast<std::int32_t>(p));
        break;
    case immagine:
    case mappaClic:
        counted = putStoredData(o, data, errors);
        r.setI32(rec::picture::DataSize, static_cast<std::int32_t>(counted));
        r.setI32(rec::picture::DataPos, static_cast<std::int32_t>(p));
        break;
    case tabellaHtml: {
        const std::string cells = o.PrimaryBytes(&errors).substr(0, 0xFFFF);
        r.setI16(rec::table::CellSize, static_cast<std::int16_t>(static_cast<std::uint16_t>(put(cells))));
        r.setI32(rec::table::CellPos, static_cast<std::int32_t>(p));
        counted = secondary(rec::table::SecondaryPos, rec::table::SecondarySize);
        break;
    }
    case mappaFrame: {
        r.setI32(rec::frameset::BlockPos, static_cast<std::int32_t>(p));
        const std::string block = frameSetWriter() ? frameSetWriter()(o) : o.FrameSetBlock;
        r.setI32(rec::frameset::BlockLength, put(block));
        r.setI32(rec::frameset::LayoutPos, static_cast<std::int32_t>(data.position()));
        const std::int32_t n = put(o.PrimaryBytes(&errors));
        r.setI32(rec::frameset::LayoutSize, n);
        counted = n + static_cast<std::int64_t>(block.size());
        break;
    }
    case speclink: {
        const std::int32_t n = put(o.PrimaryBytes(&errors));
        r.setI32(rec::speclink::DataSize, n);
        r.setI32(rec::speclink::DataPos, static_cast<std::int32_t>(p));
        counted = n + secondary(rec::speclink::SecondaryPos, rec::speclink::SecondarySize);
        break;
    }
    case shortObj:
    case custom:
    case dbloc:
    case inputStat:
    case inputDin:
    case multiMedia: {
        const std::int32_t n = put(o.PrimaryBytes(&errors));
        r.setI32(13, n);
        r.setI32(0, static_cast<std::int32_t>(p));
        std::size_t posOfs = 0, sizeOfs = 0;
        switch (o.Kind) {
        case shortObj: posOfs = rec::element::SecondaryPos, sizeOfs = rec::element::SecondarySize; break;
        case custom: posOfs = rec::component::SecondaryPos, sizeOfs = rec::component::SecondarySize; break;
        case dbloc: posOfs = rec::datasource::SecondaryPos, sizeOfs = rec::datasource::SecondarySize; break;
        case inputStat: posOfs = rec::field::SecondaryPos, sizeOfs = rec::field::SecondarySize; break;
        case inputDin: posOfs = rec::dynfield::SecondaryPos, sizeOfs = rec::dynfield::SecondarySize; break;
        default: posOfs = rec::media::SecondaryPos, sizeOfs = rec::media::SecondarySize; break;
        }
        counted = n + secondary(posOfs, sizeOfs);
        break;
    }
    case immagineNew: counted = secondary(rec::placed::SecondaryPos, rec::placed::SecondarySize); break;
    case bottoneCGI:
        counted = secondary(rec::button::SecondaryPos, rec::button::SecondarySize) + r.i32(rec::button::Counted);
        break;
    case inizioForm:
        counted = secondary(rec::formstart::SecondaryPos, rec::formstart::SecondarySize) + r.i32(rec::formstart::Counted);
        break;
    default: break;
    }
    if (counted > kLargeObject && !keepLargeObject(o, counted)) {
        o.DropOversizedData();
        data.truncate(p);
        return o.Record;
    }
    return r;
}

} // namespace

bool TVekset::writeFile(const std::string &tempPath, const std::string &realTarget, int version)
{
    plat::FileStream out(tempPath, plat::FileMode::OpenReadWrite);
    out.setSize(0);
    step("header");
    header_.setU8(VekHeader::OfsHighestKind, kWrittenHighestKind);
    header_.setI16(VekHeader::OfsVersion, static_cast<std::int16_t>(version));
    header_.setI32(VekHeader::OfsSaveCounter, header_.saveCounter() + 1);
    header_.setI16(VekHeader::OfsPixelsPerInch, static_cast<std::int16_t>(PixelsPerInch()));
    const std::string targetName = plat::utf8ToCp1252(fs::path(realTarget).filename().string());
    if (header_.expPrefix().empty())
        header_.setExpPrefix(prefixFromFileName(realTarget, 16));
    if (header_.title() == "Untitled")
        header_.setTitle(plat::utf8ToCp1252(fs::path(realTarget).stem().string()) + ".");
    header_.setStr(VekHeader::OfsCheckCode, VekHeader::CheckCodeLen, HeaderCheckCode(header_));
    out.writeBytes(header_.bytes());

    // The kind table and the size of the record area are known before any data is written.
    std::int64_t recordBytes = 0;
    for (int k = 0; k <= kWrittenHighestKind; ++k) {
        const auto &list = lists_[static_cast<std::size_t>(k)];
        out.writeI32(static_cast<std::int32_t>(recordBytes));
        out.writeI32(RecordSizeOfKind(static_cast<unsigned>(k)));
        out.writeI32(static_cast<std::int32_t>(list.size() & 0xFFFFFF));
        recordBytes += static_cast<std::int64_t>(list.size()) * RecordSizeOfKind(static_cast<unsigned>(k));
    }
    out.writeI32(static_cast<std::int32_t>(recordBytes));
    const std::int64_t recordStart = out.position();
    std::string records;
    records.reserve(static_cast<std::size_t>(recordBytes));
    DataWriter data(out, recordStart + recordBytes);
    for (int k = 0; k <= kWrittenHighestKind; ++k) {
        const auto size = static_cast<std::size_t>(RecordSizeOfKind(static_cast<unsigned>(k)));
        for (auto &o : lists_[static_cast<std::size_t>(k)]) {
            step("object");
            TVekRecord r;
            if (o) {
                r = writeObjectData(*o, data, passwordStore_, errors_);
            } else {
                auto blank = NewObject(static_cast<TOggettiHel>(k));
                r = blank->Record;
            }
            records.append(r.view(0, size));
        }
    }
    if (!errors_.empty())
        return false;
    step("records");
    out.setPosition(recordStart);
    out.writeBytes(records);
    out.setSize(data.end());
    step("flush");
    out.flush();
    return true;
}

bool TVekset::SaveToFile(const std::string &path, int version, bool keepViews)
{
    errors_.clear();
    if (path.empty()) {
        ShowErrorBox("Invalid file name!");
        return false;
    }
    const bool sameDocument = !fileName_.empty() && plat::sameFile(path, fileName_);
    if (OnBeforeNew)
        OnBeforeNew();
    std::vector<std::pair<TDocumentView *, int>> shown;
    if (!keepViews)
        for (TDocumentView *v : views_) {
            shown.emplace_back(v, v->ShownPage());
            v->SetShownPage(-1);
        }
    const VekHeader headerBefore = header_;
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);

    std::string temp;
    bool written = false;
    try {
        // The new file is made beside the target, so the final rename never crosses file systems.
        for (;;) {
            try {
                step("create");
                std::string pattern =
                    (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
                const int fd = ::mkstemp(pattern.data());
                if (fd < 0)
                    throw plat::FileOpenError(std::strerror(errno));
                const mode_t mask = ::umask(0);
                ::umask(mask);
                struct stat st {};
                ::fchmod(fd, ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : (0666 & ~mask));
                ::close(fd);
                temp = pattern;
                break;
            } catch (const plat::FileOpenError &) {
                if (AskYesNo(std::string(kShareError) + "\r" + kCloseApps + "\r(" + plat::utf8ToCp1252(path) + ")") !=
                    plat::IdYes)
                    throw;
            }
        }
        written = writeFile(temp, path, version);
        if (written) {
            // The backup is a second name of the old file, made before and switched in after the new file takes
            // the target's name: a failure before that point leaves target and backup as they were.
            std::string pendingBackup;
            if (KeepBackup && fs::exists(path, ec)) {
                step("backup");
                pendingBackup = temp + ".bak";
                if (::link(path.c_str(), pendingBackup.c_str()) != 0)
                    fs::copy_file(path, pendingBackup, fs::copy_options::overwrite_existing);
            }
            for (;;) {
                try {
                    step("rename");
                } catch (...) {
                    if (!pendingBackup.empty())
                        fs::remove(pendingBackup, ec);
                    throw;
                }
                if (::rename(temp.c_str(), path.c_str()) == 0) {
                    temp.clear();
                    break;
                }
                if (AskYesNo(std::string(kShareError) + "\r" + kCloseApps + "\rChoose \"No\" to use the document in \"" +
                             plat::utf8ToCp1252(temp) + "\"") != plat::IdYes) {
                    errors_.push_back(kShareError);
                    break;
                }
            }
            if (!pendingBackup.empty()) {
                if (temp.empty())
                    ::rename(pendingBackup.c_str(), withExtension(path, ".bak").c_str());
                else
                    fs::remove(pendingBackup, ec);
            }
        }
    } catch (const std::exception &) {
        written = false;
    }
    if (!written) {
        if (errors_.empty() || errors_.back() != "Error writing file ")
            errors_.push_back("Error writing file ");
        if (!temp.empty())
            fs::remove(temp, ec);
        header_ = headerBefore;
    } else {
        Modified = false;
        // The password store follows the document to its new name, readable by its owner only.
        const std::string store = withExtension(path, ".vpx");
        if (!plat::sameFile(store, passwordStore_) && fs::exists(passwordStore_, ec)) {
            try {
                step("store");
                fs::copy_file(passwordStore_, store, fs::copy_options::overwrite_existing);
                fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write);
            } catch (const std::exception &) {
                errors_.push_back(kShareError); // the document is saved; its passwords could not follow it
            }
        }
        const std::string loaded = temp.empty() ? path : temp;
        if (sameDocument || !keepViews)
            LoadFromFile(loaded);
        passwordStore_ = store;
    }
    if (!Switches().ProgramClosing)
        for (const auto &[view, page] : shown)
            view->SetShownPage(page);
    return errors_.empty();
}
