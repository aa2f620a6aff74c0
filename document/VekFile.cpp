// The ".vek" file: a 1978-byte header, a kind table, a record area with one fixed record per object slot and a
// data area with the objects' variable data. Loading (this file, shared by both programs) checks every count,
// size and place against the file before using it; saving is the writer's (VekFileSave.cpp).
#include "VekFileCommon.h"
#include "VekKindTable.h"
#include "VekPagePass.h"
#include "VekPageTexts.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/u3Utils.h"
#include "foundation/uConvert.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/Prompter.h"
#include "platform/ReplacingFile.h"
#include "platform/Services.h"
#include "platform/Win1252.h"
#include "platform/WinPaths.h"
#include "uVekebookpass.h"
#include "uVekset.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;
using vekfile::letMessagesRun;
using vekfile::withExtension;

namespace {

constexpr std::int64_t kHeaderAndTableBase = 1994; // record area start = 1994 + 12 * H
// No document holds this many objects; a kind table that claims more is not a document.
constexpr std::int64_t kMaxSlots = 1'000'000;

// The fewest bytes a stored record of the kind may have. An object costs the better part of a kilobyte in memory
// whatever the size of its record (a record of an older version is copied when brought up to date), so a kind table
// of one-byte records would make a file cost a thousand times its size. A record must hold the fields that place
// its primary data (one too short for them has no data) and no less than the smallest record of the format, 28
// bytes (kind 11); the older records the upgrade knows (pages up to 242 bytes, files up to 92, pictures up to 666,
// tables up to 219, buttons below 195) are all larger. An object then costs at most about a dozen times its record.
std::int64_t smallestRecord(unsigned kind)
{
    constexpr std::size_t kSmallestOfTheFormat = 28;
    const KindFacts &facts = FactsOfKind(kind);
    std::size_t bytes = kSmallestOfTheFormat;
    if (facts.primary.present())
        bytes = std::max(bytes, facts.primary.size + (facts.data == DataForm::TableCells ? 2 : 4));
    return static_cast<std::int64_t>(bytes);
}

// Whether two kinds' records lie on the same bytes. Each entry alone may lie inside the record area while twenty
// point at the same megabyte: the objects then cost twenty times what the file holds. A save writes the kinds one
// after another, so no document's kinds share a byte.
bool kindsShareRecords(const std::vector<TVekDirectoryEntry> &table)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges; // start, end
    for (const TVekDirectoryEntry &e : table)
        if (e.Count > 0 && e.RecordSize > 0)
            ranges.emplace_back(e.Offset, e.Offset + static_cast<std::int64_t>(e.Count) * e.RecordSize);
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first < ranges[i - 1].second)
            return true;
    return false;
}

const char *const kUnsupported = "Unsupported file.\rPlease visit the Corvane web site to obtain a more recent "
                                 "release of the program.";

} // namespace

void TVekset::SetVekFileName(const std::string &path)
{
    if (OnBeforeNew)
        OnBeforeNew();
    LoadFromFile(path);
}

// ---------------------------------------------------------------------------------------------------------------
// Records and data of one object

void TVekoggetto::ReadRecord(std::string_view stored, std::int32_t size, std::shared_ptr<const void> keep)
{
    const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(size, 0, TVekRecord::Size));
    stored = stored.substr(0, std::min(n, stored.size()));
    if (keep) {
        Record.share(std::move(keep), stored);
    } else {
        Record.fill(0xFF);
        Record.assign(0, stored);
    }
    const std::int32_t before = Set ? Set->Header().saveCounterPlus(-1) : 0;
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
        // A page whose byte says decoded (a save that had no password for it) was stored plain as well.
        ClearInFile = !IsEncodedProtection(Record.u8(rec::page::Protection));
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
                Record.setStr(
                    rec::picture::FileName, rec::picture::FileNameLen,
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
        header_.setExpPrefix(ExportPrefixFromFileName(fileName_, 8, PrefixEnd::FirstDot));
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
    // The kind table and the record area's size in one read, not a read for each number.
    std::vector<unsigned char> bytes(12 * std::size_t{h + 1} + 4);
    fileStream_->readBuffer(bytes.data(), bytes.size());
    const auto number = [&](std::size_t at) { return static_cast<std::int32_t>(plat::getU32(bytes.data() + at)); };
    table.clear();
    for (std::size_t k = 0; k <= h; ++k)
        table.push_back({.Offset = number(12 * k), .RecordSize = number(12 * k + 4), .Count = number(12 * k + 8)});
    recordSize = number(12 * std::size_t{h + 1});
    // Every entry must describe records that lie inside the record area, and the area inside the file.
    bool sane = recordSize >= 0 && recordSize <= fileSize - recordStart;
    std::int64_t slotTotal = 0;
    for (unsigned k = 0; k < table.size() && sane; ++k) {
        const TVekDirectoryEntry &e = table[k];
        const std::int64_t bytes = static_cast<std::int64_t>(e.Count) * e.RecordSize;
        slotTotal += std::max(e.Count, 0);
        sane = e.Count >= 0 && e.RecordSize >= 0 && e.Offset >= 0 && e.Count <= 0xFFFFFF &&
               (e.Count == 0 || e.RecordSize >= smallestRecord(k)) && e.Offset <= recordSize &&
               bytes <= recordSize - e.Offset && slotTotal <= kMaxSlots;
    }
    if (!sane || kindsShareRecords(table)) {
        ShowInfoBox("Unrecognized format.");
        return false;
    }
    dataStart_ = recordStart + recordSize;
    return true;
}

bool TVekset::loadObjects(const std::string &path)
{
    fileStream_ = std::make_shared<plat::FileStream>(path, plat::FileMode::OpenRead);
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
        header_.setExpPrefix(ExportPrefixFromFileName(path, 8, PrefixEnd::FirstDot));
        fileName_ = path;
        folder_.SetPasswordStoreName(withExtension(plat::resolveLink(path), ".vpx"));
        return true;
    }
    store_.remap_.clear();
    const std::int32_t styles = table.size() > stileParagrafo ? table[stileParagrafo].Count : 0;
    if (styles < 1)
        styles_.CreateDefaultStyles();

    // The records of each kind in one read into one block that their objects share: a record is copied only when
    // it is first written, so a document of many pages holds its records once. Page records stay in the file
    // until a page is first asked for (makePages).
    pageTexts_ = std::make_shared<TVekPageTexts>(fileStream_);
    std::vector<TVekoggetto *> made;
    for (std::size_t k = 0; k < table.size(); ++k) {
        const TVekDirectoryEntry &e = table[k];
        auto &list = store_.lists_[k];
        if (k == testoHtml) {
            list.resize(static_cast<std::size_t>(e.Count));
            const auto blocks = static_cast<std::size_t>((e.Count + PendingPages::kBlock - 1) / PendingPages::kBlock);
            pendingPages_ = {.at = recordStart + e.Offset,
                             .recordSize = e.RecordSize,
                             .made = std::vector<bool>(blocks),
                             .left = blocks,
                             .count = e.Count};
            continue;
        }
        list.reserve(list.size() + static_cast<std::size_t>(e.Count));
        const auto recordBytes = static_cast<std::size_t>(e.RecordSize);
        const std::size_t areaBytes = recordBytes * static_cast<std::size_t>(e.Count);
        std::shared_ptr<char[]> area = std::make_shared_for_overwrite<char[]>(std::max<std::size_t>(areaBytes, 1));
        if (areaBytes > 0)
            fileStream_->readPiecesAt(recordStart + e.Offset, {{area.get(), areaBytes}});
        const std::string_view records(area.get(), areaBytes);
        for (std::int32_t n = 0; n < e.Count; ++n) {
            auto o = std::make_unique<TVekoggetto>();
            o->Kind = static_cast<TOggettiHel>(k);
            o->Set = this;
            o->Number = static_cast<std::int32_t>(list.size());
            o->ReadRecord(records.substr(static_cast<std::size_t>(n) * recordBytes, recordBytes), e.RecordSize, area);
            if (const KindFacts &facts = FactsOfKind(o->Kind); facts.data == DataForm::StoredFile)
                loadFileNames_->insert(plat::lowerCase(o->Record.str(facts.fileName.offset, facts.fileName.length)));
            o->Registered = true;
            o->Record.reportWritesTo(&store_.freeSlots_[k], o->Number);
            if (o->IsFree())
                store_.freeSlots_[k].mark(o->Number);
            made.push_back(o.get());
            list.push_back(std::move(o));
        }
    }
    readData(made);

    if (header_.version() == 1) {
        store_.objects(testoHtml); // upgraded with the header as it was read
        const std::int32_t before = header_.saveCounterPlus(-1);
        const auto convert = [&](TOggettiHel from, TOggettiHel to) {
            auto old = std::move(store_.lists_[from]);
            store_.lists_[from].clear();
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
                TVekoggetto *moved = store_.Register(std::move(o));
                if (from == mappaClic)
                    moved->SetRevision(before);
                store_.remap_.emplace_back(oldId, moved->Id());
            }
        };
        convert(mappaClic, immagine);
        convert(zipLink, genLink);
    }

    auto &styleList = store_.lists_[stileParagrafo];
    if (styleList.size() == 1) {
        // A document needs both default styles: the missing one is added.
        auto second = store_.NewObject(stileParagrafo);
        second->InitNew();
        second->Record.setStr(rec::style::Name, rec::style::NameLen, "[no style intab]");
        second->Record.setI16(rec::style::LeftMargin, 0);
        second->Record.setI16(rec::style::RightMargin, 0);
        store_.Register(std::move(second), 1);
    }
    if (styleList.size() >= 2)
        styles_.defaultStyles_ = {styleList[0].get(), styleList[1].get()};
    return true;
}

void TVekset::makePages(std::int64_t first, std::int64_t last) const
{
    const auto count = static_cast<std::int64_t>(store_.lists_[testoHtml].size());
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, count - 1);
    for (std::int64_t block = first / PendingPages::kBlock;
         pendingPages_.left > 0 && block <= last / PendingPages::kBlock; ++block)
        if (!pendingPages_.made[static_cast<std::size_t>(block)])
            makePageBlock(static_cast<std::size_t>(block));
}

// The records of one block in one read, shared by its pages as the other kinds' are, then the pages' data. A file
// changed since the open gives no records: the error shows once, the slots stay empty and a save refuses.
void TVekset::makePageBlock(std::size_t block) const
{
    pendingPages_.made[block] = true;
    --pendingPages_.left;
    pendingPages_.peak = std::max(pendingPages_.peak, PageBlocksHeld());
    auto &list = store_.lists_[testoHtml];
    const auto first = static_cast<std::int64_t>(block) * PendingPages::kBlock;
    const auto n = std::min<std::int64_t>(PendingPages::kBlock, static_cast<std::int64_t>(list.size()) - first);
    const auto recordBytes = static_cast<std::size_t>(pendingPages_.recordSize);
    const std::size_t areaBytes = recordBytes * static_cast<std::size_t>(n);
    std::shared_ptr<char[]> area = std::make_shared_for_overwrite<char[]>(std::max<std::size_t>(areaBytes, 1));
    bool read = pageTexts_ && pageTexts_->UnchangedFile();
    try {
        if (read && areaBytes > 0)
            pageTexts_->File().readPiecesAt(pendingPages_.at + first * pendingPages_.recordSize,
                                            {{area.get(), areaBytes}});
    } catch (const std::exception &) {
        read = false;
    }
    // A change during the read would have mixed old and new bytes.
    if (!read || !pageTexts_->UnchangedFile()) {
        pendingPages_.lost = true;
        return;
    }
    const std::string_view records(area.get(), areaBytes);
    std::vector<TVekoggetto *> made;
    made.reserve(static_cast<std::size_t>(n));
    auto *self = const_cast<TVekset *>(this); // the pages belong to this document whatever asked for them
    for (std::int64_t i = 0; i < n; ++i) {
        auto o = std::make_unique<TVektesto>();
        o->Kind = testoHtml;
        o->Set = self;
        o->Number = static_cast<std::int32_t>(first + i);
        o->ReadRecord(records.substr(static_cast<std::size_t>(i) * recordBytes, recordBytes), pendingPages_.recordSize,
                      area);
        o->Registered = true;
        o->Record.reportWritesTo(&store_.freeSlots_[testoHtml], o->Number);
        if (o->IsFree())
            store_.freeSlots_[testoHtml].mark(o->Number);
        made.push_back(o.get());
        list[static_cast<std::size_t>(first + i)] = std::move(o);
    }
    readData(made);
}

// The data of these objects in as few reads as the file allows: the places are sorted and neighbours read
// together. Pictures and files stay in the file, and so do the page texts until a page is first used (most of a
// document's bytes: an open then reads little more than the records); a place outside the data area gives no data.
void TVekset::readData(const std::vector<TVekoggetto *> &objects) const
{
    const std::shared_ptr<TVekPageTexts> &texts = pageTexts_;
    enum Part { Primary, Secondary, Block };
    struct Want {
        TVekoggetto *object;
        Part part;
        std::int64_t at; // file offset
        std::int64_t size;
    };
    std::vector<Want> wants;
    // The file offset of a place with data that lies wholly inside the file.
    const auto inFile = [&](std::int64_t pos, std::int64_t size) -> std::optional<std::int64_t> {
        if (pos < 0 || size <= 0)
            return std::nullopt;
        const std::int64_t at = dataStart_ + pos;
        if (at > fileSize_ || size > fileSize_ - at)
            return std::nullopt;
        return at;
    };
    const auto want = [&](TVekoggetto *o, Part part, std::int64_t pos, std::int64_t size) {
        if (const auto at = inFile(pos, size))
            wants.push_back({o, part, *at, size});
    };
    const auto wantText = [&](TVekoggetto *o, std::int64_t pos, std::int64_t size) {
        if (const auto at = inFile(pos, size)) {
            texts->Add(*at, size);
            o->SetPrimaryToFileText(texts, *at, size);
        }
    };
    for (TVekoggetto *o : objects) {
        if (!o->IsFree()) {
            const DataForm form = FactsOfKind(o->Kind).data;
            if (form == DataForm::StoredFile)
                o->SetPrimaryToDocumentFile();
            else if (const auto place = o->PrimaryDataPlace(); place && form == DataForm::PageText)
                wantText(o, place->position, place->size);
            else if (place)
                want(o, Primary, place->position, place->size);
            if (o->Kind == mappaFrame)
                want(o, Block, o->Record.i32(rec::frameset::BlockPos), o->Record.i32(rec::frameset::BlockLength));
        }
        if (const auto place = o->SecondaryDataPlace())
            want(o, Secondary, place->position, place->size);
    }
    std::sort(wants.begin(), wants.end(), [](const Want &a, const Want &b) { return a.at < b.at; });
    // Neighbouring places are read together, gaps of up to 64 KB included, into one buffer per run that the
    // objects' streams view: a few large reads and no allocation per object. Overlapping places (no writer makes
    // them) simply view the same bytes.
    constexpr std::int64_t kGap = std::int64_t{64} * 1024, kRun = std::int64_t{1} << 20;
    for (std::size_t i = 0; i < wants.size();) {
        const std::int64_t start = wants[i].at;
        std::int64_t end = start + wants[i].size;
        std::size_t j = i + 1;
        while (j < wants.size() && wants[j].at <= end + kGap &&
               std::max(end, wants[j].at + wants[j].size) - start <= kRun) {
            end = std::max(end, wants[j].at + wants[j].size);
            ++j;
        }
        auto run = std::make_shared<plat::SharedBytes>(static_cast<std::size_t>(end - start));
        fileStream_->readPiecesAt(start, {{run->data(), run->size()}});
        for (; i < j; ++i) {
            const Want &w = wants[i];
            const auto offset = static_cast<std::size_t>(w.at - start);
            const auto size = static_cast<std::size_t>(w.size);
            switch (w.part) {
            case Primary: w.object->SetPrimary(std::make_unique<plat::MemoryStream>(run, offset, size)); break;
            case Secondary: w.object->SetSecondary(std::make_unique<plat::MemoryStream>(run, offset, size)); break;
            case Block: w.object->FrameSetBlock.assign(run->data() + offset, size); break;
            }
        }
    }
}

bool TVekset::LoadFromFile(const std::string &path)
{
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        ShowWarningBox(Utf8Text{path + " doesn't exist"});
        return false;
    }
    letMessagesRun();
    Clear();
    letMessagesRun();
    plat::BusyScope wait;
    folder_.SetPasswordStoreName(withExtension(plat::resolveLink(path), ".vpx"));
    bool ok = false;
    loadFileNames_ = std::make_unique<std::unordered_set<std::string>>();
    try {
        ok = loadObjects(path);
    } catch (const std::exception &) {
        ok = false;
    }
    loadFileNames_.reset();
    if (ok) {
        fileName_ = path;
        if (OnAfterNew)
            OnAfterNew();
    } else {
        New();
        ShowInfoBox(Utf8Text{"Error reading file: " + path});
    }
    Modified = false;
    return ok;
}

// ---- TVekPagePass

TVekPagePass::TVekPagePass(const TVekset *document, Walk walk)
    : document_(document), keep_(walk == Walk::Rising ? 1 : kKeep)
{
    if (!document_)
        return;
    outer_ = document_->pendingPages_.passes++ == 0;
    if (outer_)
        madeBefore_ = document_->pendingPages_.made;
}

TVekPagePass::~TVekPagePass()
{
    if (!document_)
        return;
    --document_->pendingPages_.passes;
    if (outer_) {
        recent_.clear();
        letGo();
    }
}

TVekoggetto *TVekPagePass::Page(std::int64_t number)
{
    if (!document_)
        return nullptr;
    const std::int64_t block = number / TVekset::PendingPages::kBlock;
    if (outer_ && number >= 0 && (recent_.empty() || recent_.back() != block)) {
        std::erase(recent_, block);
        recent_.push_back(block);
        if (recent_.size() > keep_)
            recent_.erase(recent_.begin());
        letGo();
    }
    return document_->Objects().GetObject(testoHtml, number);
}

// Every block the pass made and no longer keeps whose pages are all as read, within the records of the file (a
// page added after the last record keeps its block), is emptied and waits in the file again.
void TVekPagePass::letGo()
{
    TVekset::PendingPages &pending = document_->pendingPages_;
    auto &list = document_->store_.lists_[testoHtml];
    const auto size = static_cast<std::int64_t>(list.size());
    std::vector<std::int64_t> forgotten; // the places of the texts of the pages let go of
    for (std::size_t b = 0; b < pending.made.size() && b < madeBefore_.size(); ++b) {
        const auto block = static_cast<std::int64_t>(b);
        if (!pending.made[b] || madeBefore_[b] || std::find(recent_.begin(), recent_.end(), block) != recent_.end())
            continue;
        const std::int64_t first = block * TVekset::PendingPages::kBlock;
        const std::int64_t end = std::min(first + TVekset::PendingPages::kBlock, size);
        if (end > pending.count)
            continue;
        bool asRead = true;
        for (std::int64_t i = first; i < end && asRead; ++i) {
            const auto *page = dynamic_cast<const TVektesto *>(list[static_cast<std::size_t>(i)].get());
            asRead = page && page->AsRead();
        }
        if (!asRead)
            continue;
        for (std::int64_t i = first; i < end; ++i) {
            if (const auto place = list[static_cast<std::size_t>(i)]->PendingTextPlace();
                place.source && place.source == document_->pageTexts_.get())
                forgotten.push_back(place.at);
            list[static_cast<std::size_t>(i)].reset();
        }
        pending.made[b] = false;
        ++pending.left;
    }
    if (!forgotten.empty() && document_->pageTexts_)
        document_->pageTexts_->Forget(std::move(forgotten));
}
