// Stored objects: one class for everything a document holds (pages, links, files, keywords, pictures, tables,
// frame sets, styles, form fields, multimedia, ...), each with its kind, its number within the kind, its fixed
// record, up to two data streams and the links it keeps at run time. Objects refer to each other only by
// identifier and look each other up through their document.
#pragma once

#include "ObjectControls.h"
#include "VekKinds.h"
#include "VekRecords.h"
#include "foundation/PropListStream.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {
class MemoryStream;
class Stream;
} // namespace plat

class TVekset;
class TVektesto;
class TVekpicture;
class TVekPageTexts;

// One name/value pair of an attribute text.
struct TVekobjData {
    std::string Name;
    std::string Value;
};

class TVekoggetto {
public:
    TVekoggetto();
    virtual ~TVekoggetto();
    TVekoggetto(const TVekoggetto &) = delete;
    TVekoggetto &operator=(const TVekoggetto &) = delete;

    // ---- identity
    TOggettiHel Kind = testoHtmlRtf;
    std::int32_t PrintableIndex = -1;
    ObjectId LocalId = -1;
    std::int32_t Number = 0;
    bool Registered = false;
    TVekset *Set = nullptr; // owning document, not owned
    TVekRecord Record;
    std::string ExternalFile; // a file of this machine holding the primary data
    bool Locked = false;
    void *Context = nullptr; // working-copy context
    // A picture on a page that shows a picture of its own (not a picture object); shared with its displays.
    std::shared_ptr<TVekpicture> CachedPicture;
    TVektesto *Page = nullptr; // the working page that holds this object (local or embedded)
    bool ControlMade = false;
    // The flag the command that inserted the object at a caret was given (the caller's own meaning).
    bool Flag = false;
    // Set when the page text was decoded from password slot 127. Its protection byte then reads 255, which a page
    // saved unprotected may carry as well: only this flag makes the save encode the text again.
    bool Slot127Decoded = false;
    // Set when the page was read unprotected from its document file: that file holds its words in clear, so a save
    // that protects the page must not keep that file as the backup.
    bool ClearInFile = false;
    std::string FrameSetBlock; // kind 9: the frame-set block as read from the file

    std::uint8_t Subtype() const { return Record.u8(rec::Subtype); }
    void SetSubtype(std::uint8_t v) { Record.setU8(rec::Subtype, v); }

    // When the object is registered, its slot is emptied first: the caller receives the object back and owns it.
    [[nodiscard]] std::unique_ptr<TVekoggetto> SetKind(TOggettiHel kind);
    ObjectId Id() const { return MakeObjectId(Kind, static_cast<std::uint32_t>(Number)); }

    // ---- record life cycle
    void ResetRecord();
    void InitNew();
    bool IsFree() const;
    // Releases what the object owns in its document, resets the record and drops both streams and the settings.
    virtual void Clear();
    // Makes this object a copy of Source: kind, record, number, document and data (memory streams are copied, a
    // primary held in the document file is shared). A picture (5) gives a picture on a page (16) showing it. A
    // registered source page of version-1 text is upgraded first (uVekupgrade.cpp).
    void Assign(const TVekoggetto &source);
    std::int32_t Revision() const;
    void SetRevision(std::int32_t value);
    std::int64_t DataSize() const;

    // ---- data streams
    // Primary data: a memory stream of the object's own, or the document's open file (read on demand). A page's
    // text waits in the file it was loaded from until it is first asked for (PrimaryMemory reads it then).
    bool HasPrimary() const { return primary_ != nullptr || primaryInFile_ || textSource_ != nullptr; }
    // The primary data in memory; a page text still in its file is read first, and stays there (nil here) when
    // that file can no longer give it.
    plat::MemoryStream *PrimaryMemory() const
    {
        if (textSource_ && !primary_)
            readPendingText();
        return primary_.get();
    }
    // The page text has not been read from its file yet (or could not be, or was given back).
    bool TextPending() const { return textSource_ != nullptr && !primary_; }
    // A page text read from its file and still as read goes back to waiting there (a pass over many pages keeps
    // one page's text at a time, see TPageTextUse); True when it was let go. A text written to, replaced or
    // decoded stays.
    bool ReleaseText();
    // Where that text lies: its file, offset and size.
    struct PendingText {
        TVekPageTexts *source = nullptr;
        std::int64_t at = 0;
        std::int64_t size = 0;
    };
    PendingText PendingTextPlace() const { return {textSource_.get(), textAt_, textSize_}; }
    // The primary data is the text at `at` of `source`, read when first used.
    void SetPrimaryToFileText(std::shared_ptr<TVekPageTexts> source, std::int64_t at, std::int64_t size);
    // The primary data in memory, read from the document file first when it is still there; nil without data.
    plat::MemoryStream *LoadedPrimary();
    bool PrimaryIsDocumentFile() const { return primaryInFile_ && !primary_; }
    plat::MemoryStream &NewPrimary();
    void SetPrimary(std::unique_ptr<plat::MemoryStream> stream);
    void SetPrimaryToDocumentFile();
    void ClearPrimary();
    // The primary bytes wherever they are (memory, the document file, the external file); empty when none.
    std::string PrimaryBytes(std::vector<std::string> *errors = nullptr) const;
    plat::MemoryStream *Secondary() const { return secondary_.get(); }
    plat::MemoryStream &NewSecondary();
    void SetSecondary(std::unique_ptr<plat::MemoryStream> stream);
    void ClearSecondary();

    // ---- snapshot: the stream form of one object (clipboard, transfer streams, undo)
    void SaveToStream(plat::Stream &out, std::vector<std::string> *errors = nullptr) const;
    // Reads a snapshot. A registered object keeps its number and kind. Raises plat::StreamError on a short or
    // inconsistent snapshot; the record read so far stays and both streams are dropped.
    void LoadFromStream(plat::Stream &in);
    std::int64_t WritePrimaryData(plat::Stream &out, bool withHeader, std::vector<std::string> *errors) const;
    std::int64_t WriteSecondaryData(plat::Stream &out) const;

    // ---- data-source settings (kind 13): alternating key and value lines
    void LoadSettings();
    void StoreSettings();
    std::string GetSetting(const std::string &key);
    int SetSetting(const std::string &key, const std::string &value);
    const std::vector<std::string> *Settings() const { return settings_ ? &*settings_ : nullptr; }

    // ---- attribute text after the leading block of the secondary stream
    std::string GetAttribute(const std::string &name) const;
    std::string FindAttribute(const std::string &name, bool &found) const;
    bool SetAttribute(const std::string &name, const std::string &value);
    void WriteAttributes(plat::Stream &out);
    // The text after the secondary stream's leading block; empty without a secondary stream.
    std::string AttributeText() const;
    std::string ElementName();
    int ControlIndex() const;

    // ---- controls and printable twins
    virtual QObject *CreateControl(TVekPageModel *page);
    virtual QObject *CreatePrintable(QObject *owner);
    QObject *Control() const { return control_.data(); }
    QObject *Printable() const { return printable_.data(); }
    void FreeControl();
    void FreePrintable();

    // Where the primary and secondary data lie in the document file (positions relative to the data area) and
    // how large they are; nothing when the kind has none or the record holds a negative value.
    struct DataPlace {
        std::int64_t position = 0;
        std::int64_t size = 0;
    };
    std::optional<DataPlace> PrimaryDataPlace() const;
    std::optional<DataPlace> SecondaryDataPlace() const;

    // ---- the document file (VekFile.cpp)
    // Takes the first `size` bytes of a stored record and brings records of older versions up to date. With
    // `keep`, the record shares the stored bytes, which `keep` holds alive, until it is first written.
    void ReadRecord(std::string_view stored, std::int32_t size, std::shared_ptr<const void> keep = nullptr);
    // Turns a page text of format version 1 (the old HTML-like tag set) into the current tagged text; the pictures
    // and old page elements it shows become objects of their current kinds (uVekupgrade.cpp).
    void UpgradePageText();
    // Resets the record (the object is saved as a free slot).
    void DropOversizedData() { ResetRecord(); }

    // ---- the data an object shows (VekObjectData.cpp). Its decoded picture, its opacity and its place on the
    // clipboard need Qt's GUI module: they are declared in uVekpicture.h (`ObjectPicture` and the others), what only
    // the writer does in write/.
    // The object this object shows: a page's background picture, a table's background picture, the picture of a
    // picture on a page or of a button, a floating field's page, a multimedia object's played object.
    TVekoggetto *ImageObject();
    // A file of this machine holding the primary data: the data is written once into the document's temporary
    // folder and the object reads it from there afterwards. Empty (after an error box) when it cannot be written.
    std::string DepackFile();
    // Writes the primary data (from the document file, memory or the depacked file) into Path, creating its
    // folder; False on any failure.
    bool SaveDataToFile(const std::string &path);

    // ---- working pages, protection, titles, sequences and search (uVektesto.cpp)
    // The object's identifier as the working page sees it: a page-local identifier (0x6F in the high byte) for a
    // link, a special link or a reference element, entering the object in Page's local list the first time; the
    // stored identifier for every other object. An unregistered object entered here must belong to Page
    // (TVektesto::Adopt). Without a page: the error box "Bug calling IsContainedIn :( !" and -1.
    ObjectId IsContainedIn(TVektesto *page);
    // Decodes a protected page text in place when its slot's password is stored; True when the text can be used
    // as page text. A page that cannot be decoded keeps its stored bytes and its protection byte (a failing
    // password is forgotten and "Password KO. ..." shown) and gives False. A text not held in memory is a
    // caller's fault, shown as "Illegal call in DecodifIfNeeded": one in the document file stays encoded (False),
    // a page without text counts as decoded (True).
    bool DecodifIfNeeded();
    // A working copy of this page (kind 0 only): Mode 0 a main copy with its header and footer copies, 1 a header
    // or footer copy whose objects are locked. Links and special links named by the text become page-local
    // objects of Owner (nil: the copy itself), page elements become its embedded objects ("<$FF" + index). A page
    // that cannot be decoded gives a copy showing the wrong-password text, which is never committed.
    std::unique_ptr<TVektesto> CreateWorkingPage(int mode, bool readOnly, TVektesto *owner, void *context);
    // The neighbours of the page in its browse sequence; the page's own number when there is none.
    std::int32_t PreviousInSequence() const;
    std::int32_t NextInSequence() const;
    // Word1 (else Word3) when the plain page text holds it and Word2 (else Word4) or that word is empty; empty
    // otherwise. Case-blind unless Flags has bit 1 (value 2).
    std::string FindWords(std::string word1, std::string word2, int flags, std::string word4, std::string word3);

    // ---- references, names and descriptions (uVekrefs.cpp)
    std::string DisplayName();
    // A short text, "|" and a longer hint; "Undefined." for a free object.
    std::string Description();
    bool EqualsObject(TVekoggetto &other);
    bool IsDocumentLink() const { return Kind == internetLink && Subtype() == rec::link::Document; }
    std::string FileName() const;
    void SetName(const std::string &name);
    int TableAlign() const;
    int VerticalAlign() const;
    // The printed size through the printable twin for the printer's scales in percent (a table twin answers its
    // own size); 0 by 0 without a twin.
    ObjectSize PrintSize(int width, int height) const;
    // The size the control takes in a line of text for the given mode (True: read only); 0 by 0 without one.
    ObjectSize ControlSize(bool mode) const;

protected:
    // Read on first use from a const look: the text was the object's from the start, only not yet in memory.
    mutable std::unique_ptr<plat::MemoryStream> primary_;
    bool primaryInFile_ = false;
    // The file the page text was loaded from, while the text is the one read from it (waiting, or in memory).
    mutable std::shared_ptr<TVekPageTexts> textSource_;
    std::int64_t textAt_ = 0;
    std::int64_t textSize_ = 0;
    void readPendingText() const;
    void dropPendingText() { textSource_.reset(); }
    std::unique_ptr<plat::MemoryStream> secondary_;
    std::optional<std::vector<std::string>> settings_;
    QPointer<QObject> control_;
    TObjectControl *controlFace_ = nullptr; // what control_ offers as a page-object control, while it lives
    QPointer<QObject> printable_;

private:
    friend class TVekoggettoEditor; // the writer's operations (document/write/ObjectEditor.h)
    void clearOwnedSpecialLink(std::size_t ofs);
};

// A text page: a stored object whose primary data is its tagged text. A page is never edited in place: a working
// copy (TVekoggetto::CreateWorkingPage) holds copies of the links and page elements its text names, gets the
// text box and the element controls (CreateControl) and is committed back into the document (CommitPage).
class TVektesto : public TVekoggetto {
public:
    TVektesto();
    // Frees the header and footer copies and the unregistered objects the page holds; clears the registered
    // special links and page elements left in its local list.
    ~TVektesto() override;
    // Clears the page elements its text names (they belong to the page), then the object itself.
    void Clear() override;

    // The identifiers of the "<$" tags of the page text, in text order; none for a text still encoded.
    std::vector<ObjectId> TextReferences() const;
    // The name the page was imported under (the secondary stream's leading block), cached.
    const std::string &ImportName();

    // ---- working copies (uVektesto.cpp)
    // What only a working copy holds. A stored page has none until something asks for it, so a document of many
    // pages does not carry it once per page.
    struct TWorkingState {
        // What the digits of a "<$FF" tag of the copy's text count: embedded objects until the controls are made,
        // then control-registry indexes, or printed objects in a printable copy.
        enum class EmbeddedMeaning { EmbeddedIndex, RegistryIndex, PrintedIndex };

        std::unique_ptr<TVektesto> HeaderCopy; // main copies only
        std::unique_ptr<TVektesto> FooterCopy;
        // Embedded objects whose printable twins the printable box holds; index = the object's PrintableIndex.
        std::vector<TVekoggetto *> PrintedObjects;
        // Page-local objects; index = low 24 bits of the local identifier. An entry committed is set to nil.
        std::vector<TVekoggetto *> LocalObjects;
        // Embedded objects waiting for their controls (of this copy and of its header and footer copies), where
        // the "$" of each one's tag lies, and which text holds that tag.
        std::vector<TVekoggetto *> EmbeddedObjects;
        std::vector<std::size_t> EmbeddedPositions;
        std::vector<TVektesto *> EmbeddedTexts;

        std::vector<std::unique_ptr<TVekoggetto>> Held; // the unregistered objects the copy owns
        TVekPageModel *View = nullptr;                  // the page view the box was made on, while it lives
        QPointer<QObject> ViewObject;
        std::vector<std::pair<int, TVekoggetto *>> Controlled; // registry index -> object, for the controls made
        EmbeddedMeaning Embedded = EmbeddedMeaning::EmbeddedIndex;
        bool StandIn = false;
    };
    // The copy's state, made on first use.
    TWorkingState &Work() const
    {
        if (!work_)
            work_ = std::make_unique<TWorkingState>();
        return *work_;
    }

    // Makes the page's text box through the installed text-box factory, registers it on Page, gives every
    // embedded object its control (the tags then carry registry indexes) and has the box read the texts.
    QObject *CreateControl(TVekPageModel *page) override;
    // The printable box through the installed factory; the embedded objects get their printable twins (the tags
    // then carry PrintedObjects indexes).
    QObject *CreatePrintable(QObject *owner) override;
    // The object at N of PrintedObjects; nil outside the list.
    TVekoggetto *PrintableAt(int n) const;
    // Rewrites the tag of embedded object Index to Kind and Number.
    void SetEmbeddedReference(int index, std::int32_t number, std::uint8_t kind);
    void FreeHeaderFooter();
    // A document object (identifiers below 0x08000000) or a page-local object (0x6F in the high byte); nil for
    // anything else.
    TVekoggetto *ObjectById(ObjectId id) const;
    // Turns the page-local and embedded references of the text into stored identifiers: the objects are
    // registered (a link equal to a stored one is replaced by it), repeated run tags are blanked out with bytes 3,
    // and what is left in the local list is freed or cleared.
    void RewriteReferences();
    // Commits a working copy into slot Slot of its document (-1: the first free slot): the box's text is stored,
    // references rewritten, the revision raised when Bump and the stored page there replaced. Returns the page
    // now registered; nil when nothing was (a copy showing the wrong-password text is dropped, the stored page
    // keeping its encoded text).
    static TVektesto *CommitPage(std::unique_ptr<TVektesto> copy, std::int64_t slot, bool bump);
    // Takes an unregistered object into the page: it lives as long as the page unless a commit registers it.
    TVekoggetto *Adopt(std::unique_ptr<TVekoggetto> object);
    // Adopt, then IsContainedIn: the page-local identifier of a link, special link or reference element.
    ObjectId AdoptLocal(std::unique_ptr<TVekoggetto> object);
    // The copy shows a text of its own instead of a page that could not be decoded (the wrong-password text) or
    // whose text its file could no longer give; such a copy is never committed.
    bool ShowsStandInText() const { return work_ && work_->StandIn; }
    // A registered page just as its record and data were read from the document file: nothing wrote to them, its
    // text waits in the file and nothing made controls, copies or settings on it, so it can be made again from the
    // file (TVekPagePass lets go of such pages).
    bool AsRead() const;

private:
    using EmbeddedMeaning = TWorkingState::EmbeddedMeaning;
    friend class TVekoggetto;
    friend class WorkingPageCommit;
    std::unique_ptr<TVekoggetto> release(TVekoggetto *object);
    void forEachEmbedded(const std::function<void(TVekoggetto &, TVektesto &, std::size_t)> &f);

    std::string importName_;
    mutable std::unique_ptr<TWorkingState> work_;
};

// A pass over many pages (a search, an export, printing) holds a page's text only while it uses that page: a
// text the pass read from the document file goes back to waiting there at the end of the scope, unless it was
// changed meanwhile. A text in memory before the scope stays in memory. Nothing may keep a pointer to the page's
// primary stream past the scope.
class TPageTextUse {
public:
    explicit TPageTextUse(TVekoggetto *page) : page_(page && page->TextPending() ? page : nullptr) {}
    ~TPageTextUse()
    {
        if (page_)
            page_->ReleaseText();
    }
    TPageTextUse(const TPageTextUse &) = delete;
    TPageTextUse &operator=(const TPageTextUse &) = delete;

private:
    TVekoggetto *page_;
};

// Rewrites the "<Z S" tags of a page that use paragraph style A to style B; 1 for a page, 0 otherwise.
int ReplaceStyleInPage(TVekoggetto &page, int a, int b);

// Scans name=value, name="value" and name='value' pairs from the stream's position to its end.
std::vector<TVekobjData> ParseHtmlAttributes(plat::Stream &in);
// Receives the pairs of an attribute text one by one, each written as name="value".
using TVekTextBuilder = std::function<void(const std::string &entry)>;
// Passes every pair to Builder as name="value"; a double quote inside a value is written "&quot;".
void ParseHtmlAttributes(plat::Stream &in, const TVekTextBuilder &builder);
// Finds one name (case-insensitive); the first occurrence wins.
std::string ParseHtmlAttributes(plat::Stream &in, const std::string &name, bool &found);

// The value line of the first key line equal to Key (case-sensitive); -1 when none.
int IndexOfSettingValue(const std::vector<std::string> &list, const std::string &key);
std::string EncodeLineBreaks(const std::string &text);
std::string DecodeLineBreaks(const std::string &text);

// The global running number of "Untitled " page titles.
int NextUntitledNumber();
// Where a stream's leading block ends: an int32 length, then that many bytes (cut at the end of the data). What
// follows it in a secondary stream is the object's attribute text; in a component's primary stream, its properties.
std::size_t LeadingBlockEnd(const std::string &stream);

// A text page under a password, whether its text is still encoded or decoded in memory (255 only when it was
// decoded from slot 127: it is also the byte of a page saved unprotected).
bool IsProtectedPage(const TVekoggetto &page);
