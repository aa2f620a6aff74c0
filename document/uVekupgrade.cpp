// Copying one stored object from another (a picture copied this way becomes a picture on a page), and bringing
// page text of format version 1 (the old HTML-like tag set) up to the current tagged text.
#include "uVekogge.h"

#include "foundation/u3Utils.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/Win1252.h"
#include "uVekset.h"

#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Fields of the old records that the names of VekRecords.h do not cover.
constexpr std::size_t kZoneBytes = rec::placed::ZoneSize * rec::placed::ZoneCount;
constexpr std::int32_t kPlacedColor = 0xFF0000;
// Table (8): rows and columns; their product is the number of cell ends the old text holds for the table.
constexpr std::size_t kTableRows = 93, kTableColumns = 94;
// Old form fields of these subtypes were page elements before those had a kind of their own.
constexpr std::uint8_t kOldElementFirst = 10, kOldElementLast = 14;

void assignPictureToPlaced(TVekoggetto &placed, const TVekoggetto &picture)
{
    using namespace rec;
    const TVekRecord &from = picture.Record;
    TVekRecord r = from;
    r.setI32(placed::Picture, picture.Number);
    r.setU8(Subtype, placed::Live);
    r.setU8(placed::VerticalAlign, from.u8(picture::Placement));
    r.setU8(placed::PlacementHigh, 0);
    r.setU8(placed::Flag, 0);
    r.setI16(placed::Width, from.i16(picture::Width));
    r.setI16(placed::PictureWidth, from.i16(picture::Width));
    r.setI16(placed::Height, from.i16(picture::Height));
    r.setI16(placed::PictureHeight, from.i16(picture::Height));
    r.setI32(placed::Color, kPlacedColor);
    r.setStr(placed::Name, placed::NameLen, from.str(picture::Title, picture::TitleLen));
    r.setI32(placed::SecondPicture, -1);
    r.setI32(placed::MouseOverPicture, -1);
    if (from.i32(picture::ImageMap) != -1 || from.u8(picture::ZonesValid) != 0)
        r.assign(placed::Zones, from.view(picture::Zones, kZoneBytes));
    else
        r.assign(placed::Zones, std::string(kZoneBytes, '\xFF'));
    r.setI32(placed::Reserved, -1);
    placed.Kind = immagineNew;
    placed.Record = r;
}

// ---- version-1 page text

constexpr std::size_t kMaxTableNesting = 64;
constexpr int kIndentStep = 40;
// Paragraph margins are 16-bit pixel values further on; a deeper list stays at this indent.
constexpr int kMaxIndent = 32760;

struct CharState {
    TColor color = 0;
    int size = 10;
    const char *font = "Arial";
    int style = 0; // 1 bold, 2 italic

    bool operator==(const CharState &o) const
    {
        return color == o.color && size == o.size && std::string_view(font) == o.font && style == o.style;
    }
};

std::string hex8(std::int32_t id)
{
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(id));
    return buf;
}

// Paragraph style 0 of the document shows characters as State does.
bool styleZeroShows(const TVekset *set, const CharState &state)
{
    const TVekoggetto *style = set ? set->Objects().GetObject(stileParagrafo, 0) : nullptr;
    if (!style || style->IsFree())
        return false;
    const TVekRecord &r = style->Record;
    return r.i32(rec::style::Color) == state.color &&
           plat::sameText(r.str(rec::style::FontName, rec::style::FontNameLen), state.font) &&
           r.i16(rec::style::Size) == state.size && r.u8(rec::style::Style) == state.style &&
           r.u8(rec::style::VertPos) == 0;
}

class PageUpgrade {
public:
    explicit PageUpgrade(TVekoggetto &page)
        : set_(page.Set), linkColor_(ColorToHex(page.Record.i32(rec::page::LinkColor)))
    {
        initial_.color = page.Record.i32(rec::page::TextColor);
        chars_ = initial_;
        // The first paragraph names no font, so its characters show as style 0 shows them. A run goes out with
        // the first change of state, or before the first character when style 0 would not show the old page's
        // text as the old program did (in the page's text colour, Arial 10).
        if (styleZeroShows(set_, initial_))
            written_ = initial_;
    }

    std::string run(std::string_view old)
    {
        // The old text ends at its zero byte; a text without one ends with its data.
        old = old.substr(0, old.find('\0'));
        out_ = "<Z S0 C" + linkColor_ + " >";
        std::size_t i = 0;
        while (i < old.size()) {
            const char c = old[i];
            if (c == '<') {
                const std::size_t close = old.find('>', i + 1);
                if (close == std::string_view::npos)
                    break; // an unclosed tag ends the text: what was converted so far stays
                tag(old.substr(i, close - i));
                i = close + 1;
                continue;
            }
            if (static_cast<unsigned char>(c) >= 32) {
                flushRun();
                out_ += c;
            }
            ++i;
        }
        out_ += '\0';
        return std::move(out_);
    }

private:
    // Tags are read at fixed character positions counted from 1 at the "<"; a position past the tag (whose ">"
    // is not part of it) reads as no character.
    static char at(std::string_view tag, std::size_t position)
    {
        return position <= tag.size() ? tag[position - 1] : '\0';
    }
    static bool starts(std::string_view tag, std::string_view prefix) { return tag.substr(0, prefix.size()) == prefix; }

    std::string runTag() const
    {
        return "<Y c" + ColorToHex(chars_.color) + " F\"" + chars_.font + "\" s" + std::to_string(chars_.size) + " y" +
               std::to_string(chars_.style & 3) + " p0 >";
    }

    // A run tag goes before a character or object only when the characters differ from the last run written.
    void flushRun()
    {
        if (!written_ || !(*written_ == chars_)) {
            out_ += runTag();
            written_ = chars_;
        }
    }

    void paragraph()
    {
        out_ += depth_ > 0 ? "<Z S1 " : "<Z S0 ";
        out_ += "A" + std::to_string(alignment_) + " ";
        if (indent_ > 0)
            out_ += "l" + std::to_string(indent_) + " ";
        out_ += "C" + linkColor_ + " >";
        out_ += runTag();
        written_ = chars_;
    }

    void tag(std::string_view t)
    {
        if (starts(t, "<$")) {
            objectTag(t);
        } else if (starts(t, "<%")) {
            out_ += "<%>";
        } else if (t == "<B") {
            chars_.style |= 1;
        } else if (starts(t, "<B")) {
            paragraph();
        } else if (starts(t, "</B")) {
            chars_.style &= ~1;
        } else if (starts(t, "<I")) {
            chars_.style |= 2;
        } else if (starts(t, "</I")) {
            chars_.style &= ~2;
        } else if (starts(t, "<P") || starts(t, "<TT")) {
            chars_.font = "Courier New";
        } else if (starts(t, "</P") || starts(t, "</TT")) {
            chars_.font = "Arial";
        } else if (starts(t, "<C")) {
            alignment_ = 2;
            paragraph();
        } else if (starts(t, "<DI")) {
            alignment_ = at(t, 12) == 'R' ? 1 : 0;
            paragraph();
        } else if (starts(t, "<F")) {
            fontTag(t);
        } else if (starts(t, "<L")) {
            paragraph();
        } else if (starts(t, "<U")) {
            indent_ = std::min(indent_ + kIndentStep, kMaxIndent);
            paragraph();
        } else if (starts(t, "</U")) {
            indent_ = std::max(indent_ - kIndentStep, 0);
            paragraph();
        } else if (starts(t, "<TE") || starts(t, "<TF")) {
            tableEnd(t[2] == 'F');
        }
        // Every other tag of the old set has no counterpart and is dropped.
    }

    void fontTag(std::string_view t)
    {
        if (at(t, 7) == 'C') {
            // Six hexadecimal digits from the 14th character; missing ones count as 0.
            const std::string digits(t.size() >= 14 ? t.substr(13, 6) : std::string_view());
            chars_.color = HexColorToColor(digits.c_str());
        } else if (at(t, 7) == 'S') {
            static constexpr int sizes[] = {8, 10, 12, 14, 19, 27, 34};
            const char d = at(t, 12);
            if (d >= '1' && d <= '7')
                chars_.size = sizes[d - '1'];
        }
    }

    void objectTag(std::string_view t)
    {
        // An optional second "$" and 8 digits, read inside the tag only.
        const std::string digits(t.substr(2, 9));
        std::uint8_t kind = 0;
        std::int32_t number = 0;
        ObjectId id = ParseObjectId(digits.c_str(), kind, number);
        TVekoggetto *target = set_ ? set_->Objects().GetObject(kind, number) : nullptr;
        switch (kind) {
        case zipLink:
            // The load moved the file links to kind 3; the document's remap list knows where.
            id = target ? target->Id() : 0;
            break;
        case immagine:
        case mappaClic:
            if (target && target->Kind == immagine && !target->IsFree()) {
                auto placed = set_->Objects().NewObject(immagineNew);
                placed->Assign(*target);
                if (TVekoggetto *made = set_->Objects().Register(std::move(placed)))
                    id = made->Id();
            }
            break;
        case inputStat:
            if (target && target->Kind == inputStat && target->Subtype() >= kOldElementFirst &&
                target->Subtype() <= kOldElementLast) {
                auto element = set_->Objects().NewObject(shortObj);
                element->Assign(*target);
                element->Kind = shortObj;
                if (TVekoggetto *made = set_->Objects().Register(std::move(element))) {
                    id = made->Id();
                    target->Clear();
                }
            }
            break;
        case tabellaHtml:
            if (target && target->Kind == tabellaHtml && !target->IsFree())
                tableStart(*target);
            break;
        default: break;
        }
        flushRun();
        out_ += "<$" + hex8(id) + ">";
    }

    void tableStart(const TVekoggetto &table)
    {
        if (alignments_.size() < kMaxTableNesting)
            alignments_.push_back(alignment_);
        else
            ++unstacked_;
        alignment_ = table.TableAlign();
        paragraph();
        depth_ += static_cast<std::int64_t>(table.Record.u8(kTableRows)) * table.Record.u8(kTableColumns);
    }

    // A cell end: "<TE" while the table goes on, "<TF" at its last cell. Outside every table there is no cell to
    // end and the tag is dropped.
    void tableEnd(bool last)
    {
        if (depth_ <= 0)
            return;
        --depth_;
        if (last) {
            if (unstacked_ > 0) {
                --unstacked_;
                alignment_ = alignments_.back();
            } else if (!alignments_.empty()) {
                alignment_ = alignments_.back();
                alignments_.pop_back();
            } else {
                alignment_ = 0;
            }
        } else {
            alignment_ = alignments_.empty() ? 0 : alignments_.back();
        }
        chars_ = initial_;
        indent_ = 0;
        out_ += "<T>";
        paragraph();
    }

    TVekset *set_;
    const std::string linkColor_;
    CharState initial_;
    CharState chars_;
    // The characters as the text written so far shows them; nothing while that is not known.
    std::optional<CharState> written_;
    int alignment_ = 0;
    int indent_ = 0;
    std::int64_t depth_ = 0; // table cells still to end
    std::vector<int> alignments_;
    std::size_t unstacked_ = 0; // tables nested beyond the stack's bound
    std::string out_;
};

} // namespace

void TVekoggetto::UpgradePageText()
{
    if (Kind != testoHtml || Record.u8(rec::page::TextVersion) >= 2 || !PrimaryMemory() || primary_->size() == 0)
        return;
    // A text still encoded holds no tags to convert; it is converted once its password has decoded it.
    const std::uint8_t protection = Record.u8(rec::page::Protection);
    if (protection >= 1 && protection <= 128)
        return;
    PageUpgrade upgrade(*this);
    std::string text = upgrade.run(primary_->data());
    SetPrimary(std::make_unique<plat::MemoryStream>(std::move(text)));
    Record.setU8(rec::page::TextVersion, 2);
}

void TVekoggetto::Assign(const TVekoggetto &source)
{
    if (&source == this)
        return;
    if (source.Kind == testoHtml && source.Registered && source.Set && source.Record.u8(rec::page::TextVersion) < 2) {
        // The stored page itself is brought up to date, so that its copies and the page agree.
        if (TVekoggetto *stored = source.Set->Objects().GetObject(testoHtml, source.Number); stored == &source)
            stored->UpgradePageText();
    }
    if (source.Kind == immagine) {
        assignPictureToPlaced(*this, source);
    } else {
        Kind = source.Kind;
        Record = source.Record;
        if (source.primary_)
            SetPrimary(std::make_unique<plat::MemoryStream>(std::string(source.primary_->view())));
        else if (source.TextPending())
            SetPrimaryToFileText(source.textSource_, source.textAt_, source.textSize_); // read when used
        else if (source.primaryInFile_)
            SetPrimaryToDocumentFile();
        else
            ClearPrimary();
        if (source.secondary_)
            SetSecondary(std::make_unique<plat::MemoryStream>(std::string(source.secondary_->view())));
        else
            ClearSecondary();
        settings_.reset();
    }
    Number = source.Number;
    Set = source.Set;
    Slot127Decoded = source.Slot127Decoded;
    ClearInFile = source.ClearInFile;
    if (source.Kind == mappaClic)
        ShowErrorBox("mappaclic presente ancora! bug!");
}
