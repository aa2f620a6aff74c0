// One open document: it owns its objects (Objects(): 27 lists, one per kind, index = number), its paragraph styles
// (Styles()), its private temporary folder (PrivateFolder()), the header and the open file of the loaded document,
// and answers the document-wide look-ups: the header's holder objects, data sources, link addresses.
#pragma once

#include "VekHeader.h"
#include "VekObjectStore.h"
#include "VekPrivateFolder.h"
#include "VekStyleTable.h"
#include "platform/CodePages.h"
#include "uVekogge.h"
#include "uVekundo.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace plat {
class FileStream;
class Stream;
} // namespace plat

struct TVekDirectoryEntry {
    std::int32_t Offset = 0;
    std::int32_t RecordSize = 0;
    std::int32_t Count = 0;
};
struct TVekDirectory {
    VekHeader Header;
    std::vector<TVekDirectoryEntry> Kinds;
    std::int64_t RecordAreaStart = 0;
};
// The metrics of a font as the system gives them, in pixels (what a converter asks of a font: its family for an
// RTF font table, its height and widths).
struct TVekTextMetrics {
    int Height = 0; // ascent + descent
    int Ascent = 0;
    int Descent = 0;
    int InternalLeading = 0; // how much of the height lies above the em square
    int ExternalLeading = 0;
    int AveCharWidth = 0;
    int MaxCharWidth = 0;
    int Weight = 0; // 400 normal, 700 bold
    // The family in the high nibble (FamilyRoman ...), the flags in the low one (VariablePitch: set for a font of
    // variable pitch).
    std::uint8_t PitchAndFamily = 0;
    std::string FaceName; // the font the system took for the name
    static constexpr std::uint8_t VariablePitch = 0x01, Vector = 0x02, TrueType = 0x04;
    static constexpr std::uint8_t FamilyRoman = 0x10, FamilySwiss = 0x20, FamilyModern = 0x30, FamilyScript = 0x40,
                                  FamilyDecorative = 0x50;
};

// A picture object that an operation made (unregistered, the caller's) or found (an equal one of the document).
struct TVekPictureResult {
    std::unique_ptr<TVekoggetto> Created;
    TVekoggetto *Existing = nullptr;
    TVekoggetto *get() const { return Created ? Created.get() : Existing; }
};

class TVekset {
public:
    TVekset();
    ~TVekset();
    TVekset(const TVekset &) = delete;
    TVekset &operator=(const TVekset &) = delete;

    // ---- properties
    // The frame sets that show this document; backups find them by their index here.
    TVekundoIndiciList FrameSets;
    std::function<void()> OnBeforeNew;
    std::function<void()> OnAfterNew;
    int MaxCacheImg = 20;
    // The memory the document's decoded pictures may hold together, in bytes; a picture that would take more than
    // is left shows the placeholder (ObjectPicture).
    long long PictureBudget = kDefaultPictureBudget;
    static constexpr long long kDefaultPictureBudget = 96LL << 20;
    TVekset *WrapperSet = nullptr; // where reference elements of a component library page find their objects
    bool KeepBackup = true;        // option "Bak"
    bool AlternativeTexts = true;  // option "Alt"
    bool CheckCodeDiffers = true;
    bool Modified = false;

    // The undo list, replaced by every Clear with one of depth UndoDeep (the reader's keeps the list's default).
    TVekundoList &UndoList() { return *undoList_; }
    int UndoDeep() const { return undoDeep_; }
    // Passes the depth to the undo list, which ignores values below 2; the reader only stores it.
    void SetUndoDeep(int value);

    const std::string &VekFileName() const { return fileName_; }
    std::int16_t Version() const { return header_.version(); }
    std::int16_t GetVersion() const { return header_.version(); }
    std::string ExpPrefix() const { return header_.expPrefix(); }
    void SetExpPrefix(const std::string &prefix) { header_.setExpPrefix(prefix); }
    std::string GetCharSet();
    void SetCharSet(const std::string &value);
    // The code page the pages' text is written in: the one the character set names ("windows-1251"), else
    // Windows-1252 (plat::codePageOfCharset).
    int CodePage();
    VekHeader &Header() { return header_; }
    const VekHeader &Header() const { return header_; }
    std::vector<std::string> &ErrorList() { return errors_; }

    // The author a new document records (EngineServices::AuthorForNewDocuments, else the login name).
    static std::string AuthorForNewDocuments();

    // ---- life cycle
    void Clear();
    void New();
    void MarkUntitled() {}

    // ---- the parts it owns: its objects, its paragraph styles, its temporary folder and password store
    TVekObjectStore &Objects() { return store_; }
    const TVekObjectStore &Objects() const { return store_; }
    TVekStyleTable &Styles() { return styles_; }
    const TVekStyleTable &Styles() const { return styles_; }
    TVekPrivateFolder &PrivateFolder() { return folder_; }

    // ---- objects
    TVekoggetto *PageFrameSet(int page) const;
    void AddDataSource(TVekoggetto *object);
    void ForgetDataSource(TVekoggetto *object);
    const std::vector<TVekoggetto *> &DataSources() const { return dataSources_; }
    bool TmpFrameSetBegin() { return true; }
    bool TmpFrameSetEnd() { return true; }

    // ---- the picture cache (uVekpicture.cpp): decoded pictures of picture objects, oldest first, at most
    // MaxCacheImg. The cache holds a share of each picture; displays hold their own, so dropping one never frees a
    // picture that is shown.
    // The cached picture of a picture (5) or picture on a page (16); nil otherwise.
    std::shared_ptr<TVekpicture> CachedPicture(const TVekoggetto &object) const;
    // Only pictures (5): anything else gives the error box "What happens? Image cache bug?". Nothing when the
    // object is cached already; the oldest entry goes when more than MaxCacheImg are held. HeldBytes: the memory the
    // picture holds (TPicture::HeldBytes), counted against PictureBudget while it is cached.
    void CachePicture(TVekoggetto &object, std::shared_ptr<TVekpicture> picture, long long heldBytes = 0);
    void UncachePicture(const TVekoggetto &object);
    void ClearImageCache();
    std::size_t CachedPictureCount() const { return imageCache_.size(); }
    // The memory the cached pictures hold together, as each was counted when cached.
    long long CachedPictureBytes() const;

    // ---- header-backed
    std::int32_t ContentsPage() const { return header_.contentsPage(); }
    std::int32_t CoverPage() const { return header_.coverPage(); }
    TVekoggetto *PageOrderObject();
    TVekoggetto *CustomOrderObject();
    TVekoggetto *SettingsObject();

    // ---- files
    // A file name that no file or picture object uses (but Except, whose name may be given again).
    std::string UniqueEmbeddedFileName(const std::string &name, const TVekoggetto *except = nullptr) const;
    // (A font's metrics, which need the window system's fonts: uVeksetFonts.h.)

    // ---- link addresses
    // "cddrive:" in a Unicode (UTF-8) text replaced by the folder stored as "cddrive" (asked for with Ask when none
    // is stored).
    std::string ExpandCdDrive(const std::string &address, bool ask);
    // "pellio:" addresses: the file (a path of this machine), whether it is this document, and the page. An address
    // as a link stores it (engine text, platform/Win1252.h `addressFromCp1252`) ...
    bool ParseDocumentLink(const std::string &address, std::string &file, bool &isThis, int &page);
    // ... or as the programs pass it on (UTF-8: their histories, the reader's start page and "NeedHelp" macros).
    bool ParseDocumentAddress(const std::string &address, std::string &file, bool &isThis, int &page);

    // ---- loading (VekFile.cpp; saving is the writer's, document/write/VeksetEditor.h)
    // Fires OnBeforeNew, then loads the file.
    void SetVekFileName(const std::string &path);
    bool LoadFromFile(const std::string &path);
    // The page views showing this document are the frame sets of its registry (FrameSets) that are views: they let
    // go of their pages while it is saved and get them back after, and when it is cleared.
    // A page a view showed when the views let go of theirs; Entry is its place in the registry.
    struct TViewPage {
        TDocumentView *View = nullptr;
        int Entry = -1;
        int Page = -1;
    };
    // Every view that shows a page lets go of it, each view once. Each is looked up when its turn comes: letting go
    // of a page ends the frame sets nested in it, which the registry lists after it.
    std::vector<TViewPage> ReleaseViewPages();
    // The views still there and on this document show their pages again.
    void TakeBackPages(const std::vector<TViewPage> &shown);

    // ---- the loaded file
    plat::FileStream *FileStream() const { return fileStream_.get(); }
    std::int64_t DataStart() const { return dataStart_; }
    // Reads `size` bytes at `position` of the data area; throws plat::StreamError when they are not in the file.
    std::string ReadDataArea(std::int64_t position, std::int64_t size) const;
    // The blocks of page records read and made into pages that are held now, and the most held at once since the
    // open: what the page objects of a pass over every page cost (see TVekPagePass).
    std::size_t PageBlocksHeld() const { return pendingPages_.made.size() - pendingPages_.left; }
    std::size_t PeakPageBlocksHeld() const { return pendingPages_.peak; }

protected:
    friend class VekFileIO;
    friend class TVekPagePass;
    friend class TVeksetEditor; // the writer's operations (document/write/VeksetEditor.h)
    friend class TVekObjectStore;
    // Emptied by every Clear, so before the document goes.
    TVekObjectStore store_;
    TVekStyleTable styles_;
    VekHeader header_;
    std::string fileName_;
    std::shared_ptr<plat::FileStream> fileStream_; // shared with the page texts that wait in it
    std::int64_t dataStart_ = 0;
    std::int64_t fileSize_ = 0;
    std::vector<std::string> errors_;

private:
    bool readHeader(std::int64_t fileSize, std::int64_t &recordStart, std::int64_t &recordSize,
                    std::vector<TVekDirectoryEntry> &table);
    bool loadObjects(const std::string &path);
    // Reads the data of these objects (page texts stay in the file until first used).
    void readData(const std::vector<TVekoggetto *> &objects) const;
    // The pages of slots First..Last made from their records, a block at a time for the blocks not made yet.
    void makePages(std::int64_t first, std::int64_t last) const;
    void makePageBlock(std::size_t block) const;
    TVekoggetto *holderObject(std::size_t headerOffset, TOggettiHel kind, std::uint8_t subtype, bool settings);
    // The folder "cddrive:" stands for (UTF-8, without its last separator), asked for when Ask and unknown.
    std::string cdDriveFolder(bool ask);

    // The page records an open leaves in the file: a page's record is read, with those of its block, when a page
    // of the block is first asked for, so an open of many pages reads and makes little more than its header.
    struct PendingPages {
        static constexpr std::int64_t kBlock = 512; // records read together
        std::int64_t at = 0;                        // file offset of slot 0's record
        std::int32_t recordSize = 0;
        std::vector<bool> made; // per block
        std::size_t left = 0;   // blocks not made yet
        std::size_t peak = 0;   // the most blocks made at once
        std::int64_t count = 0; // the page records in the file
        int passes = 0;         // TVekPagePass scopes alive
        bool lost = false;      // a block could not be read (the file changed): a save refuses
    };
    mutable PendingPages pendingPages_;
    std::shared_ptr<TVekPageTexts> pageTexts_; // where the page texts wait
    // While a load reads its records: the file names (lower case) of the files and pictures read so far, which a
    // record of an older version is made unique against. A set, so that a document of many such records opens in
    // one pass rather than comparing each with all before it.
    std::unique_ptr<std::unordered_set<std::string>> loadFileNames_;
    std::vector<TVekoggetto *> dataSources_;
    std::string charSetCache_;
    bool charSetRead_ = false;
    int codePage_ = 1252; // of charSetCache_
    void cacheCharSet(const std::string &value);
    int undoDeep_ = 0;
    struct CachedPictureEntry {
        const TVekoggetto *object;
        std::shared_ptr<TVekpicture> picture;
        long long heldBytes;
    };
    std::vector<CachedPictureEntry> imageCache_;
    // Removed with the document, after it is cleared.
    TVekPrivateFolder folder_;
    // Last, so that the backups (and the object copies they hold) go before everything they may refer to.
    std::unique_ptr<TVekundoList> undoList_;
};

// The code page of a document's text; Windows-1252 where there is no document.
inline int CodePageOf(TVekset *document)
{
    return document ? document->CodePage() : 1252;
}
// The conversion every text of a document goes through between the user and its stored bytes: page text, titles,
// keywords, names, alternative texts, form fields. Windows-1252 where there is no document.
inline plat::TextCodec CodecOf(TVekset *document)
{
    return plat::TextCodec(CodePageOf(document));
}
// An object's name or title as its user reads it (lists, window titles, status texts): its stored bytes read in its
// document's code page.
inline QString DisplayText(TVekoggetto &object)
{
    return CodecOf(object.Set).Decode(object.DisplayName());
}
// The words that refuse letters a document's code page cannot hold: "<Holder> cannot hold these letters: ...", what
// became of the text ("Nothing was typed."), and, to the author, the character set that would hold them. Every place
// that keeps a user's text in a document says this.
std::string LettersRefusal(int codePage, std::string_view holder, const QString &lacking, std::string_view outcome);

// The export prefix a document takes from its file name (Path's last part): at most Length characters of it, unsafe
// ones replaced, in lower case, ended before its first dot (a document saved without one) or its last (the name
// chosen in Save as). The prefix is Windows-1252 text, as the document's other options: a letter that code page
// lacks is left out ("Łódź nocą.vek" gives "ód_noc"), and a name of which nothing but blanks and unsafe signs
// is left gives no prefix, as an unnamed document has ("Мой сад.vek"), rather than a run of "_".
enum class PrefixEnd { FirstDot, LastDot };
std::string ExportPrefixFromFileName(const std::string &path, std::size_t length, PrefixEnd end);

// The export file name of a page of another document, from that document's header; empty on any failure.
std::string DocumentPageFileName(const std::string &documentFile, int page, const std::string &extension);

// Reads the header and the kind table; false for version 3 or later and for anything that is not there.
bool ReadDocumentDirectory(plat::Stream &stream, TVekDirectory &directory);
// The title of a page read straight from a document file; empty for other kinds and on any failure.
std::string ReadObjectTitleFromFile(const std::string &documentFile, ObjectId id);
