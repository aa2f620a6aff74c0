/*
 * Empties and restarts one open document, answers its document-wide questions, and reads a few
 * facts out of other document files without loading them. The constructor and New both go through
 * Clear, which drops the objects, caches, undo list and file stream in a fixed order; New then
 * fills the header before it makes styles and settings. Settings and page orders live in ordinary
 * objects whose ids the header keeps, and holderObject makes them on demand, so the character set
 * and code page come from there too. The free functions at the end share no state with a document:
 * they open the named file, read what they need and return an empty result on failure.
 */
#include "uVekset.h"

#include "EngineServices.h"
#include "VekKindTable.h"

#include "foundation/ProgramSwitches.h"
#include "foundation/u3Utils.h"
#include "foundation/uConvert.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/ByteStream.h"
#include "platform/CodePages.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "platform/WinPaths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char *const kCdKey = "\\SOFTWARE\\Corvane\\PellioRD\\";

} // namespace

std::string TVekset::AuthorForNewDocuments()
{
    if (const auto &author = Engine().AuthorForNewDocuments)
        return *author;
    const char *u = std::getenv("USER");
    return std::string(u ? u : "");
}

// The store and the style table receive this document while it is still being built. No handlers
// can be attached yet, so this first New fires neither event.
TVekset::TVekset() : store_(*this), styles_(*this)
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
}

std::vector<TVekset::TViewPage> TVekset::ReleaseViewPages()
{
    std::vector<TViewPage> shown;
    std::vector<TDocumentView *> told;
    const auto release = [&](TDocumentView *view, int entry) {
        if (!view || std::find(told.begin(), told.end(), view) != told.end())
            return;
        told.push_back(view);
        // A negative page means the view shows none, so it is neither recorded nor told. The entry
        // is stored before the page is let go, because that call may change the registry.
        if (const int page = view->MainPageNumber(); page >= 0) {
            shown.push_back({view, entry, page});
            view->SetMainPageNumber(-1);
        }
    };
    // Count is asked again on each round, since releasing a page can shorten the list.
    for (int i = 0; i < FrameSets.Count(); ++i)
        release(FrameSets.ViewAt(i), i);
    return shown;
}

// A recorded view may have been destroyed meanwhile, so its pointer is only compared with the
// registry entry and is used once the two match.
void TVekset::TakeBackPages(const std::vector<TViewPage> &shown)
{
    for (const TViewPage &s : shown) {
        // A frame set that went, or now shows another document, left its entry.
        if (FrameSets.ViewAt(s.Entry) == s.View)
            s.View->SetMainPageNumber(s.Page);
    }
}

// The header is left as it was, ids of the old holder objects included; New overwrites it with
// defaults straight afterwards.
void TVekset::Clear()
{
    charSetRead_ = false;
    charSetCache_.clear();
    ClearImageCache();
    TmpFrameSetEnd();
    // These are bare pointers to objects of the store, so they go before the store is emptied.
    dataSources_.clear();
    // A working copy refers to the objects of its page, which are freed below. Letting go of a page may commit
    // it, so this comes before the document counts as unmodified.
    ReleaseViewPages();
    Modified = false;
    store_.clear();
    pendingPages_ = {};
    pageTexts_.reset();
    undoList_ = std::make_unique<TVekundoList>(this);
    if (!Identity().reader)
        undoList_->SetDepth(undoDeep_);
    fileStream_.reset();
    fileSize_ = 0;
    fileName_.clear();
    styles_.defaultStyles_ = {nullptr, nullptr};
    styles_.names_.clear();
    folder_.Empty();
}

void TVekset::New()
{
    if (OnBeforeNew)
        OnBeforeNew();
    Clear();
    header_.setDefaults(AuthorForNewDocuments(), PixelsPerInch());
    // The check code is computed from the header, so the defaults have to be in it first.
    header_.setStr(VekHeader::OfsCheckCode, VekHeader::CheckCodeLen, HeaderCheckCode(header_));
    styles_.CreateDefaultStyles();
    // The store is empty here, so this call registers a new settings object and writes its id into
    // the header.
    if (TVekoggetto *settings = SettingsObject()) {
        settings->SetSetting("index", "index.htm");
        settings->SetSetting("cart", "js.js");
    }
    folder_.SetPasswordStoreName({}); // named in the temporary folder when first asked for
    if (OnAfterNew)
        OnAfterNew();
    // Done last, so that neither the building steps nor a handler of OnAfterNew leave a new
    // document marked as changed.
    Modified = false;
}

void TVekset::SetUndoDeep(int value)
{
    undoDeep_ = value;
    // The reader's list keeps its own depth: it only records, and never undoes.
    if (undoList_ && !Identity().reader)
        undoList_->SetDepth(value);
}

// Reads the setting once and then answers from the cache. The first call can register a settings
// object, so even this look-up may add to the document.
std::string TVekset::GetCharSet()
{
    if (!charSetRead_) {
        TVekoggetto *settings = SettingsObject();
        cacheCharSet(settings ? settings->GetSetting("CharSet") : std::string());
    }
    return charSetCache_;
}

void TVekset::cacheCharSet(const std::string &value)
{
    charSetCache_ = value;
    charSetRead_ = true;
    const int named = plat::codePageOfCharset(value);
    codePage_ = named != 0 ? named : plat::kWesternCodePage;
}

int TVekset::CodePage()
{
    if (!charSetRead_)
        GetCharSet();
    return codePage_;
}

// Changes only the cache and the setting. Stored text is not converted: the same bytes are read in
// the new code page from now on.
void TVekset::SetCharSet(const std::string &value)
{
    cacheCharSet(value);
    if (TVekoggetto *settings = SettingsObject())
        settings->SetSetting("CharSet", value);
}

// ---- objects

TVekoggetto *TVekset::PageFrameSet(int page) const
{
    const TVekoggetto *p = store_.GetObject(testoHtml, page);
    if (!p)
        return nullptr;
    // The page record keeps the number of its frame set in the list of that kind; a negative
    // number means it has none.
    const std::int32_t n = p->Record.i32(rec::page::FrameSet);
    return n < 0 ? nullptr : store_.GetObject(mappaFrame, n);
}

// Null and repeated objects are ignored. The list does not own its entries, so an object must be
// taken out with ForgetDataSource before it is freed.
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
    // The id in the header is trusted only if it is positive and leads to an object of the
    // expected kind that is not free. Otherwise a new holder is made and its id replaces the old
    // one.
    const ObjectId id = header_.i32(headerOffset);
    if (id > 0)
        if (TVekoggetto *o = store_.ObjectById(id); o && o->Kind == kind && !o->IsFree())
            return o;
    auto fresh = store_.NewObject(kind);
    fresh->Clear();
    fresh->SetSubtype(subtype);
    if (settings)
        fresh->Record.setU8(rec::datasource::Use, rec::datasource::UseSettings);
    TVekoggetto *o = store_.Register(std::move(fresh));
    // The id is taken from the registered object. If registration gives null, the header stays
    // unchanged and the caller gets null, which is why callers test the result.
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

// ---- files and folders

std::string TVekset::UniqueEmbeddedFileName(const std::string &name, const TVekoggetto *except) const
{
    std::string candidate = SafeFileName(name);
    const std::string ext(plat::windowsExtension(name));
    const auto taken = [this, except](const std::string &lower) {
        // During a load the set of names read so far replaces the search through the objects. This
        // method only looks names up in it; the chosen name is not added here. With an exception
        // given, the objects are searched, since the set cannot tell whose name it holds.
        if (loadFileNames_ && !except)
            return loadFileNames_->contains(lower);
        for (unsigned kind = 0; kind < KindCount; ++kind) {
            const KindFacts &facts = FactsOfKind(kind);
            if (facts.data != DataForm::StoredFile)
                continue;
            for (const auto &o : store_.objects(kind))
                if (o && o.get() != except &&
                    plat::lowerCase(o->Record.str(facts.fileName.offset, facts.fileName.length)) == lower)
                    return true;
        }
        return false;
    };
    // Names are compared in lower case, so "Photo.JPG" collides with "photo.jpg". A taken name
    // gives way to "ed", six random hex digits and the original extension, and each new candidate
    // is tested again.
    while (taken(plat::lowerCase(candidate)))
        candidate = "ed" + RandomLowHex(0xFFFFFF, 6) + ext;
    return candidate;
}

// ---- link addresses

namespace {

// Every "cddrive:" of Text replaced by Folder, with a separator after it where the text has none.
std::string replaceCdDrive(const std::string &text, const std::string &folder)
{
    const std::string marker = "cddrive:";
    // The search runs on a lower-case copy, while the pieces are cut from the original at the same
    // positions. Lowering only ASCII letters keeps the byte positions equal.
    const std::string lower = plat::lowerAscii(text);
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = lower.find(marker); at != std::string::npos; at = lower.find(marker, from)) {
        out += text.substr(from, at - from);
        out += folder;
        from = at + marker.size();
        // With folder "D:", both "cddrive:img" and "cddrive:\img" become "D:\img"; the separator
        // is added only in the first case.
        if (from >= text.size() || (text[from] != '\\' && text[from] != '/'))
            out += '\\';
    }
    out += text.substr(from);
    return out;
}

} // namespace

std::string TVekset::cdDriveFolder(bool ask)
{
    // Both programs keep the folder as engine text, a name the code page cannot hold as a link keeps it.
    std::string folder = plat::addressFromCp1252(RegReadString(kCdKey, "cddrive"));
    // A stored "notfound" counts as no folder at all.
    if (folder == "notfound")
        folder.clear();
    if (folder.empty() && ask) {
        // Cancelling the prompt stores nothing and leaves the folder empty, so the next call that
        // may ask will ask again.
        if (auto chosen = plat::prompter().folder({"Select CD path:", ""})) {
            folder = *chosen;
            RegWriteString(kCdKey, "cddrive", plat::addressToCp1252(folder));
        }
    }
    // Separators at the end are dropped because replaceCdDrive adds its own: a chosen "D:\"
    // becomes "D:" here.
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder;
}

std::string TVekset::ExpandCdDrive(const std::string &address, bool ask)
{
    // Tested first, so an address without the marker neither reads the registry nor brings up the
    // prompt.
    if (plat::lowerAscii(address).find("cddrive:") == std::string::npos)
        return address;
    return replaceCdDrive(address, cdDriveFolder(ask));
}

bool TVekset::ParseDocumentLink(const std::string &address, std::string &file, bool &isThis, int &page)
{
    return ParseDocumentAddress(plat::addressFromCp1252(address), file, isThis, page);
}

bool TVekset::ParseDocumentAddress(const std::string &address, std::string &file, bool &isThis, int &page)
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
    // Relative targets count from the folder of this document, or from the current directory while
    // it has no file name.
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
        // The whole rest must be a number from 0 to 0x7FFFFFFF; otherwise the first page is taken.
        // "12" gives 12, while "12x" and "-3" both give 0.
        page = (end == digits.c_str() || *end != '\0' || v < 0 || v > 0x7FFFFFFF) ? 0 : static_cast<int>(v);
    }
    return true;
}

std::string TVekset::ReadDataArea(std::int64_t position, std::int64_t size) const
{
    if (!fileStream_ || position < 0 || size < 0)
        throw plat::StreamError("Stream read error");
    const std::int64_t at = dataStart_ + position;
    // The size is compared with what is left after the start, since adding it to the start could
    // overflow. With a file of 1240 bytes and a start of 1200, a size of 40 passes and 50 throws.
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
        // Checked before the table is read, because this number decides how many entries the loop
        // takes from the file.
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
        // An entry is three 32-bit values, 12 bytes, so the records start later the more kinds the
        // file lists: a highest kind of 26 gives 1994 + 312 = 2306.
        directory.RecordAreaStart = 1994 + 12 * static_cast<std::int64_t>(h);
        return true;
    } catch (const plat::StreamError &) {
        // A file that ends too early comes out here; the directory may then be partly filled and
        // must not be used.
        return false;
    }
}

std::string LettersRefusal(int codePage, std::string_view holder, const QString &lacking, std::string_view outcome)
{
    std::string text = plat::lackingLettersText(holder, lacking, codePage);
    if (!outcome.empty())
        text += " " + std::string(outcome);
    // Only the author can change the character set: the reader is not sent to a menu it does not have.
    if (const int holding = plat::codePageHolding(lacking); holding && !Identity().reader)
        text += "\n\nTo write them, set the hypertext's character set to " + plat::codePageCharsetName(holding) +
                " (Hypertext > Current hypertext properties, \"Charset:\"); letters beyond A to Z already written are "
                "then read in that code page too.";
    return text;
}

std::string ExportPrefixFromFileName(const std::string &path, std::size_t length, PrefixEnd end)
{
    // Without Qt: the programs that only open and save documents load none.
    const plat::Cp1252Held held = plat::utf8ToCp1252Held(std::filesystem::path(path).filename().string());
    // The name is cut to the length before the dot is looked for, so a dot beyond the cut has no
    // effect. "My.Trip.vek" cut to 8 is "My.Trip.", which ends up as "my" with FirstDot and
    // "my.trip" with LastDot.
    std::string prefix = ReplaceUnsafeChars(held.bytes).substr(0, length);
    const std::size_t dot = end == PrefixEnd::FirstDot ? prefix.find('.') : prefix.rfind('.');
    if (dot != std::string::npos)
        prefix.erase(dot);
    // Nothing of the name is left when only the "_" of blanks and unsafe signs are.
    const bool named = prefix.find_first_not_of('_') != std::string::npos;
    // Both conditions are needed: a name made only of "_" whose letters were all held is kept as
    // it is.
    return !held.lacking.empty() && !named ? std::string() : plat::lowerCase(prefix);
}

// Reads only the header, so the page number is not compared with the pages the file has. With
// prefix "trip" and extension ".htm", page 31 gives "trip_00001f.htm" and the cover page
// "trip_index.htm".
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
    // Only ids below 0x01000000 are accepted, because the id is used directly as the record number
    // in the first kind, the pages.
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
        // The product is taken in 64 bits, so a high id with large records does not overflow. With
        // an area start of 2306, offset 0 and records of 500 bytes, id 3 is read at 3806.
        f.setPosition(dir.RecordAreaStart + pages.Offset + static_cast<std::int64_t>(id) * pages.RecordSize);
        TVekRecord record;
        // The record size comes from the file and may differ from the one in memory. A longer
        // record is read only as far as it fits; a shorter one fills just the beginning.
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(pages.RecordSize, TVekRecord::Size));
        std::string bytes = f.readBytes(n);
        record.assign(0, bytes);
        return record.str(rec::page::Title, rec::page::TitleLen);
    } catch (const std::exception &) {
        return {};
    }
}
