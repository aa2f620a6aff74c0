/*
 * Keeps one object of a document: a record whose fields depend on its Kind, a primary stream, a
 * secondary stream and, for data sources, a parsed settings list. The primary bytes may lie in
 * memory, in a page-text source, in the document file or in a temporary file; the setters choose
 * the place and PrimaryBytes finds it again. Settings are lines of the primary stream, while
 * attributes are text behind a length-prefixed block in the secondary one. SaveToStream and
 * LoadFromStream carry the whole state as a snapshot. Screen and print objects come from the
 * Engine() factories, and a page also clears the elements its text refers to.
 */
#include "uVekogge.h"

#include "EngineServices.h"
#include "VekKindTable.h"
#include "VekPageTexts.h"
#include "uVekebookpass.h"

#include "foundation/u3Utils.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/Win1252.h"
#include "uVekset.h"

#include <QObject>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>

namespace {

// InitNew gives this text to a new page. DecodeProtectedPage accepts a decoded text of four or
// more bytes only when it starts with "<Z S", so a changed start here would make such a page
// unusable after decoding.
constexpr const char *kNewPageText = "<Z S0 >";
// Colours of buttons in the classic scheme, the table borders' defaults.
constexpr std::int32_t kButtonHighlight = 0xFFFFFF;
constexpr std::int32_t kButtonShadow = 0x808080;

// Lines as the class library's string lists split them: CR LF, LF or CR; no empty line after a final break.
std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // CR LF is one break, so the LF is skipped; otherwise every such line would be
            // followed by an empty one. "a\r\n\r\nb" gives "a", "" and "b".
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    // Takes a last line without a break. For "a\r\n" start equals the size here and nothing is
    // added.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

// Ends every line, the last one too, with CR LF, so splitLines gives the same list back as long as
// no entry holds a break itself. EncodeLineBreaks sees to that for values.
std::string joinLines(const std::vector<std::string> &lines)
{
    std::string out;
    for (const auto &l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

} // namespace

// Offset just behind a block that starts with its own 32-bit length. In a stream of 20 bytes a
// length of 3 gives 7, a length of 0 gives 4 and a length of 100 is cut to 20. The result never
// exceeds the stream's size, so callers can pass it to substr and resize.
std::size_t LeadingBlockEnd(const std::string &stream)
{
    if (stream.size() < 4)
        return stream.size();
    const auto n = static_cast<std::int32_t>(plat::getU32(reinterpret_cast<const unsigned char *>(stream.data())));
    // A negative length must be caught before the cast to size_t below, which would make a huge
    // number of it.
    if (n <= 0)
        return 4;
    return std::min<std::size_t>(stream.size(), 4 + static_cast<std::size_t>(n));
}

// The count belongs to Engine(), not to a document. ResetRecord takes a number for every page it
// resets, so clearing a page uses one up as well.
int NextUntitledNumber()
{
    return ++Engine().UntitledCount;
}

bool IsProtectedPage(const TVekoggetto &page)
{
    if (page.Kind != testoHtml)
        return false;
    // Byte 255 is ambiguous: a page saved unprotected has it, and so does a page decoded from slot
    // 127. Slot127Decoded tells the two apart; any other value but 0 means protected.
    const std::uint8_t protection = page.Record.u8(rec::page::Protection);
    return protection != 0 && (protection != 255 || page.Slot127Decoded);
}

TVekoggetto::TVekoggetto()
{
    // The record gets the address of Kind, not its value, since Kind still changes later in
    // SetKind and LoadFromStream.
    Record.SetOwnerKind(&Kind);
}

TVekoggetto::~TVekoggetto()
{
    delete control_.data();
    delete printable_.data();
    // The set is told while this object still exists, so that it can drop its data source entry
    // and cached picture for it.
    if (Set) {
        Set->ForgetDataSource(this);
        Set->UncachePicture(*this);
    }
}

// Changes the kind and, for a registered object, takes it out of its slot first. Whatever
// ReleaseSlot hands over goes to the caller, who has to keep the result: dropping the pointer
// destroys the object it holds. An object of kind testoHtmlRtf keeps its registration. The record
// is not converted to the new kind.
std::unique_ptr<TVekoggetto> TVekoggetto::SetKind(TOggettiHel kind)
{
    std::unique_ptr<TVekoggetto> released;
    if (Kind != testoHtmlRtf && Registered && Set) {
        // Has to come before Kind is overwritten, because the slot is found by the old kind and
        // the number.
        released = Set->Objects().ReleaseSlot(Kind, Number);
        Registered = false;
    }
    Kind = kind;
    return released;
}

void TVekoggetto::ResetRecord()
{
    const KindFacts &facts = FactsOfKind(Kind);
    // The fill covers the whole record, so it must stay ahead of all the field values set below.
    Record.fill(facts.blank);
    ExternalFile.clear();
    const std::int32_t counter = Set ? Set->Header().saveCounter() : 0;
    // IsFree looks for this same subtype, or for the default name set below, so an object of a
    // kind tested that way counts as free right after a reset. A negative freeSubtype means the
    // kind has no such mark.
    if (facts.freeSubtype >= 0)
        SetSubtype(static_cast<std::uint8_t>(facts.freeSubtype));
    if (facts.defaultName)
        Record.setStr(facts.name.offset, facts.name.length, facts.defaultName);
    if (facts.revision != NoField)
        Record.setI32(facts.revision, counter);
    // The other fields a cleared record of these kinds starts with (a page takes its colours from the header and
    // its title from the running number).
    switch (Kind) {
    case testoHtml: {
        using namespace rec::page;
        Record.setStr(Title, TitleLen, "Untitled " + std::to_string(NextUntitledNumber()));
        // An object without a set has no header to take colours from and gets the constants
        // instead.
        const VekHeader *h = Set ? &Set->Header() : nullptr;
        Record.setI32(BackColor, h ? h->i32(VekHeader::OfsPageColor) : 0xF0F0F0);
        Record.setI32(BackPicture, h ? h->i32(VekHeader::OfsBackPicture) : -1);
        Record.setI32(TextColor, h ? h->i32(VekHeader::OfsTextColor) : 0);
        Record.setI32(LinkColor, h ? h->i32(VekHeader::OfsLinkColor) : 0xFF0000);
        Record.setI32(VisitedColor, h ? h->i32(VekHeader::OfsVisitedColor) : 0x0000FF);
        Record.setU8(ImportTopic, 0);
        Record.setU8(TextVersion, 2);
        Record.setI16(Language, 1033);
        Record.setU8(OutOfSequence, 1);
        break;
    }
    case immagine:
    case mappaClic: Record.setU8(rec::picture::ZonesValid, 0); break;
    case tabellaHtml: {
        for (std::size_t i = 0; i < 50; ++i)
            Record.setU8(5 + i, 1);
        Record.setU8(55, 1);
        const std::uint8_t layout[] = {100, 100, 2, 2, 0, 1, 1, 0, 0}; // bytes 88 to 96
        for (std::size_t i = 0; i < sizeof layout; ++i)
            Record.setU8(88 + i, layout[i]);
        // Clears bytes 97 to 196, which end just before the 32-bit field at 197. These offsets are
        // positions in the record, so a loop bound that is changed here would run into the next
        // field.
        for (std::size_t i = 0; i < 100; ++i)
            Record.setU8(97 + i, 0);
        Record.setI32(197, 0);
        Record.setI32(201, 0);
        Record.setI16(205, 0);
        Record.setI32(rec::table::LightBorder, kButtonHighlight);
        Record.setI32(rec::table::DarkBorder, kButtonShadow);
        Record.setU8(rec::table::Format, 2);
        break;
    }
    case speclink: Record.setStr(rec::speclink::WindowName, rec::speclink::WindowNameLen, "Ox"); break;
    case dbloc: Record.setU8(rec::datasource::Use, 0); break;
    case stileParagrafo: {
        using namespace rec::style;
        Record.setI32(Color, 0);
        Record.setStr(FontName, FontNameLen, "Arial");
        Record.setI16(Size, 10);
        Record.setU8(Style, 0);
        Record.setU8(VertPos, 0);
        Record.setU8(Alignment, 0);
        Record.setU8(Numbering, 0);
        Record.setI16(LeftMargin, 10);
        Record.setI16(RightMargin, 10);
        // 0x8300 is 33536 and does not fit a signed 16-bit field; the cast keeps the bits, which
        // read back as -32000.
        Record.setI16(LineHeight, static_cast<std::int16_t>(0x8300));
        Record.setU8(MeasureUnit, 1);
        Record.setU8(AttrP, 0);
        Record.setI16(LinkSize, -1);
        Record.setI32(LinkColor, 0xFF0000);
        Record.setU8(LinkStyle, 0);
        break;
    }
    default: break;
    }
}

// Adds to the record what a new object needs beyond a reset: the subtype for new objects, a page's
// first text and the revision. Other fields stay as they are.
void TVekoggetto::InitNew()
{
    if (const int subtype = FactsOfKind(Kind).newSubtype; subtype >= 0)
        SetSubtype(static_cast<std::uint8_t>(subtype));
    if (Kind == testoHtml) {
        auto &s = NewPrimary();
        // The text is stored with a closing zero byte, so the stream holds 8 bytes for the 7
        // characters.
        s.writeBytes(std::string(kNewPageText) + '\0');
        s.setPosition(0);
    }
    SetRevision(Set ? Set->Header().saveCounter() : 0);
}

// Whether the slot's object can be taken for a new one. The kind's facts decide if that shows in
// the subtype or in an unchanged default name; a kind with FreeTest::Never is not reported free.
bool TVekoggetto::IsFree() const
{
    const KindFacts &facts = FactsOfKind(Kind);
    switch (facts.free) {
    case FreeTest::Subtype: return Subtype() == facts.freeSubtype;
    case FreeTest::DefaultName: return Record.strEquals(facts.name.offset, facts.name.length, facts.defaultName);
    case FreeTest::Never: break;
    }
    return false;
}

void TVekoggetto::clearOwnedSpecialLink(std::size_t ofs)
{
    if (!Set)
        return;
    // The id in the record may be stale. One that leads nowhere, back to this object or to another
    // kind is ignored, so only a speclink is ever cleared here, and an object naming itself does
    // not recurse.
    TVekoggetto *link = Set->Objects().ObjectById(Record.i32(ofs));
    if (!link || link == this || link->Kind != speclink)
        return;
    try {
        link->Clear();
    } catch (const std::exception &) {
        // A link that cannot be cleared stays; the owner is cleared all the same.
    }
}

// Empties the object but leaves its Kind, Number and registration alone, so it stays in its slot
// and can be used again.
void TVekoggetto::Clear()
{
    if (Kind == dbloc && Set)
        Set->ForgetDataSource(this);
    if (Set)
        Set->UncachePicture(*this);
    CachedPicture.reset();
    // The ids of the owned links are in the record, and the subtype helps to choose their offsets,
    // so this must run before ResetRecord wipes both.
    ForEachOwnedLink(Kind, Subtype(), [this](std::size_t ofs) { clearOwnedSpecialLink(ofs); });
    ResetRecord();
    primary_.reset();
    primaryInFile_ = false;
    dropPendingText();
    secondary_.reset();
    settings_.reset();
}

// A kind without a revision field reports the header's current save counter, or 0 without a set.
// SetRevision does nothing for such a kind.
std::int32_t TVekoggetto::Revision() const
{
    if (const std::size_t ofs = FactsOfKind(Kind).revision; ofs != NoField)
        return Record.i32(ofs);
    return Set ? Set->Header().saveCounter() : 0;
}

void TVekoggetto::SetRevision(std::int32_t value)
{
    if (const std::size_t ofs = FactsOfKind(Kind).revision; ofs != NoField)
        Record.setI32(ofs, value);
}

std::int64_t TVekoggetto::DataSize() const
{
    switch (Kind) {
    // The size of a text still waiting in its file comes from textSize_, so asking for it does not
    // read the text.
    case testoHtml: return primary_ ? primary_->size() : textSource_ ? textSize_ : 0;
    case zipLink:
    case genLink: return Record.i32(rec::file::DataSize);
    case immagine: return primary_ ? primary_->size() : Record.i32(rec::picture::DataSize);
    case custom:
        // The first operand is widened before the addition, so two large 32-bit sizes cannot
        // overflow the sum.
        return static_cast<std::int64_t>(Record.i32(rec::component::DataSize)) +
               Record.i32(rec::component::SecondarySize);
    case dbloc:
        return static_cast<std::int64_t>(Record.i32(rec::datasource::DataSize)) +
               Record.i32(rec::datasource::SecondarySize);
    default: return 0;
    }
}

// ---- streams

plat::MemoryStream &TVekoggetto::NewPrimary()
{
    // A new stream in memory replaces the other places of the data: the file flag and the waiting
    // text are dropped with it, or a later read could find an outdated source. The reference holds
    // until the primary stream is next replaced or cleared.
    primary_ = std::make_unique<plat::MemoryStream>();
    primaryInFile_ = false;
    dropPendingText();
    return *primary_;
}

void TVekoggetto::SetPrimary(std::unique_ptr<plat::MemoryStream> stream)
{
    primary_ = std::move(stream);
    primaryInFile_ = false;
    dropPendingText();
}

void TVekoggetto::SetPrimaryToDocumentFile()
{
    // Nothing is read here. PrimaryBytes fetches the bytes when they are wanted, from the position
    // and size in the record, so these fields have to stay true to the file until then.
    primary_.reset();
    primaryInFile_ = true;
    dropPendingText();
}

// Notes where a page text lies without reading it. The shared pointer keeps the source alive for
// as long as this object may still have to read from it.
void TVekoggetto::SetPrimaryToFileText(std::shared_ptr<TVekPageTexts> source, std::int64_t at, std::int64_t size)
{
    primary_.reset();
    primaryInFile_ = false;
    textSource_ = std::move(source);
    textAt_ = at;
    textSize_ = size;
}

void TVekoggetto::readPendingText() const
{
    // A failed read leaves the text waiting: nothing shows it as empty, and a save refuses to write it so.
    if (auto text = textSource_->Read(textAt_, textSize_))
        primary_ = std::move(text);
}

// Gives back the memory of a page text that can be read again from its source, and returns whether
// it did. A stream that does not report viewsShared() stays, as does one without a source.
bool TVekoggetto::ReleaseText()
{
    if (!textSource_ || !primary_ || !primary_->viewsShared())
        return false;
    // A decoded page's record no longer describes the bytes in the file (255 is also the byte of a page saved
    // unprotected, which only a decode from slot 127 tells apart).
    const std::uint8_t protection = Record.u8(rec::page::Protection);
    if (IsDecodedProtection(protection) && (protection != 255 || Slot127Decoded))
        return false;
    primary_.reset();
    return true;
}

void TVekoggetto::ClearPrimary()
{
    primary_.reset();
    primaryInFile_ = false;
    dropPendingText();
}

plat::MemoryStream &TVekoggetto::NewSecondary()
{
    secondary_ = std::make_unique<plat::MemoryStream>();
    return *secondary_;
}

void TVekoggetto::SetSecondary(std::unique_ptr<plat::MemoryStream> stream)
{
    secondary_ = std::move(stream);
}

void TVekoggetto::ClearSecondary()
{
    secondary_.reset();
}

std::optional<TVekoggetto::DataPlace> TVekoggetto::PrimaryDataPlace() const
{
    const DataFields fields = FactsOfKind(Kind).primary;
    if (!fields.present())
        return std::nullopt;
    std::int64_t pos = Record.i32(fields.pos);
    std::int64_t size = 0;
    // The detour through uint16_t matters above 32767: a cell area of 40000 bytes is stored as
    // -25536 and would otherwise be refused below as negative.
    if (Kind == tabellaHtml) {
        // The cells have a 16-bit size, and a flag of their own says whether there are any.
        size = Record.i32(rec::table::HasCells) == 0 ? 0 : static_cast<std::uint16_t>(Record.i16(fields.size));
    } else {
        size = Record.i32(fields.size);
    }
    // For this kind -1 stands for no data and becomes 0, so a record with -1 in both fields gives
    // the place {0, 0}. The same values in another kind give no place at all.
    if (Kind == multiMedia) {
        if (size == -1)
            size = 0;
        if (pos == -1)
            pos = 0;
    }
    if (pos < 0 || size < 0)
        return std::nullopt;
    return DataPlace{pos, size};
}

std::optional<TVekoggetto::DataPlace> TVekoggetto::SecondaryDataPlace() const
{
    const DataFields fields = FactsOfKind(Kind).secondary;
    if (!fields.present())
        return std::nullopt;
    const std::int64_t pos = Record.i32(fields.pos), size = Record.i32(fields.size);
    if (pos < 0 || size < 0)
        return std::nullopt;
    return DataPlace{pos, size};
}

// Looks for the data in a fixed order: a waiting page text, the stream in memory, the document
// file, then a temporary file. A failed read returns an empty string just as an object without
// data does; a caller that must tell them apart has to pass errors and see whether a message was
// added.
std::string TVekoggetto::PrimaryBytes(std::vector<std::string> *errors) const
{
    if (TextPending() && !PrimaryMemory()) {
        if (errors)
            errors->push_back("Error in file opening: " + textSource_->FileName());
        return {};
    }
    if (primary_)
        return std::string(primary_->view());
    if (primaryInFile_ && Set) {
        const auto place = PrimaryDataPlace();
        if (!place)
            return {};
        try {
            return Set->ReadDataArea(place->position, place->size);
        } catch (const std::exception &) {
            if (errors)
                errors->push_back("Error in file opening: " + Set->VekFileName());
            return {};
        }
    }
    // An external file is read only when the set's private folder owns it. Any other name in
    // ExternalFile yields no bytes here.
    if (FactsOfKind(Kind).tempFileData && !ExternalFile.empty() && Set &&
        Set->PrivateFolder().OwnsTempFile(ExternalFile)) {
        try {
            plat::MemoryStream m;
            m.loadFromFile(ExternalFile);
            return m.takeData();
        } catch (const std::exception &) {
            if (errors)
                errors->push_back("Error in file opening: " + ExternalFile);
        }
    }
    return {};
}

// ---- snapshot

std::int64_t TVekoggetto::WritePrimaryData(plat::Stream &out, bool withHeader, std::vector<std::string> *errors) const
{
    // With the header, the size and a reserved zero go ahead of the bytes, as LoadFromStream
    // expects them. The returned count leaves out these 8 bytes.
    const std::string bytes = PrimaryBytes(errors);
    if (withHeader) {
        out.writeI32(static_cast<std::int32_t>(bytes.size()));
        out.writeI32(0);
    }
    out.writeBytes(bytes);
    return static_cast<std::int64_t>(bytes.size());
}

std::int64_t TVekoggetto::WriteSecondaryData(plat::Stream &out) const
{
    // Writes no length of its own; SaveToStream puts one in front.
    if (!secondary_)
        return 0;
    out.writeBytes(secondary_->data());
    return secondary_->size();
}

// The order and widths here are the snapshot format and must match LoadFromStream step by step:
// number, kind, record, external name with its length, primary data with its header, then
// secondary data with its length. A primary stream that cannot be read is written with size 0 and
// reported in errors.
void TVekoggetto::SaveToStream(plat::Stream &out, std::vector<std::string> *errors) const
{
    out.writeI32(Number);
    out.writeU8(Kind);
    const TVekRecord::Bytes bytes = Record.bytes();
    out.writeBuffer(bytes.data(), TVekRecord::Size);
    out.writeI32(static_cast<std::int32_t>(ExternalFile.size()));
    out.writeBytes(ExternalFile);
    WritePrimaryData(out, true, errors);
    out.writeI32(secondary_ ? static_cast<std::int32_t>(secondary_->size()) : 0);
    WriteSecondaryData(out);
}

void TVekoggetto::LoadFromStream(plat::Stream &in)
{
    const std::int32_t number = in.readI32();
    const std::uint8_t kind = in.readU8();
    // Checked before the byte is cast to TOggettiHel, since the kind later selects the facts for
    // the record.
    if (kind >= KindCount)
        throw plat::StreamError("Invalid object kind in snapshot");
    if (Registered && kind != Kind) {
        // Another kind cannot sit in this object's slot: the object is left as it is.
        ShowErrorBox("In un TVekoggetto registrato si pu\xF2 caricare solo un TVekoggetto dello stesso tipo!");
        throw plat::StreamError("Snapshot of another kind");
    }
    std::string record = in.readBytes(TVekRecord::Size);
    // A registered object keeps its own number, because its slot depends on it; a loose one takes
    // number and kind from the snapshot.
    if (!Registered) {
        Number = number;
        Kind = static_cast<TOggettiHel>(kind);
    }
    Record.assign(0, record);
    try {
        const std::int32_t nameLength = in.readI32();
        if (nameLength < 0)
            throw plat::StreamError("Stream read error");
        ExternalFile = in.readBytes(static_cast<std::size_t>(nameLength));
        const std::int32_t primarySize = in.readI32();
        in.readI32(); // reserved
        if (primarySize < 0)
            throw plat::StreamError("Stream read error");
        if (primarySize > 0)
            SetPrimary(std::make_unique<plat::MemoryStream>(in.readBytes(static_cast<std::size_t>(primarySize))));
        const std::int32_t secondarySize = in.readI32();
        if (secondarySize < 0)
            throw plat::StreamError("Stream read error");
        if (secondarySize > 0)
            SetSecondary(std::make_unique<plat::MemoryStream>(in.readBytes(static_cast<std::size_t>(secondarySize))));
    } catch (const plat::StreamError &) {
        // A snapshot that breaks off leaves no half-loaded streams behind. The record has been
        // replaced by then, so the caller cannot count on the object's earlier state after the
        // exception.
        ClearPrimary();
        ClearSecondary();
        throw;
    }
    // The list was parsed from the earlier primary stream; the next LoadSettings builds it anew.
    settings_.reset();
}

// ---- settings of data sources

int IndexOfSettingValue(const std::vector<std::string> &list, const std::string &key)
{
    // Keys sit at even places and their values right behind them, so the step of 2 keeps a value
    // from being taken for a key. In {"a", "1", "b", "2"} the key "b" gives 3. A last key without
    // a value gives -1. Case counts, which is why callers pass the key in lower case.
    for (std::size_t i = 0; i < list.size(); i += 2)
        if (list[i] == key)
            return i + 1 < list.size() ? static_cast<int>(i + 1) : -1;
    return -1;
}

// Lets a value with line breaks fit on one line, where a real break would shift the key and value
// pairs. "a\r\nb" becomes a, 0x02, 0x03, b with its length unchanged. DecodeLineBreaks turns every
// 0x02 and 0x03 back, including any the text held from the start.
std::string EncodeLineBreaks(const std::string &text)
{
    std::string out = text;
    for (char &c : out)
        c = c == '\r' ? '\x02' : c == '\n' ? '\x03' : c;
    return out;
}

std::string DecodeLineBreaks(const std::string &text)
{
    std::string out = text;
    for (char &c : out)
        c = c == '\x02' ? '\r' : c == '\x03' ? '\n' : c;
    return out;
}

void TVekoggetto::LoadSettings()
{
    // The list is parsed once and then kept, so code that replaces the primary stream has to reset
    // settings_ for the new lines to be seen.
    if (settings_)
        return;
    // Comes before the test for data so that callers can use *settings_ even when the object has
    // none; the list is then empty.
    settings_.emplace();
    if (PrimaryMemory())
        *settings_ = splitLines(primary_->data());
}

void TVekoggetto::StoreSettings()
{
    if (!settings_)
        return;
    auto &s = primary_ ? *primary_ : NewPrimary();
    s.clear();
    s.writeBytes(joinLines(*settings_));
    primaryInFile_ = false;
}

// A missing key and an object that is no data source both give an empty string. SetSetting never
// leaves an empty value behind, as it removes the pair instead.
std::string TVekoggetto::GetSetting(const std::string &key)
{
    if (Kind != dbloc)
        return {};
    LoadSettings();
    const int i = IndexOfSettingValue(*settings_, plat::lowerCase(key));
    return i < 0 ? std::string() : DecodeLineBreaks((*settings_)[static_cast<std::size_t>(i)]);
}

int TVekoggetto::SetSetting(const std::string &key, const std::string &value)
{
    if (Kind != dbloc)
        return 0;
    LoadSettings();
    auto &list = *settings_;
    const std::string k = plat::lowerCase(key);
    const int i = IndexOfSettingValue(list, k);
    if (value.empty()) {
        // i is the place of the value, so its key is at i - 1 and the erased range covers exactly
        // the two: for i = 3 the entries 2 and 3 go.
        if (i > 0)
            list.erase(list.begin() + (i - 1), list.begin() + (i + 1));
    } else if (i > 0) {
        list[static_cast<std::size_t>(i)] = EncodeLineBreaks(value);
    } else {
        list.push_back(k);
        list.push_back(EncodeLineBreaks(value));
    }
    StoreSettings();
    return 1;
}

// ---- attributes

namespace {

enum class ScanMode { All, Find };

// The pair scanner behind both forms of ParseHtmlAttributes.
void scanAttributes(std::string_view text, const std::function<bool(std::string, std::string)> &onPair)
{
    // Cuts the text into pairs and hands each to onPair until that returns false. The text
    // width=10 checked title='a "b"' gives width with 10, checked with an empty value, and title
    // with a "b". Quotes are removed, and a quoted value may contain blanks and line breaks.
    std::size_t i = 0;
    const std::size_t n = text.size();
    const auto ends = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\0'; };
    while (i < n) {
        while (i < n && ((text[i] >= 9 && text[i] <= 32) || text[i] == '\0'))
            ++i;
        if (i >= n)
            break;
        std::string name;
        while (i < n && text[i] != '=' && !ends(text[i]))
            name += text[i++];
        std::string value;
        if (i < n && text[i] == '=') {
            ++i;
            if (i < n && (text[i] == '"' || text[i] == '\'')) {
                const char quote = text[i++];
                // Without a closing quote the value runs to the end of the text.
                while (i < n && text[i] != quote)
                    value += text[i++];
                if (i < n)
                    ++i; // the closing quote ends the pair
            } else {
                while (i < n && !ends(text[i]))
                    value += text[i++];
            }
        }
        // A pair without a name, as in "=5", is dropped. The scan still ends, because each round
        // has moved past at least one character by now.
        if (!name.empty() && !onPair(std::move(name), std::move(value)))
            return;
    }
}

} // namespace

std::vector<TVekobjData> ParseHtmlAttributes(plat::Stream &in)
{
    // Reads from the stream's current position to its end, as the other two forms do, so the
    // stream is used up afterwards.
    const std::string text = in.readRest();
    std::vector<TVekobjData> out;
    scanAttributes(text, [&](std::string name, std::string value) {
        out.push_back({std::move(name), std::move(value)});
        return true;
    });
    return out;
}

void ParseHtmlAttributes(plat::Stream &in, const TVekTextBuilder &builder)
{
    const std::string text = in.readRest();
    scanAttributes(text, [&](const std::string &name, const std::string &value) {
        // A single-quoted value may hold a double quote, which would end the value written here.
        std::string entry = name + "=\"";
        for (char c : value)
            entry += c == '"' ? std::string("&quot;") : std::string(1, c);
        builder(entry + "\"");
        return true;
    });
}

std::string ParseHtmlAttributes(plat::Stream &in, const std::string &name, bool &found)
{
    const std::string text = in.readRest();
    std::string result;
    found = false;
    scanAttributes(text, [&](const std::string &n, std::string value) {
        // Names are compared without regard to case, and the first match ends the scan; later
        // duplicates are not seen. found is what separates an attribute with an empty value from a
        // missing one.
        if (!plat::sameText(n, name))
            return true;
        result = std::move(value);
        found = true;
        return false;
    });
    return result;
}

std::string TVekoggetto::AttributeText() const
{
    if (!secondary_)
        return {};
    const std::string &s = secondary_->data();
    return s.substr(LeadingBlockEnd(s));
}

std::string TVekoggetto::FindAttribute(const std::string &name, bool &found) const
{
    found = false;
    if (Kind == custom)
        return {};
    const std::string lname = plat::lowerCase(name);
    // "allfields" is not looked up as an attribute but returns the whole attribute text, and
    // always counts as found.
    if (lname == "allfields") {
        found = true;
        return AttributeText();
    }
    plat::MemoryStream text(AttributeText());
    return ParseHtmlAttributes(text, lname, found);
}

std::string TVekoggetto::GetAttribute(const std::string &name) const
{
    bool found = false;
    return FindAttribute(name, found);
}

bool TVekoggetto::SetAttribute(const std::string &name, const std::string &value)
{
    if (Kind == custom)
        return true;
    const std::string lname = plat::lowerCase(name);
    const std::string entry = lname + "=\"" + EncodeLineBreaks(value) + "\"";
    if (!secondary_) {
        auto &s = NewSecondary();
        // An empty leading block: its length of 0 makes LeadingBlockEnd return 4, which is where
        // the attribute text begins.
        s.writeI32(0);
        s.writeBytes(entry);
        return true;
    }
    std::string &data = secondary_->data();
    const std::size_t start = LeadingBlockEnd(data);
    std::vector<std::string> lines = splitLines(std::string_view(data).substr(start));
    bool replaced = false;
    for (auto &line : lines) {
        // Only the part before the first '=' is compared, so an equals sign within a value does
        // not disturb the match.
        const auto eq = line.find('=');
        if (eq != std::string::npos && plat::sameText(line.substr(0, eq), lname)) {
            line = entry;
            replaced = true;
            break;
        }
    }
    if (replaced) {
        // Cuts the data back to the leading block, which stays byte for byte, and rebuilds the
        // attribute text behind it.
        data.resize(start);
        data += joinLines(lines);
    } else {
        data += entry;
    }
    secondary_->setPosition(0);
    return true;
}

void TVekoggetto::WriteAttributes(plat::Stream &out)
{
    if (Kind == dbloc) {
        LoadSettings();
        const auto &list = *settings_;
        // The bound skips a last key that has no value. Values are written as stored, with their
        // line breaks still encoded.
        for (std::size_t i = 0; i + 1 < list.size(); i += 2)
            out.writeBytes(list[i] + "=\"" + list[i + 1] + "\"\r\n");
        out.writeBytes("_idname=\"" + ElementName() + "\"\r\n");
    }
    out.writeBytes(AttributeText());
}

std::string TVekoggetto::ElementName()
{
    // Stands in for a missing name. Without a control ControlIndex returns -1, so the name is then
    // "element-1" or "formstart-1" and not unique.
    const auto indexed = [this](const char *prefix) { return std::string(prefix) + std::to_string(ControlIndex()); };
    switch (Kind) {
    case dbloc:
    case inputStat:
    case inputDin:
    case bottoneCGI: {
        const std::string name = plat::lowerCase(DisplayName());
        return name.empty() ? indexed("element") : name;
    }
    case immagineNew: return GetAttribute("name");
    case inizioForm: {
        const std::string name = GetAttribute("name");
        return name.empty() ? indexed("formstart") : name;
    }
    default: return {};
    }
}

int TVekoggetto::ControlIndex() const
{
    // controlFace_ points into the object that control_ refers to, so it may be used only while
    // control_ is not null.
    const TObjectControl *c = control_ ? controlFace_ : nullptr;
    if (!c)
        return -1;
    return HasControl(Kind) ? c->RegistryIndex() : -1;
}

// ---- controls

void TVekoggetto::FreeControl()
{
    delete control_.data();
    control_.clear();
    controlFace_ = nullptr;
}

plat::MemoryStream *TVekoggetto::LoadedPrimary()
{
    // A page text its file could no longer give stays waiting: an empty text in its place would be saved.
    if (!PrimaryMemory() && HasPrimary() && !TextPending())
        SetPrimary(std::make_unique<plat::MemoryStream>(PrimaryBytes()));
    return PrimaryMemory();
}

void TVekoggetto::FreePrintable()
{
    delete printable_.data();
    printable_.clear();
}

QObject *TVekoggetto::CreateControl(TVekPageModel *page)
{
    if (!page)
        return nullptr;
    // The old control goes before any of the tests below, so a call that returns null also leaves
    // the object without a control.
    FreeControl();
    if (Kind == testoHtml) {
        ShowErrorBox("Non si deve usare questo!");
        return nullptr;
    }
    const ControlClass cls = ControlClassFor(Kind, Subtype());
    const auto &factory = Engine().Controls;
    if (cls == ControlClass::None || !factory)
        return nullptr;
    MadeObject<TObjectControl> control = factory.Make(cls, *this, *page);
    QObject *made = control.Object.data();
    if (!made)
        return nullptr;
    control_ = std::move(control.Object);
    controlFace_ = control.Interface;
    if (auto *c = control.Interface) {
        // Registering with the page yields the index that ControlIndex reports and that
        // ElementName uses for unnamed elements.
        c->SetRegistryIndex(page->RegisterControl(made));
        c->SetFrameSet(page->FrameSet());
        c->SetObject(this);
        c->SetReadOnly(page->IsReadOnly());
        if (cls != ControlClass::TMyyTable) {
            c->SetAnimated(page->IsAnimated());
            c->SetLocked(Locked);
        }
        c->HideControl();
    }
    ControlMade = true;
    return made;
}

QObject *TVekoggetto::CreatePrintable(QObject *owner)
{
    FreePrintable();
    if (Kind == testoHtml) {
        ShowErrorBox("Non si deve usare questo!");
        return nullptr;
    }
    const PrintableClass cls = PrintableClassFor(Kind, Subtype());
    const auto &factory = Engine().Printables;
    if (cls == PrintableClass::None || !factory)
        return nullptr;
    MadeObject<TPrintableTwin> printable = factory.Make(cls, *this, owner);
    QObject *made = printable.Object.data();
    if (!made)
        return nullptr;
    printable_ = std::move(printable.Object);
    if (auto *twin = printable.Interface)
        twin->SetObject(this);
    ControlMade = true;
    return made;
}

// ---- pages

TVektesto::TVektesto()
{
    // Kind is a member of the base class and so can only be assigned here, not initialised in an
    // initialiser list.
    Kind = testoHtml;
}

std::vector<ObjectId> TVektesto::TextReferences() const
{
    std::vector<ObjectId> ids;
    const std::uint8_t protection = Record.u8(rec::page::Protection);
    // An encoded text holds no readable tags.
    if (!PrimaryMemory() || (protection >= 1 && protection <= 128))
        return ids;
    const std::string &t = primary_->data();
    // Each "<$" starts a reference, and the id is parsed from the text right behind it. An object
    // named twice appears twice in the result.
    for (std::size_t p = t.find("<$"); p != std::string::npos; p = t.find("<$", p + 1)) {
        std::uint8_t kind = 0;
        std::int32_t number = 0;
        ids.push_back(ParseObjectId(t.c_str() + p + 2, kind, number));
    }
    return ids;
}

void TVektesto::Clear()
{
    // The elements have to be found before the base Clear drops the text that names them. A page
    // that is still encoded yields no references, so its elements remain.
    if (PrimaryMemory() && Registered && Set) {
        for (ObjectId id : TextReferences()) {
            if (!FactsOfKind(KindOfId(id)).pageElement)
                continue;
            // Each id is looked up at its turn, because clearing an earlier element may have
            // changed what the set holds.
            if (TVekoggetto *o = Set->Objects().ObjectById(id); o && o != this)
                o->Clear();
        }
    }
    TVekoggetto::Clear();
}

const std::string &TVektesto::ImportName()
{
    // The name is read from the secondary stream once and then kept; an empty result is tried
    // again at the next call.
    if (importName_.empty() && secondary_) {
        plat::ByteReader r(secondary_->data());
        try {
            // Skips the length of the leading block; the name's own length follows. That length is
            // limited to the bytes left, so 500 with 20 remaining reads 20, and a stream too short
            // for the two numbers gives an empty name.
            r.skip(4);
            const std::uint32_t n = r.readU32();
            importName_ = std::string(r.readBytes(std::min<std::size_t>(n, r.remaining())));
        } catch (const plat::StreamError &) {
            importName_.clear();
        }
    }
    return importName_;
}
