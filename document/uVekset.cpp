#include "uVekset.h"

#include "EngineServices.h"
#include "VekKindTable.h"

#include "foundation/ProgramSwitches.h"
#include "foundation/u3Utils.h"
#include "foundation/uConvert.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/ByteStream.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "platform/WinPaths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char *const kCdKey = "\\SOFTWARE\\Corvane\\PellioRD\\";

unsigned randomBelow(unsigned limit)
{
    return std::uniform_int_distribution<unsigned>(0, limit - 1)(Engine().Random);
}

std::string lowHex(unsigned value, int digits)
{
    return IntToLowHex(static_cast<std::int32_t>(value), digits);
}

// The folder's path without its closing "/": a link is then seen as the link, not followed.
std::string folderPath(const std::string &folder)
{
    const std::size_t last = folder.find_last_not_of('/');
    return last == std::string::npos ? folder : folder.substr(0, last + 1);
}

// A folder this user owns that is a real directory, no link to one.
bool ownFolder(const std::string &folder, struct stat &st)
{
    return ::lstat(folderPath(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

bool ownFolder(const std::string &folder)
{
    struct stat st {};
    return ownFolder(folder, st);
}

// A folder of ours to keep the document's files in: our own and open to nobody else.
bool privateFolder(const std::string &folder)
{
    struct stat st {};
    return ownFolder(folder, st) && (st.st_mode & 07777) == 0700;
}

std::string newPrivateFolder()
{
    std::string pattern = GetTempFolder() + "vek-XXXXXX";
    if (!::mkdtemp(pattern.data()) || ::chmod(pattern.c_str(), 0700) != 0)
        throw std::runtime_error("Unable to create directory");
    return pattern + "/";
}

// A file name from a document as a safe name inside a folder of ours.
std::string safeBaseName(std::string_view name)
{
    std::string base(plat::windowsFileName(name));
    if (base.empty() || base == "." || base == "..")
        base = "file";
    return base;
}

} // namespace

std::string TVekset::AuthorForNewDocuments()
{
    if (const auto &author = Engine().AuthorForNewDocuments)
        return *author;
    const char *u = std::getenv("USER");
    return std::string(u ? u : "");
}

TVekset::TVekset()
{
    New();
}

TVekset::~TVekset()
{
    try {
        Clear();
    } catch (const std::exception &) {
        // Nothing may escape the destruction of a document.
    }
    if (!tempFolder_.empty() && ownFolder(tempFolder_))
        DeleteFolderTree(tempFolder_);
}

std::vector<TDocumentView *> TVekset::DocumentViews() const
{
    std::vector<TDocumentView *> out = views_;
    for (int i = 0; i < FrameSets.Count(); ++i)
        if (auto *view = dynamic_cast<TDocumentView *>(FrameSets.Get(i)))
            if (std::find(out.begin(), out.end(), view) == out.end())
                out.push_back(view);
    return out;
}

void TVekset::Clear()
{
    charSetRead_ = false;
    charSetCache_.clear();
    ClearImageCache();
    TmpFrameSetEnd();
    dataSources_.clear();
    // A working copy refers to the objects of its page, which are freed below. Letting go of a page may commit
    // it, so this comes before the document counts as unmodified.
    for (TDocumentView *view : DocumentViews())
        if (view->ShownPage() != -1)
            view->SetShownPage(-1);
    Modified = false;
    for (auto &list : lists_)
        list.clear();
    for (auto &marks : freeSlots_)
        marks.clear();
    pendingPages_ = {};
    pageTexts_.reset();
    undoList_ = std::make_unique<TVekundoList>(this);
    if (!Identity().reader)
        undoList_->SetDepth(undoDeep_);
    fileStream_.reset();
    fileSize_ = 0;
    fileName_.clear();
    defaultStyles_ = {nullptr, nullptr};
    styleNames_.clear();
    remap_.clear();
    if (!tempFolder_.empty() && ownFolder(tempFolder_))
        ClearFolder(tempFolder_);
}

void TVekset::New()
{
    if (OnBeforeNew)
        OnBeforeNew();
    Clear();
    header_.setDefaults(AuthorForNewDocuments(), PixelsPerInch());
    header_.setStr(VekHeader::OfsCheckCode, VekHeader::CheckCodeLen, HeaderCheckCode(header_));
    CreateDefaultStyles();
    if (TVekoggetto *settings = SettingsObject()) {
        settings->SetSetting("index", "index.htm");
        settings->SetSetting("cart", "js.js");
    }
    passwordStore_ = TempFolder() + "tmppass.vpx";
    if (OnAfterNew)
        OnAfterNew();
    Modified = false;
}

void TVekset::SetUndoDeep(int value)
{
    undoDeep_ = value;
    // The reader's list keeps its own depth: it only records, and never undoes.
    if (undoList_ && !Identity().reader)
        undoList_->SetDepth(value);
}

std::string TVekset::GetCharSet()
{
    if (!charSetRead_) {
        TVekoggetto *settings = SettingsObject();
        charSetCache_ = settings ? settings->GetSetting("CharSet") : std::string();
        charSetRead_ = true;
    }
    return charSetCache_;
}

void TVekset::SetCharSet(const std::string &value)
{
    charSetCache_ = value;
    charSetRead_ = true;
    if (TVekoggetto *settings = SettingsObject())
        settings->SetSetting("CharSet", value);
}

// ---- objects

std::unique_ptr<TVekoggetto> TVekset::NewObject(TOggettiHel kind)
{
    std::unique_ptr<TVekoggetto> o =
        kind == testoHtml ? std::make_unique<TVektesto>() : std::make_unique<TVekoggetto>();
    o->Kind = kind;
    o->Set = this;
    o->ResetRecord();
    return o;
}

TVekoggetto *TVekset::GetObject(int kind, std::int64_t number) const
{
    if (number < 0 || number > 0xFFFFFF || kind < 0 || kind >= none)
        return nullptr;
    if (kind == zipLink || kind == mappaClic) {
        const ObjectId old = MakeObjectId(static_cast<unsigned>(kind), static_cast<std::uint32_t>(number));
        for (const auto &[from, to] : remap_) {
            if (from == old) {
                kind = static_cast<int>(KindOfId(to));
                number = NumberOfId(to);
                break;
            }
        }
    }
    const auto &list = lists_[static_cast<std::size_t>(kind)];
    if (number >= static_cast<std::int64_t>(list.size()))
        return nullptr;
    if (kind == testoHtml)
        makePages(number, number);
    return list[static_cast<std::size_t>(number)].get();
}

TVekoggetto *TVekset::ObjectById(ObjectId id) const
{
    if (id < 0)
        return nullptr;
    return GetObject(static_cast<int>(KindOfId(id)), NumberOfId(id));
}

int TVekset::SlotCount(int kind) const
{
    if (kind < 0 || kind >= KindCount)
        return 0;
    return static_cast<int>(lists_[static_cast<std::size_t>(kind)].size());
}

int TVekset::RegisterObject(int kind, std::int64_t slot, std::unique_ptr<TVekoggetto> object)
{
    if (kind < 0 || kind >= KindCount || !object)
        return -1;
    const auto &list = lists_[static_cast<std::size_t>(kind)];
    const auto size = static_cast<std::int32_t>(list.size());
    if (slot < 0 || slot > 0xFFFFFF) {
        objects(static_cast<std::size_t>(kind)); // a free slot may be among the pages not made yet
        // The lowest free slot: only marked slots can hold a free object; those that do not lose their mark.
        TFreeSlotMarks &marks = freeSlots_[static_cast<std::size_t>(kind)];
        const TVekoggetto *raw = object.get();
        slot = size;
        for (std::int32_t i = marks.next(0); i >= 0 && i < size; i = marks.next(i + 1)) {
            const auto &o = list[static_cast<std::size_t>(i)];
            if (o && o.get() != raw && o->IsFree()) {
                slot = i;
                break;
            }
            marks.unmark(i);
        }
    }
    const auto number = static_cast<std::int32_t>(std::min<std::int64_t>(slot, size));
    place(kind, number, std::move(object));
    return number;
}

void TVekset::place(int kind, std::int32_t slot, std::unique_ptr<TVekoggetto> object)
{
    auto &list = lists_[static_cast<std::size_t>(kind)];
    TFreeSlotMarks &marks = freeSlots_[static_cast<std::size_t>(kind)];
    TVekoggetto *raw = object.get();
    if (kind == testoHtml)
        makePages(slot, slot);
    if (slot < static_cast<std::int32_t>(list.size())) {
        auto &at = list[static_cast<std::size_t>(slot)];
        if (at && at.get() != raw) {
            std::unique_ptr<TVekoggetto> previous = std::move(at);
            previous->Record.reportWritesTo(nullptr, 0);
            previous->Clear();
        }
        at = std::move(object);
    } else {
        list.push_back(std::move(object));
    }
    raw->Number = slot;
    raw->Set = this;
    raw->Registered = true;
    raw->Record.reportWritesTo(&marks, slot);
    if (raw->IsFree())
        marks.mark(slot);
    else
        marks.unmark(slot);
    Modified = true;
}

TVekoggetto *TVekset::Register(std::unique_ptr<TVekoggetto> object, std::int64_t slot)
{
    if (!object)
        return nullptr;
    TVekoggetto *raw = object.get();
    return RegisterObject(raw->Kind, slot, std::move(object)) < 0 ? nullptr : raw;
}

std::unique_ptr<TVekoggetto> TVekset::ReleaseSlot(int kind, std::int64_t number)
{
    if (kind < 0 || kind >= KindCount || number < 0)
        return nullptr;
    auto &list = lists_[static_cast<std::size_t>(kind)];
    if (number >= static_cast<std::int64_t>(list.size()))
        return nullptr;
    if (kind == testoHtml)
        makePages(number, number);
    std::unique_ptr<TVekoggetto> taken = std::move(list[static_cast<std::size_t>(number)]);
    if (taken)
        taken->Record.reportWritesTo(nullptr, 0);
    return taken;
}

TVekoggetto *TVekset::PageFrameSet(int page) const
{
    const TVekoggetto *p = GetObject(testoHtml, page);
    if (!p)
        return nullptr;
    const std::int32_t n = p->Record.i32(rec::page::FrameSet);
    return n < 0 ? nullptr : GetObject(mappaFrame, n);
}

TVekoggetto *TVekset::FindEqualObject(TVekoggetto &object) const
{
    if (object.Kind >= KindCount)
        return nullptr;
    for (const auto &o : objects(object.Kind))
        if (o && o->EqualsObject(object))
            return o.get();
    return nullptr;
}

void TVekset::AddDataSource(TVekoggetto *object)
{
    if (object && std::find(dataSources_.begin(), dataSources_.end(), object) == dataSources_.end())
        dataSources_.push_back(object);
}

void TVekset::ForgetDataSource(TVekoggetto *object)
{
    dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), object), dataSources_.end());
}

// ---- header-backed

TVekoggetto *TVekset::holderObject(std::size_t headerOffset, TOggettiHel kind, std::uint8_t subtype, bool settings)
{
    const ObjectId id = header_.i32(headerOffset);
    if (id > 0)
        if (TVekoggetto *o = ObjectById(id); o && o->Kind == kind && !o->IsFree())
            return o;
    auto fresh = NewObject(kind);
    fresh->Clear();
    fresh->SetSubtype(subtype);
    if (settings)
        fresh->Record.setU8(rec::datasource::Use, rec::datasource::UseSettings);
    TVekoggetto *o = Register(std::move(fresh));
    if (o)
        header_.setI32(headerOffset, o->Id());
    return o;
}

TVekoggetto *TVekset::PageOrderObject()
{
    return holderObject(VekHeader::OfsPageOrder, shortObj, rec::element::Holder, false);
}

TVekoggetto *TVekset::CustomOrderObject()
{
    return holderObject(VekHeader::OfsCustomOrder, shortObj, rec::element::Holder, false);
}

TVekoggetto *TVekset::SettingsObject()
{
    return holderObject(VekHeader::OfsSettings, dbloc, rec::datasource::Live, true);
}

// ---- styles and names

void TVekset::CreateDefaultStyles()
{
    const char *names[2] = {"[no style]", "[no style intab]"};
    for (int i = 0; i < 2; ++i) {
        auto style = NewObject(stileParagrafo);
        style->InitNew();
        style->Record.setStr(rec::style::Name, rec::style::NameLen, names[i]);
        if (i == 1) {
            style->Record.setI16(rec::style::LeftMargin, 0);
            style->Record.setI16(rec::style::RightMargin, 0);
        }
        defaultStyles_[static_cast<std::size_t>(i)] = Register(std::move(style));
    }
    Modified = false;
}

// ---- files and folders

const std::string &TVekset::TempFolder()
{
    if (tempFolder_.empty() || !privateFolder(tempFolder_)) {
        // A folder made again at our path (after a cleaner removed ours) belongs to whoever made it, who could
        // read or swap what we put there: we leave it alone and work in a new one.
        const std::string old = tempFolder_;
        tempFolder_ = newPrivateFolder();
        if (!old.empty() && passwordStore_.rfind(old, 0) == 0)
            passwordStore_ = tempFolder_ + passwordStore_.substr(old.size());
    }
    return tempFolder_;
}

const std::string &TVekset::PasswordStoreName()
{
    // An untitled document keeps its passwords in the temporary folder.
    if (!tempFolder_.empty() && passwordStore_.rfind(tempFolder_, 0) == 0)
        TempFolder();
    return passwordStore_;
}

bool TVekset::OwnsTempFile(const std::string &path)
{
    if (path.empty() || tempFolder_.empty() || !privateFolder(tempFolder_))
        return false;
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(tempFolder_, ec);
    const fs::path file = fs::weakly_canonical(path, ec);
    if (ec)
        return false;
    const auto [f, p] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return f == folder.end() && p != file.end();
}

std::string TVekset::TempFileName(const std::string &name)
{
    const std::string folder = TempFolder();
    std::string candidate = folder + safeBaseName(name);
    std::error_code ec;
    while (fs::exists(candidate, ec))
        candidate = folder + "re" + lowHex(randomBelow(4096), 3) + lowHex(randomBelow(4096), 3) +
                    std::string(plat::windowsExtension(candidate));
    return candidate;
}

std::string TVekset::UniqueEmbeddedFileName(const std::string &name, const TVekoggetto *except) const
{
    std::string candidate = safeBaseName(name);
    const std::string ext(plat::windowsExtension(name));
    const auto taken = [this, except](const std::string &lower) {
        for (unsigned kind = 0; kind < KindCount; ++kind) {
            const KindFacts &facts = FactsOfKind(kind);
            if (facts.data != DataForm::StoredFile)
                continue;
            for (const auto &o : objects(kind))
                if (o && o.get() != except &&
                    plat::lowerCase(o->Record.str(facts.fileName.offset, facts.fileName.length)) == lower)
                    return true;
        }
        return false;
    };
    while (taken(plat::lowerCase(candidate)))
        candidate = "ed" + lowHex(randomBelow(0xFFFFFF), 6) + ext;
    return candidate;
}

// ---- link addresses

std::string TVekset::ExpandCdDrive(const std::string &address, bool ask)
{
    const std::string marker = "cddrive:";
    const std::string lower = plat::lowerCase(address);
    if (lower.find(marker) == std::string::npos)
        return address;
    std::string folder = RegReadString(kCdKey, "cddrive");
    if (folder == "notfound")
        folder.clear();
    if (folder.empty() && ask) {
        if (auto chosen = plat::prompter().folder({"Select CD path:", ""})) {
            folder = plat::utf8ToCp1252(*chosen);
            RegWriteString(kCdKey, "cddrive", folder);
        }
    }
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = lower.find(marker); at != std::string::npos; at = lower.find(marker, from)) {
        out += address.substr(from, at - from);
        out += folder;
        from = at + marker.size();
        if (from >= address.size() || (address[from] != '\\' && address[from] != '/'))
            out += '\\';
    }
    out += address.substr(from);
    return out;
}

bool TVekset::ParseDocumentLink(const std::string &address, std::string &file, bool &isThis, int &page)
{
    if (!plat::startsWithText(address, "pellio:"))
        return false;
    const bool askCd = page == -2;
    std::size_t start = 7;
    if (address.compare(7, 2, "//") == 0)
        start = 9;
    const std::size_t bar = address.find('|', start);
    std::string target = address.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (plat::startsWithText(target, "cddrive:"))
        target = ExpandCdDrive(target, askCd);
    const std::string folder = fileName_.empty() ? std::string(".") : fs::path(fileName_).parent_path().string();
    file = plat::resolveWindowsPath(target, folder);
    isThis = !fileName_.empty() && plat::sameFile(file, fileName_);
    if (bar == std::string::npos) {
        page = 0; // no page part: the first page
    } else if (bar + 1 == address.size()) {
        page = -2;
    } else {
        const std::string digits = address.substr(bar + 1, 12);
        char *end = nullptr;
        const long v = std::strtol(digits.c_str(), &end, 10);
        page = (end == digits.c_str() || *end != '\0' || v < 0 || v > 0x7FFFFFFF) ? 0 : static_cast<int>(v);
    }
    return true;
}

std::string TVekset::ReadDataArea(std::int64_t position, std::int64_t size) const
{
    if (!fileStream_ || position < 0 || size < 0)
        throw plat::StreamError("Stream read error");
    const std::int64_t at = dataStart_ + position;
    if (at > fileSize_ || size > fileSize_ - at)
        throw plat::StreamError("Stream read error");
    return fileStream_->readAt(at, static_cast<std::size_t>(size));
}

// ---- reading other documents

bool ReadDocumentDirectory(plat::Stream &stream, TVekDirectory &directory)
{
    try {
        stream.setPosition(0);
        stream.readBuffer(directory.Header.data(), VekHeader::Size);
        if (plat::upperAscii(directory.Header.magic()) != "NEMI" || directory.Header.version() >= 3)
            return false;
        const unsigned h = directory.Header.highestKind();
        if (h >= KindCount)
            return false;
        directory.Kinds.clear();
        for (unsigned k = 0; k <= h; ++k) {
            TVekDirectoryEntry e;
            e.Offset = stream.readI32();
            e.RecordSize = stream.readI32();
            e.Count = stream.readI32();
            directory.Kinds.push_back(e);
        }
        directory.RecordAreaStart = 1994 + 12 * static_cast<std::int64_t>(h);
        return true;
    } catch (const plat::StreamError &) {
        return false;
    }
}

std::string DocumentPageFileName(const std::string &documentFile, int page, const std::string &extension)
{
    if (page < 0)
        return {};
    try {
        plat::FileStream f(documentFile, plat::FileMode::OpenRead);
        VekHeader h;
        f.readBuffer(h.data(), VekHeader::Size);
        if (h.version() == 0 || h.version() == 1)
            return "LinkToOldHypertext" + extension;
        if (page == h.i32(VekHeader::OfsCoverPage))
            return h.expPrefix() + "_index" + extension;
        return h.expPrefix() + "_" + IntToLowHex(page, 6) + extension;
    } catch (const std::exception &) {
        return {};
    }
}

std::string ReadObjectTitleFromFile(const std::string &documentFile, ObjectId id)
{
    if (id < 0 || id >= 0x01000000)
        return {};
    try {
        plat::FileStream f(documentFile, plat::FileMode::OpenRead);
        TVekDirectory dir;
        if (!ReadDocumentDirectory(f, dir) || dir.Kinds.empty())
            return {};
        const TVekDirectoryEntry &pages = dir.Kinds[0];
        if (id >= pages.Count || pages.RecordSize <= 0 || pages.Offset < 0)
            return {};
        f.setPosition(dir.RecordAreaStart + pages.Offset + static_cast<std::int64_t>(id) * pages.RecordSize);
        TVekRecord record;
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(pages.RecordSize, TVekRecord::Size));
        std::string bytes = f.readBytes(n);
        record.assign(0, bytes);
        return record.str(rec::page::Title, rec::page::TitleLen);
    } catch (const std::exception &) {
        return {};
    }
}
