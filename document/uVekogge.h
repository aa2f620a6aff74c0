// Stored objects: one class for everything a document holds (pages, links, files, keywords, pictures, tables,
// frame sets, styles, form fields, multimedia, ...), each with its kind, its number within the kind, its fixed
// record, up to two data streams and the links it keeps at run time. Objects refer to each other only by
// identifier and look each other up through their document.
#pragma once

#include "ObjectControls.h"
#include "VekKinds.h"
#include "VekRecords.h"

#include <QPointer>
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
    void *Context = nullptr;              // working-copy context
    TVekpicture *CachedPicture = nullptr; // not owned
    TVektesto *Page = nullptr;            // the working page whose local list holds this object
    bool ControlMade = false;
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
    // Primary data: a memory stream of the object's own, or the document's open file (read on demand).
    bool HasPrimary() const { return primary_ != nullptr || primaryInFile_; }
    plat::MemoryStream *PrimaryMemory() const { return primary_.get(); }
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
    virtual QObject *CreateControl(TObjectPage *page);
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
    // Takes the first `size` bytes of a stored record and brings records of older versions up to date.
    void ReadRecord(std::string_view stored, std::int32_t size);
    // Turns a page text of format version 1 (the old HTML-like tag set) into the current tagged text; the pictures
    // and old page elements it shows become objects of their current kinds (uVekupgrade.cpp).
    void UpgradePageText();
    // Resets the record (the object is saved as a free slot).
    void DropOversizedData() { ResetRecord(); }

    // ---- references, names and descriptions (uVekrefs.cpp)
    // How this object refers to Id (0 not at all; the codes are those the delete dialog names). A free object,
    // a page still encoded and the identifier -1 give 0.
    int ReferenceKindTo(ObjectId id);
    // Removes every reference to Id from this object (and the objects its page text names) and from the header.
    void RemoveReferencesTo(ObjectId id);
    // Appends, each once, the pages, links and files (kinds 0, 1, 3) this object leads to.
    void CollectLinkedObjects(std::vector<TVekoggetto *> &list);
    std::string DisplayName();
    // A short text, "|" and a longer hint; "Undefined." for a free object.
    std::string Description();
    bool EqualsObject(TVekoggetto &other);
    bool EqualsStyle(const TVekoggetto &other) const;
    bool IsDocumentLink() const { return Kind == internetLink && Subtype() == rec::link::Document; }
    std::string FileName() const;
    void SetFileName(const std::string &name);
    void SetName(const std::string &name);
    int TableAlign() const;
    int VerticalAlign() const;
    // The printed size through the printable twin for the printer's scales in percent (a table twin answers its
    // own size); 0 by 0 without a twin.
    ObjectSize PrintSize(int width, int height) const;
    // The size the control takes in a line of text for the given mode (True: read only); 0 by 0 without one.
    ObjectSize ControlSize(bool mode) const;

protected:
    std::unique_ptr<plat::MemoryStream> primary_;
    bool primaryInFile_ = false;
    std::unique_ptr<plat::MemoryStream> secondary_;
    std::optional<std::vector<std::string>> settings_;
    QPointer<QObject> control_;
    QPointer<QObject> printable_;

private:
    void clearOwnedSpecialLink(std::size_t ofs);
};

// A text page. Working copies, decoding and commit come with the page view; here the page is a stored object
// whose primary data is its tagged text.
class TVektesto : public TVekoggetto {
public:
    TVektesto();
    // Clears the page elements its text names (they belong to the page), then the object itself.
    void Clear() override;

    // The identifiers of the "<$" tags of the page text, in text order; none for a text still encoded.
    std::vector<ObjectId> TextReferences() const;
    // The name the page was imported under (the secondary stream's leading block), cached.
    const std::string &ImportName();

private:
    std::string importName_;
};

// One entry of a property-list stream (a custom component's definitions or an instance's values): the name
// line and the line after it, with where that second line lies in the data so that it can be replaced.
struct TVekPropEntry {
    std::string Name;
    std::string Text;
    std::size_t TextPos = 0;
    std::size_t TextLen = 0;
};
// Reads the stream at the start of Data: an int32 line count, then CR LF separated lines to the end. Only the
// counted lines that are present are taken, in pairs; an odd last line is dropped.
std::vector<TVekPropEntry> ReadPropertyList(std::string_view data);

// Rewrites the "<Z S" tags of a page that use paragraph style A to style B; 1 for a page, 0 otherwise.
int ReplaceStyleInPage(TVekoggetto &page, int a, int b);

// Scans name=value, name="value" and name='value' pairs from the stream's position to its end.
std::vector<TVekobjData> ParseHtmlAttributes(plat::Stream &in);
// Finds one name (case-insensitive); the first occurrence wins.
std::string ParseHtmlAttributes(plat::Stream &in, const std::string &name, bool &found);

// The value line of the first key line equal to Key (case-sensitive); -1 when none.
int IndexOfSettingValue(const std::vector<std::string> &list, const std::string &key);
std::string EncodeLineBreaks(const std::string &text);
std::string DecodeLineBreaks(const std::string &text);

// The global running number of "Untitled " page titles.
int NextUntitledNumber();
